#pragma once

#include <memory>

namespace florasta::app {
class ProgramContext;
}
namespace florasta::data {
class TDataModule1;
}

namespace florasta::shell {

class TMain1;

// floraview's windows and shared state, built in the order of the start-up: the language probe
// finds the program directory and the system's country, the main window reads the Settings and
// points the alias at the data directory, then the data module opens on it. Needs a
// QApplication; shows nothing.
class Floraview {
public:
    Floraview();
    ~Floraview();
    Floraview(const Floraview &) = delete;
    Floraview &operator=(const Floraview &) = delete;

    TMain1 &mainWindow() { return *m_main; }
    app::ProgramContext &context() { return *m_context; }

private:
    std::unique_ptr<app::ProgramContext> m_context;
    std::unique_ptr<TMain1> m_main;
    std::unique_ptr<data::TDataModule1> m_dataModule;
};

// The whole of floraview: start-up in its fixed order, then the event loop.
int runFloraview(int argc, char **argv);

} // namespace florasta::shell
