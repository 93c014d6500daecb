#include "enginefixture.h"

#include "engine/engineerror.h"
#include "engine/table.h"

#include <QTemporaryDir>
#include <QTest>

using namespace florasta::engine;
using namespace florasta::engine::test;

using Numbers = QList<qint64>;

class TstTableNavigation : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void order_data();
    void order();
    void switchingIndexKeepsRecord();
    void findKey_data();
    void findKey();
    void emptyTable();
    void seesRecordsOfOtherWriters();
    void refreshAfterOtherWriterDeleted();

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
    QTest::addRow("Latin, letter case ignored") << "Latin" << Numbers{3, 6, 2, 5, 8, 7, 1, 4};
}

void TstTableNavigation::order() {
    QFETCH(QString, index);
    QFETCH(Numbers, expected);
    m_table->setIndexName(index);
    m_table->open();
    QVERIFY(m_table->bof());

    Numbers forward;
    for (; !m_table->eof(); m_table->next())
        forward.append(m_table->recordNumber());
    QCOMPARE(forward, expected);
    QCOMPARE(m_table->recordNumber(), expected.last()); // next at the end stays on the last

    Numbers backward;
    for (m_table->last(); !m_table->bof(); m_table->prior())
        backward.prepend(m_table->recordNumber());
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
    QVERIFY_THROWS_EXCEPTION(EngineError, m_table->setIndexName(QStringLiteral("Nope")));
    QCOMPARE(m_table->indexName(), QStringLiteral("Plante"));
    QCOMPARE(m_table->recordNumber(), 7);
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
    QTest::addRow("letter case ignored in Latin") << "Latin"
                                                  << "TRIFOLIUM" << qint64(1);
    QTest::addRow("letters outside ASCII") << "Plante"
                                           << "Æble" << qint64(8);
    QTest::addRow("prefix is no match") << "Plante"
                                        << "Clo" << qint64(-1);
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
    insertPlants(m_file, {{"Ørnebregne", "Pteridium"}});
    m_table->next();
    QCOMPARE(m_table->fieldByName(QStringLiteral("plant"))->asString(),
             QStringLiteral("Ørnebregne"));
}

void TstTableNavigation::refreshAfterOtherWriterDeleted() {
    m_table->open();
    m_table->next(); // record 2
    rawSql(m_file, QStringLiteral("DELETE FROM Floratab WHERE Lbr = 2"));
    m_table->refresh();
    QCOMPARE(m_table->recordNumber(), 3);
    rawSql(m_file, QStringLiteral("UPDATE Floratab SET plant = 'Astra' WHERE Lbr = 3"));
    m_table->refresh();
    QCOMPARE(m_table->fieldByName(QStringLiteral("plant"))->asString(), QStringLiteral("Astra"));
}

QTEST_GUILESS_MAIN(TstTableNavigation)
#include "tst_tablenavigation.moc"
