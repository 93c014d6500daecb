// The cursor on both kinds of store: a table file in a folder, and a fresh atlas on the test
// server. Every case runs once per backend; the cases of two users run two tables on two
// connections (two sessions).
#include "data/pollenschema.h"
#include "engine/connection.h"
#include "engine/engineerror.h"
#include "engine/server/pgconnection.h"
#include "engine/session.h"
#include "engine/table.h"
#include "support/testserver.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace florasta;
using namespace florasta::engine;

using Numbers = QList<qint64>;

namespace {

// Column names as the tests hand them to fieldByName. They differ from index names: the index
// Plante sorts by the column plant.
const QString plant = QStringLiteral("plant");
const QString picture = QStringLiteral("PlantPic");

// Ties, NULL keys and empty keys in two indexes; texts outside ASCII.
const char *const fixtureRows =
    "INSERT INTO \"Floratab\" (\"plant\", \"Botname\") VALUES "
    "('Clover', 'trifolium'), (NULL, 'Calluna'), ('Aster', NULL), ('Clover', 'TRIFOLIUM'), "
    "('', 'calluna'), (NULL, ''), ('Bramble', 'Rubus'), ('\xc3\x86"
    "ble', 'Malus')";

// Draws a picture with varied pixels, small enough that pictureRoundTrip expects its thumbnail to
// keep the full 64 by 48.
QImage testImage() {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // The remainder keeps the row inside the height of 48, so x = 50 lands in row 2. The green
    // part reaches 63 * 4 = 252 and still fits a byte.
    for (int x = 0; x < 64; ++x)
        image.setPixel(x, x % 48, qRgb(255, x * 4, 0));
    return image;
}

} // namespace

// Qt Test calls init before and cleanup after every row of every case, so each one starts from the
// same eight records with two new sessions. No case may rely on what another left behind.
class TstTableBackends : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();
    void order_data();
    void order();
    void findKey_data();
    void findKey();
    void postAndCancel();
    void insertAndDelete();
    void countFollowsOtherWriters();
    void pictureRoundTrip();
    void twoUsersEditOneRecord_data();
    void twoUsersEditOneRecord();
    void editOfRecordDeletedByOtherUser();
    void insertsFromTwoConnections();

private:
    bool onServer() const;
    // Runs `sql` on the store directly, bypassing the engine.
    void rawExec(const QString &sql);
    // The table works on the session passed in, so it must be destroyed before that session. The
    // cases keep their tables in local variables, which are gone when cleanup runs.
    std::unique_ptr<Table> openTable(Session &session, const QString &index = QString());

    std::unique_ptr<QTemporaryDir> m_dir;
    // The folder's path or the server atlas, depending on the backend. It is given to tables
    // directly as their database name, so no alias is needed.
    QString m_database;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<Session> m_otherSession; // the other user
};

// The data of initTestCase is global: Qt Test repeats all cases for each of its rows, on top of
// the rows a case has itself.
void TstTableBackends::initTestCase_data() {
    QTest::addColumn<bool>("server");
    QTest::addRow("file") << false;
    QTest::addRow("server") << true;
}

bool TstTableBackends::onServer() const {
    // Reads the global row now running, which is also available in init and in the helpers,
    // outside any case's own data.
    QFETCH_GLOBAL(bool, server);
    return server;
}

// Opens a connection of its own for each call instead of borrowing a session's. A table under test
// can therefore learn of the change only by reading the store.
void TstTableBackends::rawExec(const QString &sql) {
    if (onServer()) {
        pg::PgConnection::open(m_database)->exec(sql);
        return;
    }
    auto connection = Connection::openFile(m_dir->filePath(QStringLiteral("Floratab.db")));
    connection->exec(sql);
}

void TstTableBackends::init() {
    // The server backend needs the folder as well, because the path of the sessions' configuration
    // file lies in it.
    m_dir = std::make_unique<QTemporaryDir>();
    if (onServer()) {
        // The atlas must arrive with its tables made, since the fixture rows are inserted next.
        // Only the file backend runs the table statements here.
        m_database = support::freshServerAtlas(QStringLiteral("florasta_tablebackends"));
    } else {
        m_database = m_dir->path();
        auto connection = Connection::openFile(m_dir->filePath(QStringLiteral("Floratab.db")),
                                               Connection::Mode::Create);
        for (const QString &statement : data::pollenTableDdl())
            connection->exec(statement);
    }
    // The records are numbered 1 to 8 in the order of the VALUES list: Aster is 3, Bramble 7, and
    // Clover both 1 and 4. All record numbers expected in the cases rest on this order.
    rawExec(QString::fromUtf8(fixtureRows));
    m_session = std::make_unique<Session>(m_dir->filePath(QStringLiteral("engine.cfg")));
    m_otherSession = std::make_unique<Session>(m_dir->filePath(QStringLiteral("engine.cfg")));
}

// The sessions go first, so that nothing of the engine still uses the folder when it is removed.
void TstTableBackends::cleanup() {
    m_session.reset();
    m_otherSession.reset();
    m_dir.reset();
}

// The database, table and index are set before open, which leaves the cursor on the first record
// in index order. Without an index the order is that of the record numbers.
std::unique_ptr<Table> TstTableBackends::openTable(Session &session, const QString &index) {
    auto table = std::make_unique<Table>(session);
    table->setDatabaseName(m_database);
    table->setTableName(QStringLiteral("Floratab"));
    table->setIndexName(index);
    table->open();
    return table;
}

void TstTableBackends::order_data() {
    QTest::addColumn<QString>("index");
    QTest::addColumn<Numbers>("expected");
    QTest::addRow("record number") << "" << Numbers{1, 2, 3, 4, 5, 6, 7, 8};
    // NULL keys first, then empty texts, then the bytes of UTF-8; ties by record number.
    QTest::addRow("Plante") << "Plante" << Numbers{2, 6, 5, 3, 7, 1, 4, 8};
    // Bytes are compared, so capitals precede small letters: Calluna, Malus, Rubus and TRIFOLIUM
    // (2, 8, 7, 4), then calluna and trifolium (5, 1).
    QTest::addRow("Latin, capitals first") << "latin" << Numbers{3, 6, 2, 8, 7, 4, 5, 1};
}

// Walks the table in both directions and checks the position at each step, so that an error in
// moving and one in counting show up separately.
void TstTableBackends::order() {
    QFETCH(QString, index);
    QFETCH(Numbers, expected);
    const auto table = openTable(*m_session, index);
    Numbers forward;
    // The end is flagged only when next finds no further record, not on reaching the last one, so
    // the loop collects that one too.
    for (; !table->eof(); table->next()) {
        QCOMPARE(table->recordIndex(), forward.size());
        forward.append(table->recordNumber());
    }
    QCOMPARE(forward, expected);
    QCOMPARE(table->recordCount(), expected.size());
    Numbers backward;
    // The same holds for bof and the first record. Positions count from 0: with eight records the
    // walk starts at 8 - 1 - 0 = 7 and ends at 0.
    for (table->last(); !table->bof(); table->prior()) {
        QCOMPARE(table->recordIndex(), expected.size() - 1 - backward.size());
        backward.prepend(table->recordNumber());
    }
    QCOMPARE(backward, expected);
}

void TstTableBackends::findKey_data() {
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("key");
    QTest::addColumn<qint64>("found"); // -1: no match, the cursor stays on record 7
    // Records 1 and 4 both hold Clover; the lower number must win, as it does in the index order.
    QTest::addRow("first of equal keys") << "Plante"
                                         << "Clover" << qint64(1);
    QTest::addRow("letter case counts") << "Plante"
                                        << "clover" << qint64(-1);
    QTest::addRow("letters outside ASCII") << "Plante"
                                           << "\u00c6ble" << qint64(8);
    QTest::addRow("empty key finds a NULL key first") << "Plante"
                                                      << "" << qint64(2);
    QTest::addRow("record number") << ""
                                   << "5" << qint64(5);
    QTest::addRow("missing record number") << ""
                                           << "99" << qint64(-1);
}

void TstTableBackends::findKey() {
    QFETCH(QString, index);
    QFETCH(QString, key);
    QFETCH(qint64, found);
    const auto table = openTable(*m_session, index);
    // Puts the cursor on record 7 whatever the index. By record number the first call finds it; in
    // the index Plante no key is 7, so the second call finds Bramble.
    QVERIFY(table->findKey(QStringLiteral("7")) || table->findKey(QStringLiteral("Bramble")));
    QCOMPARE(table->recordNumber(), 7);
    QCOMPARE(table->findKey(key), found >= 0);
    // A failed search must not move the cursor, so the start on 7 has to be unlike the numbers the
    // rows look for.
    QCOMPARE(table->recordNumber(), found >= 0 ? found : 7);
}

void TstTableBackends::postAndCancel() {
    const auto table = openTable(*m_session);
    table->findKey(QStringLiteral("3"));
    table->edit();
    table->fieldByName(plant)->setAsString(QStringLiteral("Anemone"));
    table->fieldByName(QStringLiteral("Pollenplant"))->setAsBoolean(true);
    table->post();
    QCOMPARE(table->state(), Table::State::Browse);

    // The second edit starts from the posted text, so cancel has to bring back Anemone and not the
    // Aster of the fixture.
    table->edit();
    table->fieldByName(plant)->setAsString(QStringLiteral("Not kept"));
    table->cancel();
    QCOMPARE(table->fieldByName(plant)->asString(), QStringLiteral("Anemone"));

    // What another connection reads is what was posted.
    const auto other = openTable(*m_otherSession, QStringLiteral("Plante"));
    QVERIFY(other->findKey(QStringLiteral("Anemone")));
    QCOMPARE(other->recordNumber(), 3);
    QCOMPARE(other->fieldByName(QStringLiteral("Pollenplant"))->asBoolean(), true);
    // The post must not turn fields nobody set into values: Nectarplant stays NULL, and the NULL
    // Botname of record 3 reads as an empty text.
    QVERIFY(other->fieldByName(QStringLiteral("Nectarplant"))->isNull());
    QCOMPARE(other->fieldByName(QStringLiteral("Botname"))->asString(), QString());
}

void TstTableBackends::insertAndDelete() {
    const auto table = openTable(*m_session, QStringLiteral("Plante"));
    table->insert();
    // The store gives the number at the post; until then the new record reports -1.
    QCOMPARE(table->recordNumber(), -1);
    table->fieldByName(plant)->setAsString(QStringLiteral("Borage"));
    table->post();
    QCOMPARE(table->recordNumber(), 9);
    // The order is now 2, 6, 5, 3, 9, 7, 1, 4, 8, which puts the new record at position 4.
    QCOMPARE(table->recordIndex(), 4); // between Aster and Bramble
    QCOMPARE(table->recordCount(), 9);

    table->deleteRecord();
    QCOMPARE(table->recordNumber(), 7); // the next in index order
    QCOMPARE(table->recordIndex(), 4);
    QCOMPARE(table->recordCount(), 8);
    // A number once given is never given again.
    table->insert();
    // A new record may be posted with no field set. It gets 10, although 9 was freed by the
    // deletion.
    table->post();
    QCOMPARE(table->recordNumber(), 10);

    table->emptyTable();
    QVERIFY(table->isEmpty());
    QCOMPARE(table->recordCount(), 0);
}

// Positions and counts come from the store, not from the steps the cursor has taken.
void TstTableBackends::countFollowsOtherWriters() {
    const auto table = openTable(*m_session);
    table->next();
    table->next();
    QCOMPARE(table->recordIndex(), 2);
    QCOMPARE(table->recordCount(), 8);
    // The cursor learns of another writer's change with its next read.
    rawExec(QStringLiteral("DELETE FROM \"Floratab\" WHERE \"Lbr\" = 1"));
    table->next();
    // The cursor went from record 3 to 4, yet the position stays 2: with record 1 gone, only 2 and
    // 3 lie before it.
    QCOMPARE(table->recordIndex(), 2);
    QCOMPARE(table->recordCount(), 7);
    rawExec(QStringLiteral("INSERT INTO \"Floratab\" (\"plant\") VALUES ('Zinnia'), ('Yarrow')"));
    table->prior();
    // Back on record 3, with only record 2 before it. The two new records sort behind, so they
    // raise the count from 7 to 9 but not the position.
    QCOMPARE(table->recordIndex(), 1);
    QCOMPARE(table->recordCount(), 9);
}

void TstTableBackends::pictureRoundTrip() {
    const auto table = openTable(*m_session);
    table->findKey(QStringLiteral("2"));
    table->edit();
    table->fieldByName(picture)->setImage(testImage());
    table->post();
    const QByteArray stored = table->fieldByName(picture)->asBytes();
    QVERIFY(!stored.isEmpty());

    const auto other = openTable(*m_otherSession);
    QVERIFY(other->findKey(QStringLiteral("2")));
    QCOMPARE(other->fieldByName(picture)->asBytes(), stored);
    QCOMPARE(other->fieldByName(picture)->image().size(), QSize(64, 48));
    // The post kept the thumbnail beside the picture.
    const QByteArray kept = other->keptThumbnail(picture);
    QVERIFY(!kept.isEmpty());
    QCOMPARE(QImage::fromData(kept).size(), QSize(64, 48));
    // Field names are matched without regard to letter case, and a thumbnail can be asked for by
    // record number without moving the cursor.
    QCOMPARE(other->thumbnail(2, QStringLiteral("plantpic")), kept);
    // A picture field without a picture gives an empty result, while a field that holds no
    // pictures at all raises.
    QVERIFY(other->thumbnail(3, picture).isEmpty());
    QVERIFY_THROWS_EXCEPTION(EngineError, other->thumbnail(2, plant));

    // A picture stored by another program gets its thumbnail made on first look, and kept.
    rawExec(QStringLiteral("UPDATE \"Floratab\" SET \"FlowerPic\" = (SELECT \"PlantPic\" FROM "
                           "\"Floratab\" WHERE \"Lbr\" = 2) WHERE \"Lbr\" = 4"));
    QVERIFY(other->findKey(QStringLiteral("4")));
    // keptThumbnail only reports what is stored, whereas thumbnail makes and stores a missing one.
    // This check must come first, or there would be nothing left to make.
    QVERIFY(other->keptThumbnail(QStringLiteral("FlowerPic")).isEmpty());
    // Both fields hold the same picture bytes, so the thumbnails must be equal too.
    QCOMPARE(other->thumbnail(QStringLiteral("FlowerPic")), kept);
    QCOMPARE(other->keptThumbnail(QStringLiteral("FlowerPic")), kept);

    // Clearing the picture or deleting the record takes the thumbnail away.
    table->edit();
    table->fieldByName(picture)->clear();
    table->post();
    QVERIFY(table->thumbnail(picture).isEmpty());
    QVERIFY(table->findKey(QStringLiteral("4")));
    table->deleteRecord();
    QVERIFY(table->thumbnail(4, QStringLiteral("FlowerPic")).isEmpty());
}

void TstTableBackends::twoUsersEditOneRecord_data() {
    QTest::addColumn<bool>("overwrite");
    QTest::addRow("overwrite their version") << true;
    QTest::addRow("discard and show theirs") << false;
}

// Both edits start from the same stored version of record 3. The first post replaces that version,
// so the second must be refused until its user chooses to overwrite or to discard.
void TstTableBackends::twoUsersEditOneRecord() {
    QFETCH(bool, overwrite);
    if (!onServer())
        QSKIP("A table file is written by one connection at a time; no version to check");
    const auto mine = openTable(*m_session);
    const auto theirs = openTable(*m_otherSession);
    QVERIFY(mine->findKey(QStringLiteral("3")));
    QVERIFY(theirs->findKey(QStringLiteral("3")));
    mine->edit();
    theirs->edit();
    theirs->fieldByName(plant)->setAsString(QStringLiteral("Theirs"));
    theirs->post();
    mine->fieldByName(plant)->setAsString(QStringLiteral("Mine"));
    QVERIFY_THROWS_EXCEPTION(RecordChangedError, mine->post());
    // The refused post leaves the edit open with the typed text intact, so either choice can still
    // follow.
    QCOMPARE(mine->state(), Table::State::Edit);
    QCOMPARE(mine->fieldByName(plant)->asString(), QStringLiteral("Mine"));

    if (overwrite) {
        // Overwrite stores this text despite the newer version, which is then lost.
        mine->post(PostMode::Overwrite);
        QCOMPARE(mine->state(), Table::State::Browse);
        theirs->refresh();
        QCOMPARE(theirs->fieldByName(plant)->asString(), QStringLiteral("Mine"));
        // Their next edit starts from the version now stored, so it posts.
        theirs->edit();
        theirs->fieldByName(plant)->setAsString(QStringLiteral("Again theirs"));
        theirs->post();
    } else {
        mine->cancelAndReload();
        QCOMPARE(mine->state(), Table::State::Browse);
        // Reloading keeps the cursor on the record and takes up the stored version, so the next
        // edit is checked against that one.
        QCOMPARE(mine->recordNumber(), 3);
        QCOMPARE(mine->fieldByName(plant)->asString(), QStringLiteral("Theirs"));
        // An edit from what is shown now posts.
        mine->edit();
        mine->fieldByName(plant)->setAsString(QStringLiteral("Mine"));
        mine->post();
        QCOMPARE(mine->fieldByName(plant)->asString(), QStringLiteral("Mine"));
    }
}

void TstTableBackends::editOfRecordDeletedByOtherUser() {
    const auto mine = openTable(*m_session);
    const auto theirs = openTable(*m_otherSession);
    QVERIFY(mine->findKey(QStringLiteral("3")));
    QVERIFY(theirs->findKey(QStringLiteral("3")));
    mine->edit();
    mine->fieldByName(plant)->setAsString(QStringLiteral("Mine"));
    // The deletion succeeds while the other table is in an edit, so on neither store may an open
    // edit lock the record or the file.
    theirs->deleteRecord();
    QVERIFY_THROWS_EXCEPTION(RecordDeletedError, mine->post());
    // Overwrite settles a changed record only; it must not bring a deleted one back.
    QVERIFY_THROWS_EXCEPTION(RecordDeletedError, mine->post(PostMode::Overwrite));
    QCOMPARE(mine->state(), Table::State::Edit);
    mine->cancelAndReload();
    QCOMPARE(mine->state(), Table::State::Browse);
    // Record 3 cannot be reloaded, so the cursor moves to the next in order.
    QCOMPARE(mine->recordNumber(), 4);
    // An edit of a record already gone says so at once.
    QVERIFY(theirs->findKey(QStringLiteral("4")));
    theirs->deleteRecord();
    QVERIFY_THROWS_EXCEPTION(RecordDeletedError, mine->edit());
}

void TstTableBackends::insertsFromTwoConnections() {
    const auto mine = openTable(*m_session);
    const auto theirs = openTable(*m_otherSession);
    // Two open inserts must not collide. Numbers are given in the order of the posts, not of the
    // inserts: this one begins first but posts second, so it gets 10 and the other 9.
    mine->insert();
    mine->fieldByName(plant)->setAsString(QStringLiteral("Mine"));
    theirs->insert();
    theirs->fieldByName(plant)->setAsString(QStringLiteral("Theirs"));
    theirs->post();
    mine->post();
    QCOMPARE(theirs->recordNumber(), 9);
    QCOMPARE(mine->recordNumber(), 10);
    QCOMPARE(mine->recordCount(), 10);
    // This table has not moved since its own post, yet it must count the record posted after it.
    QCOMPARE(theirs->recordCount(), 10);
}

// No GUI application is needed, since QImage, unlike QPixmap, works without one.
QTEST_GUILESS_MAIN(TstTableBackends)
#include "tst_tablebackends.moc"
