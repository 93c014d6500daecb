// The shared atlas dialog: it closes only on an address that works, says why one does not, and
// every control can be reached and named by a screen reader.
#include "shell/tsharedatlasdlg.h"

#include "platform/error.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using florasta::app::ServerAddress;
using florasta::shell::TSharedAtlasDlg;

// The dialog takes its connection trial as a function, so these tests pass in lambdas that return
// a record count or throw, and need no server.
class tst_SharedAtlasDlg : public QObject {
    Q_OBJECT

private slots:
    void everyControlIsNamed();
    void aKnownAliasFillsTheFields();
    void connectTriesTheAddressFirst_data();
    void connectTriesTheAddressFirst();
};

namespace {

// Stops the whole test program when the child is missing or is not a W, so callers can use the
// result without a null check.
template <typename W> W *child(QObject &parent, const char *name) {
    W *widget = parent.findChild<W *>(QLatin1String(name));
    if (!widget)
        qFatal("no %s", name);
    return widget;
}

// The two entries differ in every field, so a value left over from the first shows up once the
// second is chosen.
const QList<ServerAddress> Known{{QStringLiteral("Club"), QStringLiteral("/run/club"), 5433,
                                  QStringLiteral("atlas"), QStringLiteral("ann")},
                                 {QStringLiteral("Lab"), QStringLiteral("lab.example"), 5432,
                                  QStringLiteral("pollen"), QStringLiteral("bo")}};

} // namespace

void tst_SharedAtlasDlg::everyControlIsNamed() {
    TSharedAtlasDlg dialog({}, [](const ServerAddress &) { return qint64(0); });
    for (const char *name : {"NameBox", "HostEdit", "PortEdit", "DatabaseEdit", "UserEdit",
                             "TestBtn", "ConnectBtn", "CancelBtn"}) {
        auto *widget = child<QWidget>(dialog, name);
        QVERIFY2(!widget->accessibleName().isEmpty(), name);
        // An ampersand marks a shortcut key in a button's text and does not belong in a spoken
        // name.
        QVERIFY2(!widget->accessibleName().contains(u'&'), name);
        QVERIFY2(widget->focusPolicy() & Qt::TabFocus, name);
    }
    // Enter in a field connects; it must never run the trial alone or cancel.
    QVERIFY(child<QPushButton>(dialog, "ConnectBtn")->isDefault());
    // Push buttons in a dialog are auto-default unless told otherwise, and such a button takes
    // over Enter while it has the focus.
    QVERIFY(!child<QPushButton>(dialog, "TestBtn")->autoDefault());
}

void tst_SharedAtlasDlg::aKnownAliasFillsTheFields() {
    TSharedAtlasDlg dialog(Known, [](const ServerAddress &) { return qint64(0); });
    // The first known alias is filled in without any choice being made.
    QCOMPARE(child<QComboBox>(dialog, "NameBox")->currentText(), QStringLiteral("Club"));
    QCOMPARE(child<QLineEdit>(dialog, "HostEdit")->text(), QStringLiteral("/run/club"));
    QCOMPARE(child<QSpinBox>(dialog, "PortEdit")->value(), 5433);

    auto *names = child<QComboBox>(dialog, "NameBox");
    names->setCurrentIndex(1);
    // Qt sends textActivated when a user picks an entry, not for setCurrentIndex(), so the test
    // has to emit it for the fields to follow.
    emit names->textActivated(names->currentText());
    const ServerAddress address = dialog.address();
    QCOMPARE(address.name, QStringLiteral("Lab"));
    QCOMPARE(address.host, QStringLiteral("lab.example"));
    QCOMPARE(address.port, 5432);
    QCOMPARE(address.database, QStringLiteral("pollen"));
    QCOMPARE(address.user, QStringLiteral("bo"));
}

// In the last two rows the trial must not run at all: an empty name, or a database of two spaces,
// is turned down by the dialog itself.
void tst_SharedAtlasDlg::connectTriesTheAddressFirst_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("failure"); // what the trial raises; empty: 12 records
    QTest::addColumn<bool>("tried");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("said");

    QTest::newRow("works") << "Club"
                           << "atlas"
                           << "" << true << true << "12 records";
    QTest::newRow("refused") << "Club"
                             << "atlas"
                             << "connection refused" << true << false << "connection refused";
    QTest::newRow("no name") << ""
                             << "atlas"
                             << "" << false << false << "name";
    QTest::newRow("no database") << "Club"
                                 << "  "
                                 << "" << false << false << "database";
}

// An accepted address needs a trial that returns. In the "refused" row the trial runs and throws,
// so the dialog stays unaccepted and its result repeats the error text.
void tst_SharedAtlasDlg::connectTriesTheAddressFirst() {
    QFETCH(QString, name);
    QFETCH(QString, database);
    QFETCH(QString, failure);
    QFETCH(bool, tried);
    QFETCH(bool, accepted);
    QFETCH(QString, said);

    bool asked = false;
    TSharedAtlasDlg dialog({}, [&](const ServerAddress &address) {
        asked = true;
        // The dialog has to pass the database name on without surrounding blanks; otherwise this
        // error replaces the expected outcome.
        if (address.database != database.trimmed())
            throw florasta::Error(QStringLiteral("wrong database"));
        if (!failure.isEmpty())
            throw florasta::Error(failure);
        return qint64(12);
    });
    child<QComboBox>(dialog, "NameBox")->setEditText(name);
    child<QLineEdit>(dialog, "DatabaseEdit")->setText(database);
    bool done = false;
    connect(&dialog, &QDialog::accepted, this, [&] { done = true; });
    child<QPushButton>(dialog, "ConnectBtn")->click();

    QCOMPARE(asked, tried);
    QCOMPARE(done, accepted);
    // Compared without regard to case, so "name" is also found at the start of a sentence.
    QVERIFY2(dialog.result().contains(said, Qt::CaseInsensitive), qPrintable(dialog.result()));
}

QTEST_MAIN(tst_SharedAtlasDlg)
#include "tst_sharedatlasdlg.moc"
