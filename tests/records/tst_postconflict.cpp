// Two users of a shared atlas: when a post meets the other user's newer version or finds the
// record gone, the question's answer decides what is kept, and keeping on editing loses nothing.
#include "dbwidgets/postconflict.h"
#include "engine/field.h"
#include "engine/server/pgconnection.h"
#include "engine/session.h"
#include "engine/table.h"
#include "records/pendingedit.h"
#include "support/scripteddialogs.h"
#include "support/testserver.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace florasta;
using engine::Session;
using engine::Table;

class tst_PostConflict : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void changedByTheOther_data();
    void changedByTheOther();
    void deletedByTheOther_data();
    void deletedByTheOther();
    void editOfRecordTheOtherDeleted();

private:
    std::unique_ptr<Table> open(Session &session);
    // Answers the next modal window by clicking its button `objectName`; records the window's
    // name.
    void answerWith(const QString &objectName);
    QString stored();

    QTemporaryDir m_dir;
    QString m_atlas;
    std::unique_ptr<Session> m_mine;
    std::unique_ptr<Session> m_theirs;
    platform::ScriptedDialogs m_dialogs;
    QString m_shownBox;
};

void tst_PostConflict::init() {
    m_atlas = support::freshServerAtlas(QStringLiteral("florasta_postconflict"));
    engine::pg::PgConnection::open(m_atlas)->exec(
        QStringLiteral("INSERT INTO \"Floratab\" (\"plant\") VALUES ('Clover'), ('Heather')"));
    m_mine = std::make_unique<Session>(m_dir.filePath(QStringLiteral("engine.cfg")));
    m_theirs = std::make_unique<Session>(m_dir.filePath(QStringLiteral("engine.cfg")));
    m_shownBox.clear();
}

void tst_PostConflict::cleanup() {
    m_mine.reset();
    m_theirs.reset();
}

std::unique_ptr<Table> tst_PostConflict::open(Session &session) {
    auto table = std::make_unique<Table>(session);
    table->setDatabaseName(m_atlas);
    table->setTableName(QStringLiteral("Floratab"));
    table->open();
    return table;
}

void tst_PostConflict::answerWith(const QString &objectName) {
    m_dialogs.modal = [this, objectName](QDialog *dialog) {
        m_shownBox = dialog->objectName();
        auto *button = dialog->findChild<QPushButton *>(objectName);
        if (!button)
            qFatal("no button %s", qPrintable(objectName));
        // The choice that keeps both versions must be the one Enter and Escape press.
        auto *box = qobject_cast<QMessageBox *>(dialog);
        if (box->defaultButton()->objectName() != QLatin1String("KeepEditing") ||
            box->escapeButton()->objectName() != QLatin1String("KeepEditing"))
            qFatal("Enter or Escape would lose a version");
        button->click();
        return 0;
    };
}

QString tst_PostConflict::stored() {
    return engine::pg::PgConnection::open(m_atlas)
        ->exec(QStringLiteral("SELECT \"plant\" FROM \"Floratab\" WHERE \"Lbr\" = 1"))
        .text(0, 0);
}

void tst_PostConflict::changedByTheOther_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("settled");
    QTest::addColumn<QString>("shown");  // what my table shows afterwards
    QTest::addColumn<QString>("stored"); // what the server holds afterwards

    QTest::newRow("their version") << "ShowTheirVersion" << true << "Red clover"
                                   << "Red clover";
    QTest::newRow("overwrite") << "OverwriteWithMine" << true << "White clover"
                               << "White clover";
    QTest::newRow("keep editing") << "KeepEditing" << false << "White clover"
                                  << "Red clover";
}

void tst_PostConflict::changedByTheOther() {
    QFETCH(QString, answer);
    QFETCH(bool, settled);
    QFETCH(QString, shown);
    QFETCH(QString, stored);

    const auto mine = open(*m_mine);
    mine->edit();
    mine->fieldByName(QStringLiteral("plant"))->setAsString(QStringLiteral("White clover"));

    const auto theirs = open(*m_theirs);
    theirs->edit();
    theirs->fieldByName(QStringLiteral("plant"))->setAsString(QStringLiteral("Red clover"));
    theirs->post();

    answerWith(answer);
    QCOMPARE(records::settlePendingEdit(*mine, nullptr), settled);
    QCOMPARE(m_shownBox, QStringLiteral("RecordChangedBox"));
    QCOMPARE(mine->isEditing(), !settled);
    QCOMPARE(mine->fieldByName(QStringLiteral("plant"))->asString(), shown);
    QCOMPARE(this->stored(), stored);
}

void tst_PostConflict::deletedByTheOther_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("settled");
    QTest::addColumn<QString>("shown");

    // Their deletion stands; my table moves on to the record after it.
    QTest::newRow("drop") << "DropMyChanges" << true << "Heather";
    QTest::newRow("keep editing") << "KeepEditing" << false << "White clover";
}

void tst_PostConflict::deletedByTheOther() {
    QFETCH(QString, answer);
    QFETCH(bool, settled);
    QFETCH(QString, shown);

    const auto mine = open(*m_mine);
    mine->edit();
    mine->fieldByName(QStringLiteral("plant"))->setAsString(QStringLiteral("White clover"));
    open(*m_theirs)->deleteRecord();

    answerWith(answer);
    QCOMPARE(records::settlePendingEdit(*mine, nullptr), settled);
    QCOMPARE(m_shownBox, QStringLiteral("RecordDeletedBox"));
    QCOMPARE(mine->isEditing(), !settled);
    QCOMPARE(mine->fieldByName(QStringLiteral("plant"))->asString(), shown);
}

// Edit on a record the other user has deleted meanwhile: there are no changes to save or drop,
// so no question, only the news, and my table moves on to the record after it.
void tst_PostConflict::editOfRecordTheOtherDeleted() {
    const auto mine = open(*m_mine);
    open(*m_theirs)->deleteRecord();
    QVERIFY(dbwidgets::settlingConflicts(*mine, nullptr, [&] { mine->edit(); }));
    QCOMPARE(m_dialogs.messages(),
             QStringList{QStringLiteral("Another user deleted this record.")});
    QVERIFY(!mine->isEditing());
    QCOMPARE(mine->fieldByName(QStringLiteral("plant"))->asString(), QStringLiteral("Heather"));
}

QTEST_MAIN(tst_PostConflict)
#include "tst_postconflict.moc"
