// The main window's first paint against a bare Qt Widgets main window with a menu bar and a tool
// bar, both made, shown and painted in the same process. Run offscreen or under Xvfb:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_startup
// The figure to read is the ratio of BM_MainWindowFirstPaint to BM_BareWindowFirstPaint.

#include "app/programcontext.h"
#include "engine/session.h"
#include "shell/tmain1.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolBar>

#include <benchmark/benchmark.h>

#include <memory>

using namespace florasta;

namespace {

// Counts the paint events the window's own widgets receive; the first one that reaches the
// central widget marks the window as painted.
class FirstPaint : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

template <typename Make> void measureFirstPaint(benchmark::State &state, Make make) {
    for (auto _ : state) {
        std::unique_ptr<QMainWindow> window = make();
        FirstPaint probe;
        window->centralWidget()->installEventFilter(&probe);
        window->show();
        while (!probe.painted)
            QApplication::processEvents(QEventLoop::AllEvents);
        window->centralWidget()->removeEventFilter(&probe);
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_BareWindowFirstPaint(benchmark::State &state) {
    measureFirstPaint(state, [] {
        auto window = std::make_unique<QMainWindow>();
        QMenu *menu = window->menuBar()->addMenu(QStringLiteral("&File"));
        menu->addAction(QStringLiteral("E&xit"));
        for (const char *name : {"Database", "Config", "Help"})
            window->menuBar()->addMenu(QLatin1String(name))->addAction(QStringLiteral("Item"));
        QToolBar *bar = window->addToolBar(QStringLiteral("Tools"));
        for (int i = 0; i < 7; ++i)
            bar->addAction(QStringLiteral("Command"));
        auto *picture = new QLabel;
        picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        window->setCentralWidget(picture);
        window->resize(569, 500);
        return window;
    });
}
BENCHMARK(BM_BareWindowFirstPaint)->Unit(benchmark::kMillisecond);

void BM_MainWindowFirstPaint(benchmark::State &state) {
    QTemporaryDir program;
    engine::Session session(program.filePath(QStringLiteral("idapi32.cfg")));
    app::ProgramContext context(session);
    context.values().programDir = program.path() + u'/';
    context.values().systemCountryCode = QStringLiteral("44");
    measureFirstPaint(state, [&] { return std::make_unique<shell::TMain1>(context); });
}
BENCHMARK(BM_MainWindowFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    QTemporaryDir registry;
    qputenv("FLORASTA_REGISTRY_DIR", registry.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
