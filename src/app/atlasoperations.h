#pragma once

#include <QString>

namespace florasta::data {
class TDataModule1;
}
namespace florasta::engine {
class Session;
}

namespace florasta::app {

class ProgramContext;

// The engine set-up and the data operations behind the main window's commands, with no window
// of their own: where the atlas lies, and emptying it. Every failure raises florasta::Error
// with a reason the user can act on; the command that called shows it.
class AtlasOperations {
public:
    // `module` may be null: at the start the alias is set before the data module exists.
    AtlasOperations(engine::Session &session, data::TDataModule1 *module);
    explicit AtlasOperations(ProgramContext &context);

    // Makes the alias "Florasta" name `dataDir`, in the engine configuration file (a file that
    // would not change is not written). The data module's table, closed, follows the
    // directory itself from now on. Raises when the configuration cannot be read or saved, or
    // the alias cannot be replaced.
    void pointAt(const QString &dataDir);

    // pointAt(dataDir); when that fails, pointAt(previous), so the program stays on the folder
    // in use, and raises the reason (and why going back failed, when it did).
    void moveTo(const QString &dataDir, const QString &previous);

    struct Emptied {
        QString backup; // the newest copy: made now, or kept from before, or none at all
        bool copied;    // false when the atlas held no record, so no copy was made
    };
    // Posts a pending edit, checks the table file, copies it aside unless it holds no record
    // (an older copy then stays as it is), then deletes every record. Nothing is emptied when
    // any step before fails.
    Emptied emptyAtlas();

private:
    engine::Session &m_session;
    data::TDataModule1 *m_module;
};

} // namespace florasta::app
