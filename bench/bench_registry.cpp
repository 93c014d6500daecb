// Opening and writing registry files of two hostile shapes, each next to a plain line-by-line
// read of the same file: a 12 MB file of 50,000 keys, and one key path 2,000 levels deep.
// Run: build/bench/bench_registry (see bench/README.md).

#include "platform/registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

using namespace florasta::platform;

namespace {

enum Shape { Wide, Deep };

constexpr int WideKeys = 50000;
constexpr int DeepLevels = 2000;

QString keyPath(int shape, int i = 0) {
    if (shape == Deep)
        return QStringLiteral("SOFTWARE") + QStringLiteral("\\k").repeated(DeepLevels);
    return QStringLiteral("SOFTWARE\\Vendor%1\\Product%2\\Settings").arg(i % 500).arg(i);
}

// Keys as an installer would leave them: a path, a version, a hand comment now and then, and
// a binary blob that runs over continuation lines.
QByteArray wideFile() {
    QByteArray out = "REGEDIT4\r\n\r\n";
    for (int i = 0; i < WideKeys; ++i) {
        if (i % 10 == 0)
            out += "; installed by hand\r\n";
        out += "[HKEY_LOCAL_MACHINE\\" + keyPath(Wide, i).toLatin1() + "]\r\n";
        out += "\"Path\"=\"C:\\\\Program Files\\\\Vendor\\\\Product" + QByteArray::number(i) +
               "\\\\bin\"\r\n";
        out += "\"Version\"=dword:" + QByteArray::number(i, 16).rightJustified(8, '0') + "\r\n";
        out += "\"Blob\"=hex:00,11,22,33,44,55,66,77,88,99,AA,BB,CC,DD,EE,FF,00,11,22,33,44,55,"
               "\\\r\n  66,77,88,99,aa,bb\r\n\r\n";
    }
    return out;
}

QByteArray deepFile() {
    return "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\" + keyPath(Deep).toLatin1() +
           "]\r\n\"Name\"=\"value\"\r\n";
}

// One registry directory per shape, written afresh for each run of the program.
struct Files {
    QTemporaryDir dir;
    Files() {
        for (const int shape : {Wide, Deep}) {
            QDir().mkpath(directory(shape));
            QFile f(directory(shape) + QStringLiteral("/HKEY_LOCAL_MACHINE.reg"));
            f.open(QIODevice::WriteOnly);
            f.write(shape == Wide ? wideFile() : deepFile());
        }
        // A file changed within the last second is read afresh at every call, however often;
        // the figures are of files that have been left alone, as registry files mostly are.
        QThread::msleep(1100);
    }
    QString directory(int shape) const {
        return dir.path() + (shape == Wide ? QStringLiteral("/wide") : QStringLiteral("/deep"));
    }
};

Files &files() {
    static Files instance;
    return instance;
}

void setSizeCounters(benchmark::State &state, const Registry &reg) {
    state.counters["file_KB"] = double(QFileInfo(reg.filePath()).size()) / 1024.0;
}

// What any reader of the file must do at least: read it and split it into lines.
void BM_LineBaseline(benchmark::State &state) {
    const QString path = files().directory(int(state.range(0))) + "/HKEY_LOCAL_MACHINE.reg";
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        qint64 lines = 0;
        while (!f.atEnd()) {
            benchmark::DoNotOptimize(f.readLine());
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
}

// Opening a key with a new Registry object: one read and parse of the file.
void BM_Open(benchmark::State &state) {
    const int shape = int(state.range(0));
    for (auto _ : state) {
        Registry reg(RootKey::LocalMachine, files().directory(shape));
        if (!reg.openKey(keyPath(shape, WideKeys / 2), false, Registry::Access::Read))
            state.SkipWithError("the key does not open");
    }
}

// Opening a key and reading one value with a new Registry object: the value comes from the
// document the opening read, so the file is read once.
void BM_OpenAndRead(benchmark::State &state) {
    const int shape = int(state.range(0));
    for (auto _ : state) {
        Registry reg(RootKey::LocalMachine, files().directory(shape));
        if (!reg.openKey(keyPath(shape, WideKeys / 2), false, Registry::Access::Read))
            state.SkipWithError("the key does not open");
        benchmark::DoNotOptimize(reg.readString(QStringLiteral("Path")));
    }
}

// The same with one Registry object kept, as the Settings store keeps it: while the file is
// unchanged, each call costs a look at the file's stamp.
void BM_OpenAndReadKept(benchmark::State &state) {
    const int shape = int(state.range(0));
    Registry reg(RootKey::LocalMachine, files().directory(shape));
    for (auto _ : state) {
        if (!reg.openKey(keyPath(shape, WideKeys / 2), false, Registry::Access::Read))
            state.SkipWithError("the key does not open");
        benchmark::DoNotOptimize(reg.readString(QStringLiteral("Path")));
        reg.closeKey();
    }
    setSizeCounters(state, reg);
}

// One value changed: a locked read-modify-write that replaces the file.
void BM_Write(benchmark::State &state) {
    const int shape = int(state.range(0));
    Registry reg(RootKey::LocalMachine, files().directory(shape));
    if (!reg.openKey(keyPath(shape, WideKeys / 2), false))
        state.SkipWithError("the key does not open");
    int n = 0;
    for (auto _ : state)
        reg.writeString(QStringLiteral("Name"), QString::number(++n));
    setSizeCounters(state, reg);
}

} // namespace

BENCHMARK(BM_LineBaseline)->Arg(Wide)->Arg(Deep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Arg(Wide)->Arg(Deep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndRead)->Arg(Wide)->Arg(Deep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndReadKept)->Arg(Wide)->Arg(Deep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write)->Arg(Wide)->Arg(Deep)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
