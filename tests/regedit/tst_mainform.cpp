/*
 * Tests the main window from its start through the browse for the configuration file to the tick
 * box that stores SaveConfig. Most tests write entries through a Fixture, let start() run
 * FormShow, then click and compare the fields, status line and dialogs with the registry file.
 * Several also compare the file's bytes before and after, to show that a start, a cancelled browse
 * or a failed write changes nothing. Two tests build the window directly, one to see that showing
 * it runs the same start, the other to read its button texts.
 */
#include "regeditfixture.h"

#include "platform/ui/errorreport.h"
#include "support/files.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using namespace florasta;
using namespace florasta::regedit;
using namespace florasta::regedit::testing;
using Icon = platform::Dialogs::Icon;
using support::fileBytes;

class tst_MainForm : public QObject {
    Q_OBJECT

private slots:
    // The title is set before any window exists; startsAsIfKeyMissing() expects it on the message.
    void initTestCase() { platform::setApplicationTitle(QStringLiteral("Dravell")); }

    void startsAsIfKeyMissing_data();
    void startsAsIfKeyMissing();
    void startShowsEntriesAndPreparesBrowsing();
    void invalidValueTypeFailsTheStart();
    void unusableFileShowsTheRealReason();
    void saveConfigAtStart_data();
    void saveConfigAtStart();
    void clickingSaveStoresTheState();
    void clickingSaveWithoutKeyReportsError();
    void configFileBrowse();
    void showingTheWindowRunsFormShow();
    void buttonsHaveDistinctAccessKeys();
};

// Three states of the registry that must look alike to the user: no file, a file without the
// engine key, and a file that holds the key but cannot be written.
void tst_MainForm::startsAsIfKeyMissing_data() {
    QTest::addColumn<QString>("setup");
    QTest::addRow("no registry file") << "none";
    QTest::addRow("other keys only") << "other";
    QTest::addRow("registry file read-only") << "readonly";
}

void tst_MainForm::startsAsIfKeyMissing() {
    QFETCH(QString, setup);
    Fixture f;
    if (setup == QLatin1String("other")) {
        f.put(QStringLiteral("SOFTWARE\\Borland\\BLW32"), QStringLiteral("BLAPIPATH"),
              QStringLiteral("/bde/"));
    } else if (setup == QLatin1String("readonly")) {
        f.put(EngineKey, QStringLiteral("DLLPATH"), QStringLiteral("/bde/"));
        // The key is in the file, so only the lost write permission can make the start treat it as
        // missing.
        QVERIFY(QFile::setPermissions(f.filePath(),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // File permissions do not hold root back. If the key still opens for writing, the state
        // this row needs cannot be produced, so the row is skipped.
        auto probe = f.fresh();
        if (probe.openKey(EngineKey, false))
            QSKIP(
                "the registry layer still opens a read-only file for this user (root); nothing to "
                "observe");
    }
    // Taken before the start and compared at the end, so neither the start nor the failed browse
    // may change the file or create one with content.
    const QByteArray before = fileBytes(f.filePath());

    TMainForm &form = f.start();
    // The order counts: the beep comes before the message.
    QCOMPARE(f.kinds(), QStringList({"beep", "message"}));
    QCOMPARE(f.dialogs.shown.last().text,
             QStringLiteral("(The registry program could not find existing registry entries for "
                            "BDE initialization."));
    QCOMPARE(f.dialogs.shown.last().title, QStringLiteral("Dravell"));
    QCOMPARE(form.CfgPath->text(), QStringLiteral("not yet defined"));
    QCOMPARE(form.DLLPath->text(), QStringLiteral("not yet defined"));
    QCOMPARE(form.statusText(), QStringLiteral("Registry opened"));
    QVERIFY(!form.chkSave->isChecked());

    // A later browse has no key to write into; the registry layer's own error reaches the user.
    f.dialogs.shown.clear();
    f.dialogs.files.enqueue(QStringLiteral("/opt/BDE/IDAPI32.CFG"));
    form.Button1Click();
    QCOMPARE(f.kinds(), QStringList({"openFile", "message"}));
    // With no path stored there is no directory to propose, so the dialog is given none.
    QCOMPARE(f.dialogs.shown.first().request.directory, QString());
    // This text ends after the value name. When the file is damaged, the reason follows a colon,
    // as unusableFileShowsTheRealReason() checks.
    QCOMPARE(f.dialogs.shown.last().text, QStringLiteral("Failed to set data for 'CONFIGFILE01'"));
    QCOMPARE(form.statusText(), QStringLiteral("Error setting configuration file path"));
    QCOMPARE(form.CfgPath->text(), QStringLiteral("not yet defined"));

    QCOMPARE(fileBytes(f.filePath()), before);
    // Gives the owner write access back after the read-only row. The result is ignored, as there
    // may be no file to change.
    QFile::setPermissions(f.filePath(), QFile::ReadOwner | QFile::WriteOwner);
}

void tst_MainForm::startShowsEntriesAndPreparesBrowsing() {
    Fixture f;
    // Mixed case shows the difference between the stored path and the lower-case text in the
    // field.
    f.put(EngineKey, QStringLiteral("CONFIGFILE01"), QStringLiteral("/Opt/BDE/IDAPI32.CFG"));
    f.put(EngineKey, QStringLiteral("DLLPATH"), QStringLiteral("/Opt/BDE/"));
    f.put(EngineKey, QStringLiteral("SaveConfig"), QStringLiteral("WIN31"));
    // With WIN31 stored, neither the start nor a cancelled browse has anything to write, so these
    // bytes must still match at the end.
    const QByteArray before = fileBytes(f.filePath());

    TMainForm &form = f.start();
    QVERIFY(f.dialogs.shown.isEmpty());
    QCOMPARE(form.CfgPath->text(), QStringLiteral("/opt/bde/idapi32.cfg"));
    QCOMPARE(form.DLLPath->text(), QStringLiteral("/opt/bde/"));
    QCOMPARE(form.statusText(), QStringLiteral("Registry opened"));
    QVERIFY(!form.chkSave->isChecked());

    QCOMPARE(form.CfgBrowse.title, QStringLiteral("Find BDE32 Configuration File"));
    QCOMPARE(form.CfgBrowse.fileName, QStringLiteral("Idpai32.cfg"));
    QCOMPARE(form.CfgBrowse.filter,
             QStringLiteral("BDE32 Configuration File (*.cfg)|*.CFG|All Files (*.*)|*.*"));
    // The dialogs accept names that do not exist. For the library this leaves room for the
    // window's own question about a missing file.
    QVERIFY(!form.CfgBrowse.mustExist);
    QCOMPARE(form.DLLBrowse.title, QStringLiteral("Find Borland Database Engine 32-Bit Core DLLs"));
    QCOMPARE(form.DLLBrowse.fileName, QStringLiteral("Idapi32.dll"));
    QCOMPARE(form.DLLBrowse.filter, QStringLiteral("BDE32 DLLs (*.dll)|*.DLL|All Files (*.*)|*.*"));
    QVERIFY(!form.DLLBrowse.mustExist);

    // Cancelling the browse writes nothing and leaves the status as it was; the dialog starts in
    // the directory as stored, since the lower-case text names another directory here.
    form.Button1Click();
    QCOMPARE(f.kinds(), QStringList({"openFile"}));
    // The directory is the stored configuration path up to its last separator:
    // "/Opt/BDE/IDAPI32.CFG" gives "/Opt/BDE/".
    QCOMPARE(f.dialogs.shown.first().request.directory, QStringLiteral("/Opt/BDE/"));
    QCOMPARE(form.statusText(), QStringLiteral("Registry opened"));
    QCOMPARE(fileBytes(f.filePath()), before);
}

// A number where text is expected ends the start early. DLLPATH holds valid text, yet both fields
// stay empty and do not show "not yet defined", which is kept for a missing key.
void tst_MainForm::invalidValueTypeFailsTheStart() {
    Fixture f;
    f.put(EngineKey, QStringLiteral("DLLPATH"), QStringLiteral("/bde/"));
    f.putDWord(EngineKey, QStringLiteral("CONFIGFILE01"), 7);

    TMainForm &form = f.start();
    QCOMPARE(form.statusText(),
             QStringLiteral("Open failed. Invalid data type for 'CONFIGFILE01'"));
    // The status line carries the same text as the message, after "Open failed. ".
    QCOMPARE(f.dialogs.messages(), QStringList({"Invalid data type for 'CONFIGFILE01'"}));
    QCOMPARE(f.dialogs.shown.last().icon, Icon::None);
    QCOMPARE(form.CfgPath->text(), QString());
    QCOMPARE(form.DLLPath->text(), QString());
}

// A damaged file is no missing key: the start names the file, the line and what is wrong, and
// the file is left as it is.
void tst_MainForm::unusableFileShowsTheRealReason() {
    Fixture f;
    const QByteArray damaged = "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Borland\\Database "
                               "Engine]\r\n\"DLLPATH\"=\"/bde/\"\r\nDLLPATH=/bde/\r\n";
    QFile file(f.filePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    // Closing writes out the buffered bytes. The object lives until the end of the test, so
    // without this the start could read an incomplete file.
    file.close();

    TMainForm &form = f.start();
    const QString reason =
        QStringLiteral(
            "The registry file %1 is not a valid registry file (line 4: a line must be a "
            "key in brackets, a value, a comment or blank)")
            .arg(f.filePath());
    // One message and no beep tell this case apart from a missing key.
    QCOMPARE(f.kinds(), QStringList({"message"}));
    QCOMPARE(f.dialogs.messages(), QStringList({reason}));
    QCOMPARE(form.statusText(), QStringLiteral("Open failed. ") + reason);

    // The writes that follow say why they fail too.
    f.dialogs.shown.clear();
    form.chkSave->click();
    QCOMPARE(f.dialogs.messages(),
             QStringList({QStringLiteral("Failed to set data for 'SaveConfig': the registry file "
                                         "%1 is not a valid registry file (line 4: a line must be "
                                         "a key in brackets, a value, a comment or blank)")
                              .arg(f.filePath())}));
    // The failed write must not replace the damaged file, whose contents the user may still want
    // to repair.
    QCOMPARE(fileBytes(f.filePath()), damaged);
}

// "present" tells an absent value from an empty one; "after" is compared only when the value was
// present.
void tst_MainForm::saveConfigAtStart_data() {
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("after");

    // The comparison ignores case, and a match is stored again in capitals.
    QTest::addRow("win32 is written back") << true << "win32" << true << "WIN32";
    QTest::addRow("WIN32") << true << "WIN32" << true << "WIN32";
    QTest::addRow("WIN31 untouched") << true << "WIN31" << false << "WIN31";
    // The whole text has to match; beginning with "win32" does not tick the box.
    QTest::addRow("other text untouched") << true << "win32 only" << false << "win32 only";
    QTest::addRow("empty text untouched") << true << "" << false << "";
    // An unticked box at the start must not cause WIN31 to be written.
    QTest::addRow("absent stays absent") << false << "" << false << "";
}

void tst_MainForm::saveConfigAtStart() {
    QFETCH(bool, present);
    QFETCH(QString, stored);
    QFETCH(bool, ticked);
    QFETCH(QString, after);

    Fixture f;
    // Makes the engine key exist in every row. Without it the absent row would take the path for a
    // missing key and show dialogs.
    f.put(EngineKey, QStringLiteral("DLLPATH"), QStringLiteral("/bde/"));
    if (present)
        f.put(EngineKey, QStringLiteral("SaveConfig"), stored);

    TMainForm &form = f.start();
    QCOMPARE(form.chkSave->isChecked(), ticked);
    QVERIFY(f.dialogs.shown.isEmpty());
    QCOMPARE(form.statusText(), QStringLiteral("Registry opened"));
    // get() returns Absent when there is no value, so a value created with empty text would fail
    // the last row.
    QCOMPARE(f.get(EngineKey, QStringLiteral("SaveConfig")), present ? after : Fixture::Absent);
}

void tst_MainForm::clickingSaveStoresTheState() {
    Fixture f;
    f.put(EngineKey, QStringLiteral("SaveConfig"), QStringLiteral("WIN31"));
    TMainForm &form = f.start();

    // The box starts unticked because WIN31 is stored. The first click ticks it and stores WIN32,
    // the second unticks it and stores WIN31.
    form.chkSave->click();
    QCOMPARE(f.get(EngineKey, QStringLiteral("SaveConfig")), QStringLiteral("WIN32"));
    form.chkSave->click();
    QCOMPARE(f.get(EngineKey, QStringLiteral("SaveConfig")), QStringLiteral("WIN31"));
    QVERIFY(f.dialogs.shown.isEmpty());
}

void tst_MainForm::clickingSaveWithoutKeyReportsError() {
    Fixture f;
    TMainForm &form = f.start();
    // Removes the beep and message of the start, leaving only what the click shows.
    f.dialogs.shown.clear();

    form.chkSave->click();
    QCOMPARE(f.kinds(), QStringList({"message"}));
    QCOMPARE(f.dialogs.shown.last().text, QStringLiteral("Failed to set data for 'SaveConfig'"));
    QCOMPARE(f.dialogs.shown.last().icon, Icon::Stop);
    // A failed write does not create the key as a side effect.
    QVERIFY(!f.fresh().keyExists(EngineKey));
}

void tst_MainForm::configFileBrowse() {
    Fixture f;
    // The two values name different directories, so the request for "C:\BDE\" below can only come
    // from this one. It also shows that a path with a drive and backslashes is cut after its last
    // backslash.
    f.put(EngineKey, QStringLiteral("CONFIGFILE01"), QStringLiteral("C:\\BDE\\IDAPI32.CFG"));
    f.put(EngineKey, QStringLiteral("DLLPATH"), QStringLiteral("/Opt/BDE/"));
    TMainForm &form = f.start();

    f.dialogs.files.enqueue(QStringLiteral("/Data/Engine/My.CFG"));
    form.Button1Click();
    QCOMPARE(f.kinds(), QStringList({"openFile"}));
    QCOMPARE(f.dialogs.shown.first().request.directory, QStringLiteral("C:\\BDE\\"));
    QCOMPARE(f.get(EngineKey, QStringLiteral("CONFIGFILE01")),
             QStringLiteral("/Data/Engine/My.CFG"));
    QCOMPARE(f.get(EngineKey, QStringLiteral("DLLPATH")), QStringLiteral("/Opt/BDE/"));
    QCOMPARE(form.CfgPath->text(), QStringLiteral("/data/engine/my.cfg"));
    QCOMPARE(form.statusText(), QStringLiteral("Configuration file path set"));

    // The next browse starts where the last choice was made.
    form.Button1Click();
    // No file is queued this time, so the browse is cancelled and serves only to reveal its
    // starting directory. That keeps the capitals of the choice, although the field shows
    // "/data/engine/my.cfg".
    QCOMPARE(f.dialogs.shown.last().request.directory, QStringLiteral("/Data/Engine/"));
}

// Avoids start(), which calls FormShow itself; here show() alone has to bring it about. The status
// "Status" beforehand proves that construction does not do this work.
void tst_MainForm::showingTheWindowRunsFormShow() {
    Fixture f;
    f.put(EngineKey, QStringLiteral("DLLPATH"), QStringLiteral("/bde/"));
    TMainForm form;
    QCOMPARE(form.statusText(), QStringLiteral("Status"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.statusText(), QStringLiteral("Registry opened"));
    QCOMPARE(form.DLLPath->text(), QStringLiteral("/bde/"));
    QCOMPARE(form.size(), QSize(416, 157));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(form.Button1->focusPolicy() & Qt::TabFocus);
    QVERIFY(form.chkSave->focusPolicy() & Qt::TabFocus);
    // Meaningful only once the window is shown, since a child of a hidden window is never visible.
    QVERIFY(!form.chkAutoCreate->isVisible());
}

void tst_MainForm::buttonsHaveDistinctAccessKeys() {
    TMainForm form;
    const QKeySequence first = QKeySequence::mnemonic(form.Button1->text());
    const QKeySequence second = QKeySequence::mnemonic(form.Button2->text());
    // QKeySequence::mnemonic() returns an empty sequence for a text without an access key. If only
    // one button lacked its key, the two would still differ, so both are checked before the
    // comparison.
    QVERIFY(!first.isEmpty());
    QVERIFY(!second.isEmpty());
    QCOMPARE_NE(first, second);
}

// Supplies the application object too, without which no widget can be constructed.
QTEST_MAIN(tst_MainForm)
#include "tst_mainform.moc"
