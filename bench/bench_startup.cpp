// floraview's main window against a bare Qt Widgets main window with a menu bar and a tool bar,
// up to the first paint of the window's picture area. Two views, both in one run:
// - BM_Process*: a cold start, as a user meets it: this program starts itself as a child that
//   builds the window (floraview's own start-up, or the bare window), shows it and ends at its
//   first paint; the parent times the whole child.
// - BM_Window*: the window alone, made, shown and painted again and again in this process.
// Run offscreen or under Xvfb:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_startup
// The figures to read are the ratios of each BM_*Main* to the BM_*Bare* beside it.

#include "app/programcontext.h"
#include "engine/session.h"
#include "platform/ui/guardedapplication.h"
#include "shell/programstart.h"
#include "shell/tmain1.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolBar>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace florasta;

namespace {

class FirstPaint : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void showUntilPainted(QMainWindow &window) {
    FirstPaint probe;
    window.centralWidget()->installEventFilter(&probe);
    window.show();
    while (!probe.painted)
        QApplication::processEvents(QEventLoop::AllEvents);
    window.centralWidget()->removeEventFilter(&probe);
}

std::unique_ptr<QMainWindow> makeBareWindow() {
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
}

// The child's whole life: start, first paint, gone (no tear-down is timed).
int runChild(int argc, char **argv, const char *kind) {
    if (std::strcmp(kind, "bare") == 0) {
        QApplication app(argc, argv);
        auto window = makeBareWindow();
        showUntilPainted(*window);
    } else {
        platform::GuardedApplication app(argc, argv, QStringLiteral("Florasta"));
        shell::Floraview program;
        showUntilPainted(program.mainWindow());
    }
    std::_Exit(0);
}

QString self;

void measureProcess(benchmark::State &state, const char *kind) {
    QTemporaryDir registry; // a first start, as on a fresh machine; later runs find the files
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FLORASTA_REGISTRY_DIR"), registry.path());
    for (auto _ : state) {
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(self, {QStringLiteral("--child=") + QLatin1String(kind)});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            state.SkipWithError("the child did not finish");
            break;
        }
    }
}

void BM_ProcessBareFirstPaint(benchmark::State &state) {
    measureProcess(state, "bare");
}
BENCHMARK(BM_ProcessBareFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessMainFirstPaint(benchmark::State &state) {
    measureProcess(state, "main");
}
BENCHMARK(BM_ProcessMainFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

template <typename Make> void measureWindow(benchmark::State &state, Make make) {
    for (auto _ : state) {
        std::unique_ptr<QMainWindow> window = make();
        showUntilPainted(*window);
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_WindowBareFirstPaint(benchmark::State &state) {
    measureWindow(state, makeBareWindow);
}
BENCHMARK(BM_WindowBareFirstPaint)->Unit(benchmark::kMillisecond);

void BM_WindowMainFirstPaint(benchmark::State &state) {
    QTemporaryDir program;
    engine::Session session(program.filePath(QStringLiteral("idapi32.cfg")));
    app::ProgramContext context(session);
    context.values().programDir = program.path() + u'/';
    context.values().systemCountryCode = QStringLiteral("44");
    measureWindow(state, [&] { return std::make_unique<shell::TMain1>(context); });
}
BENCHMARK(BM_WindowMainFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--child=", 8) == 0)
            return runChild(argc, argv, argv[i] + 8);

    QTemporaryDir registry;
    qputenv("FLORASTA_REGISTRY_DIR", registry.path().toLocal8Bit());
    QApplication app(argc, argv);
    self = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
