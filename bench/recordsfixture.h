#pragma once

#include "app/programcontext.h"
#include "data/datamodule.h"
#include "engine/session.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <array>
#include <functional>
#include <memory>

class QWidget;

namespace florasta::dbwidgets {
class DBNavigator;
}

// What the record window's benchmarks share: generated atlases of 100,000 records whose band of
// eight records at the stepping place holds pictures, and a program context over one of them.
namespace florasta::bench {

constexpr int Records = 100000;
constexpr int BandStart = 50001; // the records stepped over
constexpr int BandLength = 8;

// $FLORASTA_BENCH_DIR, by default florasta-bench in the system's temporary directory.
QString benchDir();

// The stored values of a record's four pictures; empty ones store no picture.
using RecordPictures = std::function<std::array<QByteArray, 4>(int record)>;

// An atlas directory of `records` records, `pictures` giving each record's four pictures; made
// once under `name` and kept.
QString atlas(const QString &name, int records, const RecordPictures &pictures);

bool inBand(int record);

// A program context over one atlas, as the program start builds it.
struct Program {
    explicit Program(const QString &dataDir);
    QTemporaryDir config;
    engine::Session session;
    app::ProgramContext context;
    std::unique_ptr<data::TDataModule1> module;
};

// Runs every event waiting, paints included.
void settle();

// Puts the pollen table on the band's first record under the index "Plante", without stepping
// there one record at a time.
void jumpToBand(Program &program);

// The navigator of a record window: Next through the band and Prior back, one step per call.
class BandWalk {
public:
    explicit BandWalk(QWidget &window);
    void step();

private:
    dbwidgets::DBNavigator *m_navigator;
    int m_position = 0;
    bool m_forward = true;
};

} // namespace florasta::bench
