#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace florasta::engine {
class AtlasLink;
}

namespace florasta::measure {

// One grain measured on a picture of a record: its polar axis P and equatorial diameter E in
// micrometres, with the objective and scale they were taken with.
struct Measurement {
    qint64 id = -1;
    qint64 record = 0;
    QString page; // the picture field measured on ("PollenPic", "DrawPic")
    QString objective;
    double micrometresPerPixel = 0;
    double polar = 0;
    double equatorial = 0;
    QDateTime taken;
};

// The measurements kept in the atlas, its folder's file or its server; works on a link the
// caller holds open, and makes the tables in a file on first use (a server's layout has them).
class MeasurementStore {
public:
    explicit MeasurementStore(engine::AtlasLink &db);

    // Keeps a measurement and returns its id. Raises EngineError, also for an axis or a scale
    // that is not above zero.
    qint64 add(const Measurement &measurement);
    // The record's measurements in the order they were taken.
    QList<Measurement> forRecord(qint64 record);
    void remove(qint64 id);

private:
    engine::AtlasLink &m_db;
};

// n, mean and the sample standard deviation (0 for fewer than two values) of one axis.
struct AxisSummary {
    int n = 0;
    double mean = 0;
    double deviation = 0;
};
AxisSummary summarize(const QList<double> &values);

} // namespace florasta::measure
