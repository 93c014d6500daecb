// The atlas's own tables beyond the record cursor, through one link written for both backends: a
// table file in a folder and a fresh atlas on the test server. Every case runs once per backend
// on the same rows, and must come out the same.
#include "csvexport.h"
#include "csvimport.h"
#include "data/atlasthumbnails.h"
#include "data/characteristics.h"
#include "data/pollenschema.h"
#include "engine/atlaslink.h"
#include "engine/connection.h"
#include "engine/engineerror.h"
#include "engine/graphiccodec.h"
#include "grid/gridrecords.h"
#include "identify/criteriavocabulary.h"
#include "identify/matcher.h"
#include "measure/measurements.h"
#include "measure/samples.h"
#include "print/atlasreader.h"
#include "support/testserver.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace florasta;
using engine::AtlasLink;
using engine::SqlValue;

namespace {

// Byte order puts upper case before lower case and "Æ" (two bytes from 0xC3) after both;
// NULL and empty names come first.
const char *const fixtureRows =
    "INSERT INTO \"Floratab\" (\"plant\", \"Finname\", \"Botname\", \"shape\", \"apertures\") "
    "VALUES ('heather', 'Hedelyng', 'Calluna vulgaris', 'Tetrad', 'Colporate'), "
    "('Clover', 'Hvidkl\xc3\xb8ver', 'Trifolium repens', 'Spheroidal', 'Colporate'), "
    "(NULL, 'Lind', 'Tilia cordata', 'Oblate', 'Porate'), "
    "('\xc3\x86"
    "ble', '\xc3\x86"
    "ble', 'Malus domestica', 'Spheroidal', ''), "
    "('', 'Ukendt', NULL, NULL, 'Colporate')";

// Text values carry UTF-8 bytes, so the QString is converted before it is bound.
SqlValue text(const QString &value) {
    return SqlValue::fromText(value.toUtf8());
}

// Gives the position of a column in data::characteristics(), which is how both ticks and printed
// sheets refer to a characteristic. Looking it up by name keeps the tests right if the list is
// reordered.
int characteristicOf(const char *column) {
    const auto all = data::characteristics();
    for (int i = 0; i < int(all.size()); ++i)
        if (qstrcmp(all[i].column, column) == 0)
            return i;
    // A misspelt column is a mistake in the test itself, so the whole run is aborted. qFatal()
    // does not return, which is why no value follows.
    qFatal("no characteristic %s", column);
}

identify::Tick tick(const char *column, const QStringList &values) {
    identify::Tick made{characteristicOf(column), {}};
    // The values go through matchKey() because ticks hold keys and not the text as stored.
    for (const QString &value : values)
        made.keys.insert(identify::matchKey(value));
    return made;
}

// The sides are 4:3, which the thumbnail test relies on for its expected size. Every call gives
// the same picture, so a test can store one result and compare what it reads back with another.
QByteArray testPicture() {
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    return engine::encodeGraphic(image);
}

} // namespace

// Qt runs each test function once for every row of initTestCase_data(), with init() before and
// cleanup() after it. Each run thus starts from a new atlas with the same five rows, and no test
// depends on what another one left behind.
class TstAtlasBackends : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();
    void transactionUndoneUnlessCommitted();
    void readOnlyLinkWritesNothing();
    void measurementsGoWithTheirRecord();
    void countingGrains();
    void removedSampleTakesItsCounts();
    void identificationRanks();
    void gridOrderIsTheFileIndexOrder();
    void thumbnails();
    void csvInAndOut();
    void printedSheets();

private:
    bool onServer() const;
    std::unique_ptr<AtlasLink> open(AtlasLink::Access access = AtlasLink::Access::ReadWrite);
    qint64 count(AtlasLink &link, const char *table);

    // Made anew for every run, on the server too: the CSV test keeps its files here on both
    // backends, while the file backend also has its atlas in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_server; // the atlas's URI on the server case
};

void TstAtlasBackends::initTestCase_data() {
    QTest::addColumn<bool>("server");
    QTest::addRow("file") << false;
    QTest::addRow("server") << true;
}

bool TstAtlasBackends::onServer() const {
    QFETCH_GLOBAL(bool, server);
    return server;
}

// Opens a new link on every call. Tests use this to look at the atlas through a second link, which
// sees only what the first one has committed.
std::unique_ptr<AtlasLink> TstAtlasBackends::open(AtlasLink::Access access) {
    return onServer() ? AtlasLink::openServer(m_server, access)
                      : AtlasLink::openFile(m_dir->filePath(QStringLiteral("Floratab.db")), access);
}

// The table name is spliced in because it cannot be bound. value_or() covers a query that gives no
// value, so an empty optional is never read.
qint64 TstAtlasBackends::count(AtlasLink &link, const char *table) {
    return link.firstValue(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QLatin1String(table)))
        .value_or(SqlValue())
        .integer;
}

void TstAtlasBackends::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    if (onServer()) {
        m_server = support::freshServerAtlas(QStringLiteral("florasta_atlasbackends"));
    } else {
        // The connection lives only in this block, so it is closed again before the rows are added
        // through a link.
        auto connection = engine::Connection::openFile(
            m_dir->filePath(QStringLiteral("Floratab.db")), engine::Connection::Mode::Create);
        for (const QString &statement : data::pollenTableDdl())
            connection->exec(statement);
    }
    // The rows name no "Lbr", so the atlas numbers them as listed: heather 1, Clover 2, the NULL
    // name 3, Æble 4 and the empty name 5. The tests below use these numbers directly.
    open()->run(QString::fromUtf8(fixtureRows));
}

void TstAtlasBackends::cleanup() {
    // The links are local to the test functions and are gone by now, so the folder is removed with
    // no atlas open in it.
    m_dir.reset();
}

void TstAtlasBackends::transactionUndoneUnlessCommitted() {
    auto link = open();
    {
        // Leaving this block without commit() is what undoes the deletion: the link counts 0 rows
        // inside it and 5 after it.
        AtlasLink::Transaction transaction(*link);
        link->run(QStringLiteral("DELETE FROM \"Floratab\""));
        QCOMPARE(count(*link, "Floratab"), 0);
    }
    QCOMPARE(count(*link, "Floratab"), 5);
    {
        AtlasLink::Transaction transaction(*link);
        // run() returns the number of rows it changed, here the one row named Clover.
        QCOMPARE(link->run(QStringLiteral("DELETE FROM \"Floratab\" WHERE \"plant\" = ?1"),
                           {text(QStringLiteral("Clover"))}),
                 1);
        transaction.commit();
    }
    // Counted through a new link, so the 4 rows are what was really committed and not just what
    // the writing link sees.
    QCOMPARE(open()->firstValue(QStringLiteral("SELECT count(*) FROM \"Floratab\""))->integer, 4);
}

void TstAtlasBackends::readOnlyLinkWritesNothing() {
    auto reader = open(AtlasLink::Access::ReadOnly);
    QVERIFY_THROWS_EXCEPTION(engine::EngineError,
                             reader->run(QStringLiteral("DELETE FROM \"Floratab\"")));
    // Counted through a separate link that may write, so the answer does not come from the one
    // that was refused.
    QCOMPARE(count(*open(), "Floratab"), 5);
}

// Record 2 is the Clover row. One measurement is removed through the store and the other has to
// disappear when its record is deleted.
void TstAtlasBackends::measurementsGoWithTheirRecord() {
    auto link = open();
    measure::MeasurementStore store(*link);
    measure::Measurement m;
    m.record = 2;
    m.page = QStringLiteral("PollenPic");
    m.objective = QStringLiteral("40x");
    m.micrometresPerPixel = 0.16;
    m.polar = 31.5;
    m.equatorial = 28.25;
    const qint64 first = store.add(m);
    m.polar = 30;
    const qint64 second = store.add(m);
    QVERIFY(first > 0 && second > first);
    // The measurements come back in the order they were added, so the first has index 0.
    const QList<measure::Measurement> kept = store.forRecord(2);
    QCOMPARE(kept.size(), 2);
    QCOMPARE(kept[0].id, first);
    QCOMPARE(kept[0].equatorial, 28.25);
    QCOMPARE(kept[0].objective, QStringLiteral("40x"));
    // The test never sets `taken`, so the store must have filled it in.
    QVERIFY(kept[0].taken.isValid());
    store.remove(first);
    QCOMPARE(store.forRecord(2).size(), 1);
    // Deletes the record with plain SQL, bypassing the store, so the measurement still left must
    // go without the store's help. The count over the whole table then shows that it is really
    // gone and not merely left out by forRecord().
    link->run(QStringLiteral("DELETE FROM \"Floratab\" WHERE \"Lbr\" = 2"));
    QVERIFY(store.forRecord(2).isEmpty());
    QCOMPARE(count(*link, "Measurements"), 0);
}

void TstAtlasBackends::countingGrains() {
    auto link = open();
    measure::SampleStore store(*link);
    measure::Sample sample;
    sample.name = QStringLiteral("Spring honey");
    sample.place = QStringLiteral("Ribe");
    // The id is put back into the sample because update() and the comparison with samples() below
    // need it.
    sample.id = store.add(sample);
    QVERIFY(sample.id > 0);
    // A grain is counted either under an atlas record, here the heather row 1, or under a label
    // with 0 as the number.
    const measure::GrainKind heather{1, QString(), QStringLiteral("Calluna vulgaris")};
    const measure::GrainKind unknown{0, QStringLiteral("A"), QStringLiteral("Unknown type A")};
    // addGrains() returns the new count, not the change. Heather goes to 1 and 2; the unknown
    // grain goes 0, 1, 0, 0 for the steps -1, +1, -1, -1, as the count stops at zero.
    QCOMPARE(store.addGrains(sample.id, heather, 1), 1);
    QCOMPARE(store.addGrains(sample.id, heather, 1), 2);
    QCOMPARE(store.addGrains(sample.id, unknown, -1), 0); // a correction before any grain
    QCOMPARE(store.addGrains(sample.id, unknown, 1), 1);
    QCOMPARE(store.addGrains(sample.id, unknown, -1), 0);
    QCOMPARE(store.addGrains(sample.id, unknown, -1), 0); // never below none
    const QList<measure::GrainCount> counts = store.counts(sample.id);
    // The unknown grain is still listed although its count is back at zero.
    QCOMPARE(counts.size(), 2);
    QCOMPARE(counts[0].kind.name, QStringLiteral("Calluna vulgaris"));
    QCOMPARE(counts[0].grains, 2);
    QCOMPARE(counts[1].kind.label, QStringLiteral("A"));

    // Only one sample exists, so the next id belongs to none. The count must be refused, not kept
    // for a missing sample.
    QVERIFY_THROWS_EXCEPTION(engine::EngineError, store.addGrains(sample.id + 1, heather, 1));
    sample.notes = QStringLiteral("Heather in flower");
    store.update(sample);
    QCOMPARE(store.samples(), QList<measure::Sample>{sample});
    measure::Sample gone = sample;
    gone.id += 1;
    // Updating a sample that is not there has to raise an error; it must not pass quietly as a
    // change of no rows.
    QVERIFY_THROWS_EXCEPTION(engine::EngineError, store.update(gone));
}

void TstAtlasBackends::removedSampleTakesItsCounts() {
    auto link = open();
    measure::SampleStore store(*link);
    measure::Sample one;
    one.name = QStringLiteral("One");
    const qint64 first = store.add(one);
    // The same value is added twice on purpose: names need not differ, and each call makes a
    // sample of its own.
    const qint64 second = store.add(one);
    const measure::GrainKind heather{1, QString(), QStringLiteral("Calluna vulgaris")};
    store.addGrains(first, heather, 1);
    store.addGrains(second, heather, 1);
    store.remove(first);
    // Counts the whole table, so a row left behind by the removed sample would show up here.
    QCOMPARE(count(*link, "SampleCounts"), 1);
    QCOMPARE(store.counts(second).size(), 1);
}

void TstAtlasBackends::identificationRanks() {
    // The matcher takes over the link, so the test keeps none of its own.
    identify::Matcher matcher(open(AtlasLink::Access::ReadOnly));
    // The order of the ticks matters further down: a candidate's `stored` values follow it, shape
    // first and apertures second.
    const QList<identify::Tick> ticks{tick("shape", {QStringLiteral("Spheroidal")}),
                                      tick("apertures", {QStringLiteral("Colporate")})};
    const auto ranking = matcher.rank(ticks, identify::NameColumn::English);
    QVERIFY(ranking);
    QStringList found;
    for (const identify::Candidate &candidate : ranking->candidates)
        found << QStringLiteral("%1:%2").arg(candidate.plant).arg(candidate.matches);
    // Clover matches both; the rest one each, by name in byte order.
    QCOMPARE(found, (QStringList{"Clover:2", ":1", "heather:1", "\u00c6ble:1"}));
    // The row named NULL is Oblate and Porate, matches neither tick and is left out, which leaves
    // four of the five.
    QCOMPARE(ranking->total, 4);
    QCOMPARE(ranking->candidates[0].botanic, QStringLiteral("Trifolium repens"));
    // Index 3 is Æble, whose apertures are stored as empty text. The value keeps its place in the
    // list, so it still lines up with the second tick.
    QCOMPARE(ranking->candidates[3].stored, (QStringList{QStringLiteral("Spheroidal"), QString()}));
}

void TstAtlasBackends::gridOrderIsTheFileIndexOrder() {
    auto link = open(AtlasLink::Access::ReadOnly);
    // By plant: NULL is 3, empty 5, Clover 2, heather 1, Æble 4. By botanic name below: NULL is 5,
    // then Calluna 1, Malus 4, Tilia 3 and Trifolium 2. A server that sorted by a language's rules
    // could put heather or Æble elsewhere.
    QCOMPARE(grid::recordsByName(*link, QStringLiteral("plant")),
             (std::vector<qint64>{3, 5, 2, 1, 4}));
    QCOMPARE(grid::recordsByName(*link, QStringLiteral("Botname")),
             (std::vector<qint64>{5, 1, 4, 3, 2}));
    const std::vector<qint64> records{4, 99, 2};
    // The answer has one name for each number asked for, in the same order. Record 99 does not
    // exist and gives an empty name, so the later names do not slide out of place.
    QCOMPARE(
        grid::namesOf(*link, QStringLiteral("Finname"), records),
        (QStringList{QStringLiteral("\u00c6ble"), QString(), QStringLiteral("Hvidkl\u00f8ver")}));
}

// The last argument says whether a thumbnail that is made is also kept in the atlas. The result
// tells two failures apart: nullopt when there is no picture to work from, and an empty byte array
// when there is one that cannot be shown.
void TstAtlasBackends::thumbnails() {
    auto link = open();
    const QString column = QStringLiteral("PollenPic");
    link->run(QStringLiteral("UPDATE \"Floratab\" SET \"PollenPic\" = ?1 WHERE \"Lbr\" = 1"),
              {SqlValue::fromBlob(testPicture())});
    link->run(QStringLiteral("UPDATE \"Floratab\" SET \"PollenPic\" = ?1 WHERE \"Lbr\" = 2"),
              {SqlValue::fromBlob(QByteArray("not a picture at all"))});

    QCOMPARE(data::atlasThumbnail(*link, 3, column, true), std::nullopt);  // no picture
    QCOMPARE(data::atlasThumbnail(*link, 99, column, true), std::nullopt); // no record
    QCOMPARE(data::atlasThumbnail(*link, 2, column, true), QByteArray());  // cannot be shown

    const auto made = data::atlasThumbnail(*link, 1, column, false);
    QVERIFY(made && !made->isEmpty());
    // 640 by 480 is scaled until the longer side is 256, and 480 * 256 / 640 gives 192.
    QCOMPARE(QImage::fromData(*made, "JPEG").size(), QSize(256, 192));
    // Record 2 was asked for with keeping on, so its empty result is the one row. The thumbnail
    // just made for record 1 was asked for with keeping off.
    QCOMPARE(count(*link, "Thumbnails"), 1); // only the one that cannot be shown was kept
    QCOMPARE(data::atlasThumbnail(*link, 1, column, true), made);
    QCOMPARE(count(*link, "Thumbnails"), 2);
    // Kept now: found again even with the picture gone from under it.
    link->run(QStringLiteral("UPDATE \"Floratab\" SET \"PollenPic\" = NULL WHERE \"Lbr\" = 1"));
    QCOMPARE(data::atlasThumbnail(*link, 1, column, true), made);
}

// Numbers from the file are kept in an empty atlas; a row without one is numbered after those
// before it and never takes one the file gives later; the atlas numbers the next record after
// them all. The export writes what the import read, on either backend alike.
void TstAtlasBackends::csvInAndOut() {
    // The atlas is now empty but has already handed out the numbers 1 to 5, so the numbers
    // expected below must come from the import.
    open()->run(QStringLiteral("DELETE FROM \"Floratab\""));
    const QString in = m_dir->filePath(QStringLiteral("in.csv"));
    QFile file(in);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Heather keeps 7, Ling has no number and gets 8, and Clover keeps 1 although it comes last.
    // The quoted comma tests the parsing, and "true" beside "1" and "0" tests the reading of
    // flags.
    file.write("Lbr,plant,Pollenplant,Nectarplant\r\n7,Heather,1,\r\n,Ling,,\r\n"
               "1,\"Clover, white\",0,true\r\n");
    // Closing writes out what is still buffered, so the import reads the whole file.
    file.close();
    const AtlasLink::Address atlas =
        onServer() ? AtlasLink::Address{true, m_server}
                   : AtlasLink::Address{false, m_dir->filePath(QStringLiteral("Floratab.db"))};
    const tools::ImportResult imported = tools::importCsv(atlas, in);
    QCOMPARE(imported.records, 3);
    QVERIFY(imported.notes.isEmpty());
    // Added after the import without a number, to show that the atlas goes on from the highest
    // one: 8 is taken, so Lime gets 9.
    open()->run(QStringLiteral("INSERT INTO \"Floratab\" (\"plant\") VALUES ('Lime')"));

    const QString out = m_dir->filePath(QStringLiteral("out.csv"));
    const tools::ExportResult exported = tools::exportCsv(atlas, out, {});
    QCOMPARE(exported.records, 4);
    QFile written(out);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Splitting at the line feed can leave a carriage return at the end of a line, which does no
    // harm as only the beginnings are compared.
    const QList<QByteArray> lines = written.readAll().split('\n');
    QVERIFY(lines[0].startsWith("Lbr,plant,Botname,Finname,Psize,Pollenplant,Nectarplant,"));
    // The export is sorted by number, so Clover comes first. The three empty fields are Botname,
    // Finname and Psize, then 0 for Pollenplant and 1 for Nectarplant, which was read as "true".
    // In the next line the empty Nectarplant of Heather stays empty and does not become 0.
    QVERIFY2(lines[1].startsWith("1,\"Clover, white\",,,,0,1,"), lines[1].constData());
    QVERIFY2(lines[2].startsWith("7,Heather,,,,1,,"), lines[2].constData());
    QVERIFY2(lines[3].startsWith("8,Ling,,,,,,"), lines[3].constData());
    QVERIFY2(lines[4].startsWith("9,Lime,"), lines[4].constData());

    // Only the records asked for, in the order asked.
    tools::ExportOptions some;
    // No record has the number 2, so it is passed over and two of the three are written.
    some.records = QList<qint64>{9, 2, 7};
    QCOMPARE(tools::exportCsv(atlas, out, some).records, 2);
}

// What the printed atlas reads of a record: names, the two flags (a boolean on the server, a
// number in the file), the characteristics, and which pictures are there without their bytes.
void TstAtlasBackends::printedSheets() {
    auto link = open();
    // The flags are bound as integers on both backends, although the server's columns are
    // booleans.
    link->run(
        QStringLiteral("UPDATE \"Floratab\" SET \"Pollenplant\" = ?1, \"Nectarplant\" = ?2, "
                       "\"FlowerPic\" = ?3 WHERE \"Lbr\" = 2"),
        {SqlValue::fromInteger(1), SqlValue::fromInteger(0), SqlValue::fromBlob(testPicture())});
    print::AtlasReader reader(open(AtlasLink::Access::ReadOnly));
    QCOMPARE(reader.allRecords(), (QList<qint64>{1, 2, 3, 4, 5}));
    const auto clover = reader.read(2, false);
    QVERIFY(clover);
    QCOMPARE(clover->plant, QStringLiteral("Clover"));
    QCOMPARE(clover->finname, QStringLiteral("Hvidkl\u00f8ver"));
    QCOMPARE(clover->pollenSource, std::optional<bool>(true));
    QCOMPARE(clover->nectarSource, std::optional<bool>(false));
    QCOMPARE(clover->characteristics[characteristicOf("shape")], QStringLiteral("Spheroidal"));
    // The second of the four places belongs to "FlowerPic", the one picture stored above. The next
    // check shows that its bytes are not read along with the flag.
    QCOMPARE(clover->pictureStored, (std::array<bool, 4>{false, true, false, false}));
    QVERIFY(clover->pictures[1].isEmpty());
    // With true as the second argument the stored bytes come back unchanged.
    QCOMPARE(reader.read(2, true)->pictures[1], testPicture());
    // Record 1 never had this flag set. That is reported as no value, which is different from a
    // plain no.
    QCOMPARE(reader.read(1, false)->pollenSource, std::nullopt);
    QCOMPARE(reader.read(99, false), std::nullopt);
}

QTEST_GUILESS_MAIN(TstAtlasBackends)
#include "tst_atlasbackends.moc"
