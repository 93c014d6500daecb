// Grain measurements and honey samples kept in the atlas beside the pollen table: the schema
// step, measurements leaving with their record, counting that survives a killed program, and the
// spectrum's classes at their limits.
#include "records/recordsfixture.h"

#include "engine/atlaslink.h"
#include "engine/connection.h"
#include "engine/engineerror.h"
#include "measure/measurements.h"
#include "measure/measureschema.h"
#include "measure/pollenshares.h"
#include "measure/samples.h"

#include <QProcess>
#include <QTest>

#include <cmath>

using namespace florasta;
using namespace florasta::measure;
using florasta::records::test::RecordsFixture;

// Needed for the expected class to be a column of the frequency table.
Q_DECLARE_METATYPE(florasta::measure::FrequencyClass)

namespace {

// Three plants are enough for the tests to delete the first and see that the second keeps its
// measurements.
const QList<records::test::Plant> Plants = {
    {"Heather", "Calluna vulgaris", "Hedelyng"},
    {"Clover", "Trifolium repens", "Hvidkl\xc3\xb8ver"},
    {"Lime", "Tilia cordata", "Lind"},
};

// Builds a measurement the store accepts when both axes are above zero, so a test can spoil one
// value and know what caused the refusal.
Measurement grain(qint64 record, double polar, double equatorial) {
    Measurement m;
    m.record = record;
    m.page = QStringLiteral("PollenPic");
    m.objective = QStringLiteral("40x");
    m.micrometresPerPixel = 0.16;
    m.polar = polar;
    m.equatorial = equatorial;
    return m;
}

// Everything but the name keeps its default, including the id, which the store hands out when the
// sample is added.
Sample named(const QString &name) {
    Sample sample;
    sample.name = name;
    return sample;
}

// One atlas file opened twice: db serves the schema functions and link the two stores. The base
// class is built first, so atlasFile exists before either connection opens it.
struct Atlas : RecordsFixture {
    Atlas()
        : RecordsFixture(Plants, false)
        , db(engine::Connection::openFile(atlasFile))
        , link(engine::AtlasLink::openFile(atlasFile, engine::AtlasLink::Access::ReadWrite)) {}
    // Held by pointer so that a test can close both connections early, as the one with the killed
    // program does.
    std::unique_ptr<engine::Connection> db;
    std::unique_ptr<engine::AtlasLink> link;
};

} // namespace

class TestMeasureStore : public QObject {
    Q_OBJECT

private slots:
    void schemaStepLeavesPollenTable();
    void schemaStepKeepsHigherVersion();
    void measurementsLeaveWithTheirRecord_data();
    void measurementsLeaveWithTheirRecord();
    void refusesIncompleteMeasurement_data();
    void refusesIncompleteMeasurement();
    void summary_data();
    void summary();
    void counting();
    void countingUnknownSample();
    void removingSampleRemovesCounts();
    void frequencyAtLimits_data();
    void frequencyAtLimits();
    void spectrum();
    void killedWhileCountingLosesNoGrain();
};

void TestMeasureStore::schemaStepLeavesPollenTable() {
    Atlas atlas;
    // Taken before the schema step, to be compared with the same query after it: the step must
    // leave the pollen table's columns as they were.
    const QStringList columns =
        atlas.sql(QStringLiteral("SELECT name FROM pragma_table_info('Floratab')"));
    ensureMeasureTables(*atlas.db);
    ensureMeasureTables(*atlas.db); // a second time finds it all there
    QVERIFY(hasMeasureTables(*atlas.db));
    // Joining an empty text turns the number into text, the form in which sql returns its values.
    QCOMPARE(atlas.sql(QStringLiteral("SELECT user_version || '' FROM pragma_user_version")),
             QStringList{"2"});
    QCOMPARE(atlas.sql(QStringLiteral("SELECT name FROM pragma_table_info('Floratab')")), columns);
    // The record window's table reads the atlas as before.
    engine::Table &table = atlas.table();
    table.open();
    QCOMPARE(table.recordCount(), Plants.size());
}

void TestMeasureStore::schemaStepKeepsHigherVersion() {
    Atlas atlas;
    // Set before the step runs. The step may raise a lower version to 2 but must not bring 7 down.
    atlas.sql(QStringLiteral("PRAGMA user_version = 7"));
    ensureMeasureTables(*atlas.db);
    QCOMPARE(atlas.sql(QStringLiteral("SELECT user_version || '' FROM pragma_user_version")),
             QStringList{"7"});
    QVERIFY(hasMeasureTables(*atlas.db));
    // A part dropped by another tool is made again.
    atlas.sql(QStringLiteral("DROP TRIGGER FloratabMeasurementsGone"));
    // The version is still 7 here, so the missing trigger can be noticed only by looking for the
    // trigger itself and not by trusting the number.
    QVERIFY(!hasMeasureTables(*atlas.db));
    ensureMeasureTables(*atlas.db);
    QVERIFY(hasMeasureTables(*atlas.db));
}

// The second way goes round the table class with plain SQL, so the cleaning up has to happen
// inside the database and can't be left to the program's own delete.
void TestMeasureStore::measurementsLeaveWithTheirRecord_data() {
    QTest::addColumn<QString>("how");
    QTest::addRow("deleted in the record window") << "table";
    QTest::addRow("deleted by another program") << "sql";
    QTest::addRow("table emptied") << "empty";
}

void TestMeasureStore::measurementsLeaveWithTheirRecord() {
    QFETCH(QString, how);
    Atlas atlas;
    MeasurementStore store(*atlas.link);
    // Two grains for record 1 and one for record 2, so a delete that takes too little or too much
    // changes one of the counts below.
    store.add(grain(1, 30, 32));
    store.add(grain(1, 31, 33));
    store.add(grain(2, 20, 25));
    QCOMPARE(store.forRecord(1).size(), 2);

    engine::Table &table = atlas.table();
    table.open();
    if (how == QLatin1String("table")) {
        table.first();
        // Makes sure the cursor stands on record 1, since deleteRecord removes whichever record is
        // current.
        QCOMPARE(table.recordNumber(), 1);
        table.deleteRecord();
    } else if (how == QLatin1String("sql")) {
        atlas.sql(QStringLiteral("DELETE FROM Floratab WHERE Lbr = 1"));
    } else {
        table.emptyTable();
    }
    QVERIFY(store.forRecord(1).isEmpty());
    // The other record's grain stays unless the whole table was emptied.
    QCOMPARE(store.forRecord(2).size(), how == QLatin1String("empty") ? 0 : 1);
}

// Each row spoils one value and leaves the other two good. The row with NaN matters because every
// ordering comparison with NaN is false, so a test for "zero or less" alone would let it in.
void TestMeasureStore::refusesIncompleteMeasurement_data() {
    QTest::addColumn<double>("polar");
    QTest::addColumn<double>("equatorial");
    QTest::addColumn<double>("scale");
    QTest::addRow("no polar axis") << 0.0 << 20.0 << 0.16;
    QTest::addRow("no equatorial diameter") << 20.0 << 0.0 << 0.16;
    QTest::addRow("no scale") << 20.0 << 20.0 << 0.0;
    QTest::addRow("not a number") << std::nan("") << 20.0 << 0.16;
}

void TestMeasureStore::refusesIncompleteMeasurement() {
    QFETCH(double, polar);
    QFETCH(double, equatorial);
    QFETCH(double, scale);
    Atlas atlas;
    MeasurementStore store(*atlas.link);
    Measurement m = grain(1, polar, equatorial);
    m.micrometresPerPixel = scale;
    // The refusal must come as an exception and leave nothing behind, which the next line checks.
    QVERIFY_THROWS_EXCEPTION(engine::EngineError, store.add(m));
    QVERIFY(store.forRecord(1).isEmpty());
}

// The deviation divides by n - 1: for 10, 12 and 14 the mean is 12, the squares add up to 8, and 8
// / 2 = 4 has the root 2. Dividing by n would give about 1.63. With a single grain n - 1 is 0, so
// the result is set to 0 instead of being divided.
void TestMeasureStore::summary_data() {
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("mean");
    QTest::addColumn<double>("deviation");
    QTest::addRow("none") << QList<double>{} << 0 << 0.0 << 0.0;
    QTest::addRow("one grain") << QList<double>{31.5} << 1 << 31.5 << 0.0;
    QTest::addRow("sample deviation") << QList<double>{10, 12, 14} << 3 << 12.0 << 2.0;
}

void TestMeasureStore::summary() {
    QFETCH(QList<double>, values);
    QFETCH(int, n);
    QFETCH(double, mean);
    QFETCH(double, deviation);
    const AxisSummary s = summarize(values);
    QCOMPARE(s.n, n);
    QCOMPARE(s.mean, mean);
    QCOMPARE(s.deviation, deviation);
}

void TestMeasureStore::counting() {
    Atlas atlas;
    SampleStore store(*atlas.link);
    // The values follow the order of Sample's members. The -1 stands where the id goes; the real
    // id is what add returns.
    const qint64 sample = store.add({-1, QStringLiteral("Spring honey"),
                                     QStringLiteral("2026-05-20"), QStringLiteral("North"),
                                     QStringLiteral("Ribe"), QString(), QStringLiteral("40x")});
    // A kind is either a record of the pollen table with an empty label, or record 0 with a label.
    // The two unknown types share record 0, so the label has to keep them apart.
    const GrainKind heather{1, QString(), QStringLiteral("Calluna vulgaris")};
    const GrainKind unknownA{0, QStringLiteral("A"), QStringLiteral("Unknown type A")};
    const GrainKind unknownB{0, QStringLiteral("B"), QStringLiteral("Unknown type B")};
    // addGrains returns the new total for the kind, not the number added.
    QCOMPARE(store.addGrains(sample, heather, 1), 1);
    QCOMPARE(store.addGrains(sample, heather, 1), 2);
    QCOMPARE(store.addGrains(sample, unknownA, 1), 1);
    QCOMPARE(store.addGrains(sample, unknownA, -1), 0);
    QCOMPARE(store.addGrains(sample, unknownA, -1), 0); // never below none
    QCOMPARE(store.addGrains(sample, unknownB, -1), 0); // a correction before any grain
    // The corrections below zero are not remembered as a debt: after one on an empty count, the
    // next grain gives 1.
    QCOMPARE(store.addGrains(sample, unknownB, 1), 1);
    // Listed as added, whatever their counts, so the counting keys stay with their kinds.
    const QList<GrainCount> counts = store.counts(sample);
    // Type A is listed although it is back at 0, and type B although its first entry was a
    // correction.
    QCOMPARE(counts.size(), 3);
    QCOMPARE(counts[0].kind.name, QStringLiteral("Calluna vulgaris"));
    QCOMPARE(counts[0].grains, 2);
    QCOMPARE(counts[1].kind.label, QStringLiteral("A"));
    QCOMPARE(counts[1].grains, 0);
    QCOMPARE(counts[2].kind.label, QStringLiteral("B"));
    QCOMPARE(spectrumOf(counts).rows.size(), 2); // a kind without grains has no share
    QCOMPARE(store.samples().size(), 1);
    QCOMPARE(store.samples().first().place, QStringLiteral("Ribe"));
}

void TestMeasureStore::countingUnknownSample() {
    Atlas atlas;
    SampleStore store(*atlas.link);
    // No sample has the id 42 in a new atlas. Counting must refuse it and not leave counts that
    // belong to no sample.
    QVERIFY_THROWS_EXCEPTION(engine::EngineError,
                             store.addGrains(42, {1, QString(), QStringLiteral("x")}, 1));
    // update is given a sample built on the spot, because named leaves the id at its default and
    // the id is what has to be unknown.
    QVERIFY_THROWS_EXCEPTION(engine::EngineError, store.update([] {
        Sample s = named(QStringLiteral("x"));
        s.id = 42;
        return s;
    }()));
}

void TestMeasureStore::removingSampleRemovesCounts() {
    Atlas atlas;
    SampleStore store(*atlas.link);
    const qint64 first = store.add(named(QStringLiteral("One")));
    const qint64 second = store.add(named(QStringLiteral("Two")));
    store.addGrains(first, {1, QString(), QStringLiteral("Calluna vulgaris")}, 1);
    store.addGrains(second, {1, QString(), QStringLiteral("Calluna vulgaris")}, 1);
    store.remove(first);
    // Looks at the table itself, since rows left over from the removed sample would not appear
    // among the second sample's counts.
    QCOMPARE(atlas.sql(QStringLiteral("SELECT count(*) || '' FROM SampleCounts")),
             QStringList{"1"});
    QCOMPARE(store.counts(second).size(), 1);
}

// Each share is rounded to one decimal before it is classed: 4504 of 10000 is 45.04 %, shown as
// 45.0, and so not above 45. Predominant needs more than 45 %, while 16 % and 3 % already belong
// to the higher of the two classes they separate.
void TestMeasureStore::frequencyAtLimits_data() {
    QTest::addColumn<qint64>("grains");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<FrequencyClass>("expected");
    using F = FrequencyClass;
    QTest::newRow("45.1 %") << qint64(451) << qint64(1000) << F::Predominant;
    QTest::newRow("45 %") << qint64(225) << qint64(500) << F::Secondary;
    QTest::newRow("44.96 % shows 45.0") << qint64(4496) << qint64(10000) << F::Secondary;
    QTest::newRow("45.04 % shows 45.0") << qint64(4504) << qint64(10000) << F::Secondary;
    QTest::newRow("16 %") << qint64(80) << qint64(500) << F::Secondary;
    QTest::newRow("15.9 %") << qint64(159) << qint64(1000) << F::ImportantMinor;
    QTest::newRow("3 %") << qint64(15) << qint64(500) << F::ImportantMinor;
    QTest::newRow("2.9 %") << qint64(29) << qint64(1000) << F::Minor;
    QTest::newRow("all of it") << qint64(500) << qint64(500) << F::Predominant;
}

void TestMeasureStore::frequencyAtLimits() {
    QFETCH(qint64, grains);
    QFETCH(qint64, total);
    QFETCH(FrequencyClass, expected);
    QList<GrainCount> counts{{{1, QString(), QStringLiteral("Calluna vulgaris")}, grains}};
    // The rest in two kinds, so that no other kind reaches the share under test.
    const qint64 rest = total - grains;
    // For 225 of 500 the rest of 275 is split into 137 and 138; subtracting the half keeps the
    // total exact for odd numbers. When the kind is the whole sample, no other kinds are added.
    if (rest > 0) {
        counts.append({{0, QStringLiteral("A"), QStringLiteral("Unknown type A")}, rest / 2});
        counts.append(
            {{0, QStringLiteral("B"), QStringLiteral("Unknown type B")}, rest - rest / 2});
    }
    const Spectrum spectrum = spectrumOf(counts);
    QCOMPARE(spectrum.total, total);
    // Searched by record because the rows are ordered by share, so the kind under test need not
    // come first.
    const auto row = std::find_if(spectrum.rows.cbegin(), spectrum.rows.cend(),
                                  [](const SpectrumRow &r) { return r.count.kind.record == 1; });
    QVERIFY(row != spectrum.rows.cend());
    QCOMPARE(row->frequency, expected);
    // Asks whether the predominant row is this kind, not whether there is one. For 29 of 1000 the
    // rest splits into 485 and 486, about 48.5 % each, which is above the limit itself.
    const bool named = spectrum.predominantRow &&
                       spectrum.rows.at(*spectrum.predominantRow).count.kind.record == 1;
    QCOMPARE(named, expected == FrequencyClass::Predominant);
}

void TestMeasureStore::spectrum() {
    // The largest count is deliberately not first, so the order of the result can't simply be that
    // of the input.
    const QList<GrainCount> counts{
        {{3, QString(), QStringLiteral("Tilia cordata")}, 100},
        {{1, QString(), QStringLiteral("Calluna vulgaris")}, 260},
        {{2, QString(), QStringLiteral("Trifolium repens")}, 100},
        {{0, QStringLiteral("A"), QStringLiteral("Unknown type A")}, 40},
    };
    const Spectrum spectrum = spectrumOf(counts);
    QCOMPARE(spectrum.total, 500);
    // 500 grains are enough under the default limits.
    QVERIFY(!spectrum.tooFewGrains);
    QCOMPARE(spectrum.rows.size(), 4);
    QCOMPARE(spectrum.rows[0].count.kind.name, QStringLiteral("Calluna vulgaris"));
    // 260 of 500 is 52 %, above the 45 % limit, so the first row is also the predominant one. The
    // 40 grains of type A make 8 %, between 3 and 16.
    QCOMPARE(spectrum.rows[0].percent, 52.0);
    QCOMPARE(spectrum.predominantRow, std::optional<int>(0));
    // Ties by name.
    QCOMPARE(spectrum.rows[1].count.kind.name, QStringLiteral("Tilia cordata"));
    // The two kinds with 100 grains have records 3 and 2, so ordering ties by record would turn
    // them round.
    QCOMPARE(spectrum.rows[2].count.kind.name, QStringLiteral("Trifolium repens"));
    QCOMPARE(spectrum.rows[3].frequency, FrequencyClass::ImportantMinor);

    SpectrumLimits laboratory;
    // The same 500 grains now fall short, which shows that the limit passed in is the one used.
    laboratory.minimumGrains = 1000;
    QVERIFY(spectrumOf(counts, laboratory).tooFewGrains);
    // Without grains the total is 0, so no share may be calculated from it.
    QVERIFY(spectrumOf({}).rows.isEmpty());
    QVERIFY(spectrumOf({}).tooFewGrains);
}

// A grain counted is in the file before the count reaches the screen: kill the counting
// program at any moment and the atlas holds at least every count it showed.
void TestMeasureStore::killedWhileCountingLosesNoGrain() {
    Atlas atlas;
    qint64 sample = 0;
    {
        // The store works on the link, so this block ends its life before the link is closed
        // below.
        SampleStore store(*atlas.link);
        sample = store.add(named(QStringLiteral("Heather honey")));
    }
    // Both connections are closed before the counting program starts, so that they neither hold a
    // lock against it nor have the file open when it is killed.
    atlas.db.reset();
    atlas.link.reset();
    QProcess counter;
    // COUNTGRAINS is the path of the counting program, defined by the build. Its arguments are the
    // atlas file and then the sample.
    counter.start(QStringLiteral(COUNTGRAINS), {atlas.atlasFile, QString::number(sample)});
    QVERIFY(counter.waitForStarted());
    QByteArray shown;
    // Waits for 40 counts so that the kill comes in the middle of steady counting. Each wait may
    // take 20 seconds, and if nothing comes the program's own error text becomes the failure
    // message.
    while (shown.count('\n') < 40) {
        QVERIFY2(counter.waitForReadyRead(20000), counter.readAllStandardError().constData());
        shown += counter.readAllStandardOutput();
    }
    counter.kill(); // SIGKILL: no handler runs
    QVERIFY(counter.waitForFinished());
    // Lines still in the pipe when the program died were shown too. Left unread, they would make
    // lastShown too low, and the file could be ahead by more than the one grain allowed below.
    shown += counter.readAllStandardOutput();
    // The output ends in a line break. Without trimming, the last piece would be empty and convert
    // to 0.
    const QList<QByteArray> lines = shown.trimmed().split('\n');
    const qint64 lastShown = lines.last().toLongLong();
    // The sample started empty and each line adds one grain, so the 40th line reads 40 at the
    // least.
    QVERIFY(lastShown >= 40);

    // A new connection reads what reached the file, after any recovery SQLite has to do for the
    // interrupted write.
    auto db = engine::AtlasLink::openFile(atlas.atlasFile, engine::AtlasLink::Access::ReadWrite);
    SampleStore store(*db);
    const QList<GrainCount> counts = store.counts(sample);
    QCOMPARE(counts.size(), 1);
    // The grain being counted when the kill came may have landed without being shown.
    QVERIFY2(counts[0].grains == lastShown || counts[0].grains == lastShown + 1,
             qPrintable(
                 QStringLiteral("%1 in the file, %2 shown").arg(counts[0].grains).arg(lastShown)));
    // SQLite answers with the single row "ok" when it finds the file's structure sound, so the
    // kill must not have left a half-written page behind.
    QCOMPARE(atlas.sql(QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
}

QTEST_GUILESS_MAIN(TestMeasureStore)
#include "tst_measurestore.moc"
