/*
 * Tests the cursor of a Table: the order it steps in, the place and count it reports, key search,
 * and how it copes with other writers and a damaged file. init() stores eight records, numbered 1
 * to 8 as inserted, and leaves the table closed so that a test can choose the index first.
 * Expected results are record numbers or zero-based places in the current order. rawSql() and
 * insertPlants() change the file beside the table and so play the other writer. The damage test
 * builds a larger file of its own.
 */
#include "enginefixture.h"

#include "engine/engineerror.h"
#include "engine/table.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace florasta::engine;
using namespace florasta::engine::test;

using Numbers = QList<qint64>;

namespace {

constexpr int pageSize = 1024;

// A table of 300 records spread over many leaf pages, whose second leaf page is then overwritten
// with a copy of the first, as a bad sector or a stray write leaves a file. A search for "the
// record after the last one on the first page" then lands on the first page's copy.
QString damagedTable(const QString &directory) {
    const QString file =
        createTable(directory, QStringLiteral("Floratab"),
                    QStringLiteral("PRAGMA page_size = %1;").arg(pageSize) + pollenDdl);
    QVector<QPair<QString, QString>> rows;
    // Padding to three digits, as in "Plant 007", makes text order equal record order, so both
    // walks of the damage test meet the records in the same sequence.
    for (int i = 1; i <= 300; ++i)
        rows.append({QStringLiteral("Plant %1").arg(i, 3, 10, QLatin1Char('0')),
                     QStringLiteral("Botanical name of plant number %1").arg(i)});
    insertPlants(file, rows);
    const qint64 root =
        rawSql(file, QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = 'Floratab'"))
            .first()
            .integer;
    QFile db(file);
    // QVERIFY returns without a value and cannot be used in a function returning a QString, so a
    // broken fixture ends the run with qFatal().
    if (!db.open(QIODevice::ReadWrite))
        qFatal("cannot open the fixture");
    QByteArray bytes = db.readAll();
    // SQLite counts pages from 1, so page 2 starts at byte 1024.
    const auto *page = reinterpret_cast<const uchar *>(bytes.constData()) + (root - 1) * pageSize;
    if (page[0] != 0x05) // an interior page of a table
        qFatal("the fixture's table has no interior root page");
    // Gives the page number of a cell's left child. An interior table page has a 12-byte header
    // followed by two-byte cell offsets, so the offset of cell 1 is at byte 14, and the cell
    // itself begins with the child's number in four bytes. Both are big-endian.
    const auto child = [&](int cell) {
        const quint16 offset = qFromBigEndian<quint16>(page + 12 + 2 * cell);
        return qint64(qFromBigEndian<quint32>(page + offset));
    };
    const qint64 first = child(0);
    const qint64 second = child(1);
    // The copy is as long as what it replaces, so the file keeps its size and the other pages
    // their places. The root page is untouched and still sends searches for the second page's
    // records there.
    bytes.replace((second - 1) * pageSize, pageSize, bytes.mid((first - 1) * pageSize, pageSize));
    // readAll() left the position at the end, where writing would append a second file's worth of
    // bytes.
    db.seek(0);
    db.write(bytes);
    return file;
}

} // namespace

class TstTableNavigation : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void order_data();
    void order();
    void switchingIndexKeepsRecord();
    void placeFollowsChanges_data();
    void placeFollowsChanges();
    void findKey_data();
    void findKey();
    void emptyTable();
    void seesRecordsOfOtherWriters();
    void refreshAfterOtherWriterDeleted();
    void damagedTableNeverLoops_data();
    void damagedTableNeverLoops();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<Table> m_table;
    QString m_file;
};

void TstTableNavigation::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_file = createTable(m_dir->path());
    // Ties, NULL keys and empty keys in both indexes; "Latin" ignores letter case.
    insertPlants(m_file, {{"Clover", "trifolium"},
                          {QString(), "Calluna"},
                          {"Aster", QString()},
                          {"Clover", "TRIFOLIUM"},
                          {"", "calluna"},
                          {QString(), ""},
                          {"Bramble", "Rubus"},
                          {"Æble", "Malus"}});
    m_session = std::make_unique<Session>(m_dir->filePath(QStringLiteral("engine.cfg")));
    m_table = std::make_unique<Table>(*m_session);
    m_table->setDatabaseName(m_dir->path());
    m_table->setTableName(QStringLiteral("Floratab.db"));
}

void TstTableNavigation::cleanup() {
    m_table.reset();
    m_session.reset();
    m_dir.reset();
}

void TstTableNavigation::order_data() {
    QTest::addColumn<QString>("index");
    QTest::addColumn<Numbers>("expected");

    QTest::addRow("record number") << "" << Numbers{1, 2, 3, 4, 5, 6, 7, 8};
    // NULL keys first, then empty texts, then by key; ties by record number.
    QTest::addRow("Plante") << "Plante" << Numbers{2, 6, 5, 3, 7, 1, 4, 8};
    QTest::addRow("index name in other letter case") << "plante" << Numbers{2, 6, 5, 3, 7, 1, 4, 8};
    // Botname is NULL in record 3 and empty in 6. Calluna and calluna (2 and 5) are equal without
    // letter case, as are 1 and 4, so the record number decides between them.
    QTest::addRow("Latin, letter case ignored") << "Latin" << Numbers{3, 6, 2, 5, 8, 7, 1, 4};
}

void TstTableNavigation::order() {
    QFETCH(QString, index);
    QFETCH(Numbers, expected);
    m_table->setIndexName(index);
    m_table->open();
    QVERIFY(m_table->bof());

    Numbers forward;
    // eof() turns true when next() finds no further record, not on reaching the last one, or the
    // loop would miss that record. bof() does the same for prior() below, although it is already
    // true right after open().
    for (; !m_table->eof(); m_table->next()) {
        // The place a reader is told counts NULL keys, empty keys and ties as the steps do.
        QCOMPARE(m_table->recordIndex(), forward.size());
        forward.append(m_table->recordNumber());
    }
    QCOMPARE(forward, expected);
    QCOMPARE(m_table->recordCount(), expected.size());
    QCOMPARE(m_table->recordNumber(), expected.last()); // next at the end stays on the last

    Numbers backward;
    for (m_table->last(); !m_table->bof(); m_table->prior()) {
        QCOMPARE(m_table->recordIndex(), expected.size() - 1 - backward.size());
        backward.prepend(m_table->recordNumber());
    }
    QCOMPARE(backward, expected);
    QCOMPARE(m_table->recordNumber(), expected.first());
    QVERIFY(!m_table->eof());
}

void TstTableNavigation::switchingIndexKeepsRecord() {
    m_table->open();
    m_table->next();
    m_table->next(); // record 3, "Aster"
    m_table->setIndexName(QStringLiteral("Plante"));
    QCOMPARE(m_table->recordNumber(), 3);
    m_table->next();
    QCOMPARE(m_table->recordNumber(), 7); // "Bramble" follows "Aster"
    // A refused index name must leave both the index in use and the current record as they were.
    QVERIFY_THROWS_EXCEPTION(EngineError, m_table->setIndexName(QStringLiteral("Nope")));
    QCOMPARE(m_table->indexName(), QStringLiteral("Plante"));
    QCOMPARE(m_table->recordNumber(), 7);
}

// The place and the count are remembered between steps, so each change of the file, by this
// table or by another writer, must make them counted again.
void TstTableNavigation::placeFollowsChanges_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<qint64>("index");
    QTest::addColumn<qint64>("count");
    // Each starts on record 4 (index 3 of 8), makes its change, then steps to the next record.
    QTest::addRow("no change") << QString() << qint64(4) << qint64(8);
    // With record 1 gone, record 4 is at place 2, and the step leads to place 3 of 7.
    QTest::addRow("another writer deletes an earlier record")
        << "other delete" << qint64(3) << qint64(7);
    QTest::addRow("another writer adds a record") << "other insert" << qint64(4) << qint64(9);
    QTest::addRow("a new record posted here") << "own insert" << qint64(4) << qint64(9);
    // Record 5 becomes current at place 3, prior() goes back to record 3 at place 2, and the
    // common step then ends at 3 of 7.
    QTest::addRow("the record deleted here") << "own delete" << qint64(3) << qint64(7);
    // Record 4 is at place 6 in Plante order, so the step leads to record 8 at place 7.
    QTest::addRow("another index") << "index" << qint64(7) << qint64(8);
}

void TstTableNavigation::placeFollowsChanges() {
    QFETCH(QString, change);
    QFETCH(qint64, index);
    QFETCH(qint64, count);
    m_table->open();
    for (int i = 0; i < 3; ++i)
        m_table->next();
    // Asking for place and count before the change gets them remembered, so that a change which
    // fails to discard them shows up as stale numbers below.
    QCOMPARE(m_table->recordIndex(), 3);
    QCOMPARE(m_table->recordCount(), 8);

    if (change == QLatin1String("other delete")) {
        rawSql(m_file, QStringLiteral("DELETE FROM Floratab WHERE Lbr = 1"));
    } else if (change == QLatin1String("other insert")) {
        insertPlants(m_file, {{"Zinnia", "Zinnia"}});
    } else if (change == QLatin1String("own insert")) {
        m_table->insert();
        m_table->fieldByName(QStringLiteral("plant"))->setAsString(QStringLiteral("Zinnia"));
        m_table->post();
        m_table->first();
        for (int i = 0; i < 3; ++i)
            m_table->next();
    } else if (change == QLatin1String("own delete")) {
        m_table->deleteRecord(); // record 5 is current now, at the same place
        m_table->prior();
    } else if (change == QLatin1String("index")) {
        m_table->setIndexName(QStringLiteral("Plante")); // record 4 "Clover" is 7th of 8
    }
    m_table->next();
    QCOMPARE(m_table->recordIndex(), index);
    QCOMPARE(m_table->recordCount(), count);
}

void TstTableNavigation::findKey_data() {
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("key");
    QTest::addColumn<qint64>("found"); // -1: no match, the cursor stays on record 7

    QTest::addRow("exact match") << "Plante"
                                 << "Aster" << qint64(3);
    QTest::addRow("first of equal keys") << "Plante"
                                         << "Clover" << qint64(1);
    QTest::addRow("letter case counts in Plante") << "Plante"
                                                  << "clover" << qint64(-1);
    // Record 4 has this exact spelling, but trifolium in record 1 counts as equal and has the
    // lower record number.
    QTest::addRow("letter case ignored in Latin") << "Latin"
                                                  << "TRIFOLIUM" << qint64(1);
    QTest::addRow("letters outside ASCII") << "Plante"
                                           << "Æble" << qint64(8);
    QTest::addRow("prefix is no match") << "Plante"
                                        << "Clo" << qint64(-1);
    // An empty key matches NULL as well as empty text: records 2, 6 and 5 all qualify, and 2 comes
    // first in the order.
    QTest::addRow("empty key finds a NULL key first") << "Plante"
                                                      << "" << qint64(2);
    QTest::addRow("empty key in Latin") << "Latin"
                                        << "" << qint64(3);
    QTest::addRow("record number in primary order") << ""
                                                    << "5" << qint64(5);
    QTest::addRow("missing record number") << ""
                                           << "99" << qint64(-1);
}

void TstTableNavigation::findKey() {
    QFETCH(QString, index);
    QFETCH(QString, key);
    QFETCH(qint64, found);
    m_table->open();
    m_table->last();
    // The position is taken in record number order, before the index is set. In Plante order
    // prior() from record 8 would give record 4.
    m_table->prior(); // record 7
    m_table->setIndexName(index);
    QCOMPARE(m_table->findKey(key), found >= 0);
    QCOMPARE(m_table->recordNumber(), found >= 0 ? found : 7);
}

void TstTableNavigation::emptyTable() {
    m_table->emptyTable(); // closed
    QVERIFY(!m_table->isActive());
    QVERIFY(rawSql(m_file, QStringLiteral("SELECT Lbr FROM Floratab")).isEmpty());
    m_table->open();
    QVERIFY(m_table->isEmpty());
    // Without records both ends hold at once, moves change nothing, and -1 stands for no record
    // number.
    QVERIFY(m_table->bof() && m_table->eof());
    m_table->next();
    m_table->last();
    QVERIFY(m_table->bof() && m_table->eof());
    QCOMPARE(m_table->recordNumber(), -1);
    QVERIFY(!m_table->findKey(QStringLiteral("1")));
}

void TstTableNavigation::seesRecordsOfOtherWriters() {
    m_table->setIndexName(QStringLiteral("Plante"));
    m_table->open();
    m_table->last();
    QCOMPARE(m_table->recordNumber(), 8);
    // Ø sorts after Æ by code point and by UTF-8 bytes, so the new record lands behind the current
    // last one. next() has to look in the file again instead of relying on having been at the end.
    insertPlants(m_file, {{"Ørnebregne", "Pteridium"}});
    m_table->next();
    QCOMPARE(m_table->fieldByName(QStringLiteral("plant"))->asString(),
             QStringLiteral("Ørnebregne"));
}

void TstTableNavigation::refreshAfterOtherWriterDeleted() {
    m_table->open();
    m_table->next(); // record 2
    rawSql(m_file, QStringLiteral("DELETE FROM Floratab WHERE Lbr = 2"));
    // The current record no longer exists, so refresh() settles on the one that followed it.
    m_table->refresh();
    QCOMPARE(m_table->recordNumber(), 3);
    rawSql(m_file, QStringLiteral("UPDATE Floratab SET plant = 'Astra' WHERE Lbr = 3"));
    m_table->refresh();
    QCOMPARE(m_table->fieldByName(QStringLiteral("plant"))->asString(), QStringLiteral("Astra"));
}

void TstTableNavigation::damagedTableNeverLoops_data() {
    QTest::addColumn<QString>("index");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<bool>("mustReport"); // the walk must end with "damaged", not at the end

    // The search for the successor of the first page's last record arrives at the copy, which
    // holds lower numbers, so the damage has to be reported. The other walks may also end quietly,
    // as long as they end.
    QTest::addRow("record number, forward") << QString() << true << true;
    QTest::addRow("record number, back") << QString() << false << false;
    QTest::addRow("Plante, forward") << QStringLiteral("Plante") << true << false;
    QTest::addRow("Plante, back") << QStringLiteral("Plante") << false << false;
}

void TstTableNavigation::damagedTableNeverLoops() {
    QFETCH(QString, index);
    QFETCH(bool, forward);
    QFETCH(bool, mustReport);
    QTemporaryDir dir;
    const QString file = damagedTable(dir.path());
    Table table(*m_session);
    table.setDatabaseName(dir.path());
    table.setTableName(QStringLiteral("Floratab"));
    table.setIndexName(index);
    QString message;
    try {
        table.open();
        if (!forward)
            table.last();
        // The table holds 300 records: more steps than that means the cursor goes round.
        for (int steps = 0; !(forward ? table.eof() : table.bof()); ++steps) {
            // From the first of 300 records, 299 steps reach the last and the 300th sets eof(), so
            // a sound walk leaves the loop with steps at 300.
            if (steps > 300)
                QFAIL("the cursor went round in a circle");
            forward ? table.next() : table.prior();
        }
    } catch (const EngineError &error) {
        message = error.message();
    }
    if (!message.isEmpty())
        QVERIFY2(message.contains(file), qPrintable(message));
    if (mustReport)
        QVERIFY2(message.contains(QStringLiteral("damaged")), qPrintable(message));
}

QTEST_GUILESS_MAIN(TstTableNavigation)
#include "tst_tablenavigation.moc"
