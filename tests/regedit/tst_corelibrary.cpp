/*
 * Tests how choosing a new core library directory moves the stored engine path and the language
 * libraries with it. Each test fills a registry of its own, starts the window, queues the file and
 * any answers the scripted dialogs are to give, and only then calls Button2Click, which has
 * finished when it returns. The outcome is compared in three places: the registry file read
 * afresh, the dialogs shown, and the window's field and status line. Setup must come before
 * start(), because the window reads the stored paths there.
 */
#include "filereplacements.h"
#include "regeditfixture.h"

#include "platform/ui/errorreport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>

using namespace florasta;
using namespace florasta::regedit;
using namespace florasta::regedit::testing;
using Button = platform::Dialogs::Button;
using Icon = platform::Dialogs::Icon;

namespace {

const QString OldDirectory = QStringLiteral("/Old/BDE/");

// An engine key pointing at OldDirectory, and a core library file in a new directory of the
// fixture's own, whose path (with its trailing "/") is returned.
QString prepare(Fixture &f) {
    // This value must survive a browse for the library; browse() checks it at the end.
    f.put(EngineKey, QStringLiteral("CONFIGFILE01"), QStringLiteral("/Old/BDE/IDAPI32.CFG"));
    f.put(EngineKey, QStringLiteral("DLLPATH"), OldDirectory);
    // The space and the capitals are deliberate test data: a path cut at a space or stored in
    // lower case would fail the comparisons.
    const QString directory = f.dir.path() + QStringLiteral("/New BDE/");
    QDir().mkpath(directory);
    // An empty file is enough, since only its existence decides whether the window asks before
    // setting the path. Opening creates it and the destructor closes it on return.
    QFile library(directory + QStringLiteral("IDAPI32.DLL"));
    library.open(QIODevice::WriteOnly);
    return directory;
}

} // namespace

class tst_CoreLibrary : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { platform::setApplicationTitle(QStringLiteral("Dravell")); }

    // Qt Test runs each private slot as a test and pairs it with the slot of the same name plus
    // "_data", calling it once for each row.
    void browse_data();
    void browse();
    void languageLibraries_data();
    void languageLibraries();
    void languageLibrariesMoveInOneWrite();
    void libraryOfAnotherType();
    void missingLanguageKey();
    void missingEngineKey();
};

void tst_CoreLibrary::browse_data() {
    QTest::addColumn<QString>("fileName"); // in the new directory; empty: the user cancels
    QTest::addColumn<QList<Button>>("answers");
    // "asked" is whether the question about a missing file appears; "set" is whether DLLPATH ends
    // up as the new directory.
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("set");

    QTest::addRow("existing file") << "IDAPI32.DLL" << QList<Button>() << false << true;
    // The question goes by the chosen file: prepare() creates no Other.dll, so choosing that name
    // brings it up.
    QTest::addRow("missing file, Yes") << "Other.dll" << QList<Button>{Button::Yes} << true << true;
    QTest::addRow("missing file, No") << "Other.dll" << QList<Button>{Button::No} << true << false;
    QTest::addRow("cancelled") << "" << QList<Button>() << false << false;
}

void tst_CoreLibrary::browse() {
    QFETCH(QString, fileName);
    QFETCH(QList<Button>, answers);
    QFETCH(bool, asked);
    QFETCH(bool, set);

    Fixture f;
    const QString directory = prepare(f);
    // The key may be empty but must exist, or even a successful choice would end in the error that
    // missingLanguageKey() expects.
    f.makeKey(LanguageKey);
    TMainForm &form = f.start();

    // With no file queued, the scripted open dialog acts as if the user had cancelled.
    if (!fileName.isEmpty())
        f.dialogs.files.enqueue(directory + fileName);
    for (Button answer : answers)
        f.dialogs.answers.enqueue(answer);
    form.Button2Click();

    QCOMPARE(f.dialogs.shown.first().kind, QStringLiteral("openFile"));
    QCOMPARE(f.dialogs.shown.first().request.directory, OldDirectory);
    QCOMPARE(f.kinds().contains(QStringLiteral("ask")), asked);
    if (asked) {
        QCOMPARE(f.dialogs.shown.last().text,
                 QStringLiteral("IDAPI32.DLL does not exist in path: %1.  Do you want to set the "
                                "DLL path anyways")
                     .arg(directory));
    }
    QVERIFY(f.dialogs.messages().isEmpty());
    // The registry keeps the directory as chosen while the field shows it in lower case:
    // "/Old/BDE/" is stored, "/old/bde/" displayed.
    QCOMPARE(f.get(EngineKey, QStringLiteral("DLLPATH")), set ? directory : OldDirectory);
    QCOMPARE(form.DLLPath->text(), (set ? directory : OldDirectory).toLower());
    QCOMPARE(form.statusText(),
             set ? QStringLiteral("BDE core DLL path set") : QStringLiteral("Registry opened"));
    QCOMPARE(f.get(EngineKey, QStringLiteral("CONFIGFILE01")),
             QStringLiteral("/Old/BDE/IDAPI32.CFG"));
    // No override cursor may stay behind, whether the path was set, declined or cancelled.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void tst_CoreLibrary::languageLibraries_data() {
    // "name=value" pairs, before and after the new directory "<new>" is chosen.
    QTest::addColumn<QStringList>("before");
    // "<new>" stands in the rows because the temporary directory is known only at run time; the
    // test replaces it before comparing.
    QTest::addColumn<QStringList>("after");

    QTest::addRow("path and one library")
        << QStringList{"BLAPIPATH=C:\\BDE\\", "USA=C:\\BDE\\usa.bll"}
        << QStringList{"BLAPIPATH=<new>", "USA=<new>usa.bll"};
    // Only the file name of a library survives: "/old/lang/dbcs.bll", "D:nordic.bll" with no slash
    // after the drive, and "bare.bll" with no directory all end up directly under the new one.
    // BLAPIPATH gets the directory alone, although it is stored in lower case and is not the first
    // value.
    QTest::addRow("path named in lower case, libraries in other forms")
        << QStringList{"DBCS=/old/lang/dbcs.bll", "blapipath=/old/lang/", "NORDIC=D:nordic.bll",
                       "BARE=bare.bll"}
        << QStringList{"DBCS=<new>dbcs.bll", "BLAPIPATH=<new>", "NORDIC=<new>nordic.bll",
                       "BARE=<new>bare.bll"};
    // An empty key stays empty; BLAPIPATH is not added to it.
    QTest::addRow("no values") << QStringList() << QStringList();
}

void tst_CoreLibrary::languageLibraries() {
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);

    Fixture f;
    const QString directory = prepare(f);
    f.makeKey(LanguageKey);
    // The name is the part before the first "=", the value everything after it.
    for (const QString &pair : before)
        f.put(LanguageKey, pair.section(u'=', 0, 0), pair.section(u'=', 1));
    TMainForm &form = f.start();

    f.dialogs.files.enqueue(directory + QStringLiteral("IDAPI32.DLL"));
    form.Button2Click();

    QVERIFY(f.dialogs.messages().isEmpty());
    QCOMPARE(f.get(EngineKey, QStringLiteral("DLLPATH")), directory);
    QCOMPARE(form.statusText(), QStringLiteral("BDE core DLL path set"));
    auto reg = f.fresh();
    QVERIFY(reg.openKey(LanguageKey, false));
    // The count catches an extra value, such as a new BLAPIPATH written beside the old
    // "blapipath".
    QCOMPARE(reg.valueNames().size(), after.size());
    for (const QString &pair : after) {
        const QString expected = pair.section(u'=', 1).replace(QStringLiteral("<new>"), directory);
        QCOMPARE(reg.readString(pair.section(u'=', 0, 0)), expected);
    }
}

// Another program reading the registry never sees half of the libraries moved.
void tst_CoreLibrary::languageLibrariesMoveInOneWrite() {
    Fixture f;
    const QString directory = prepare(f);
    // With the four libraries below, the key holds five values, so writing them singly would give
    // six replacements including DLLPATH, not two.
    f.put(LanguageKey, QStringLiteral("BLAPIPATH"), OldDirectory);
    for (const char *name : {"USA", "NORDIC", "DBCS", "ASCII"})
        f.put(LanguageKey, QLatin1String(name), OldDirectory + QLatin1String(name) + ".bll");
    TMainForm &form = f.start();

    // Created after the setup and start(), so that only the replacements made by the click are
    // counted.
    FileReplacements writes(f.filePath());
    f.dialogs.files.enqueue(directory + QStringLiteral("IDAPI32.DLL"));
    form.Button2Click();

    QCOMPARE(f.get(LanguageKey, QStringLiteral("BLAPIPATH")), directory);
    QCOMPARE(f.get(LanguageKey, QStringLiteral("ASCII")), directory + QStringLiteral("ASCII.bll"));
    QCOMPARE(writes.take(), 2); // DLLPATH, then every language library at once
    QCOMPARE(form.statusText(), QStringLiteral("BDE core DLL path set"));
}

void tst_CoreLibrary::libraryOfAnotherType() {
    Fixture f;
    const QString directory = prepare(f);
    f.put(LanguageKey, QStringLiteral("FIRST"), QStringLiteral("/old/first.bll"));
    // The number sits between two texts on purpose: FIRST is moved before the failure and LAST is
    // never reached, so the order of these three writes matters.
    f.putDWord(LanguageKey, QStringLiteral("NUMBER"), 3);
    f.put(LanguageKey, QStringLiteral("LAST"), QStringLiteral("/old/last.bll"));
    TMainForm &form = f.start();

    f.dialogs.files.enqueue(directory + QStringLiteral("IDAPI32.DLL"));
    form.Button2Click();

    // Values rewritten before the failure keep their new text; the core path is still shown.
    QCOMPARE(f.dialogs.messages(), QStringList({"Invalid data type for 'NUMBER'"}));
    QCOMPARE(f.dialogs.shown.last().icon, Icon::None);
    QCOMPARE(f.get(LanguageKey, QStringLiteral("FIRST")), directory + QStringLiteral("first.bll"));
    QCOMPARE(f.get(LanguageKey, QStringLiteral("LAST")), QStringLiteral("/old/last.bll"));
    QCOMPARE(f.get(EngineKey, QStringLiteral("DLLPATH")), directory);
    QCOMPARE(form.DLLPath->text(), directory.toLower());
    // The failure in the libraries is reported by a message only; the status still tells of
    // success, because DLLPATH was stored.
    QCOMPARE(form.statusText(), QStringLiteral("BDE core DLL path set"));
}

void tst_CoreLibrary::missingLanguageKey() {
    Fixture f;
    const QString directory = prepare(f);
    TMainForm &form = f.start();

    f.dialogs.files.enqueue(directory + QStringLiteral("IDAPI32.DLL"));
    form.Button2Click();

    // DLLPATH is written before the language key is opened, and it is not taken back when that
    // fails. The field, though, keeps the old directory.
    QCOMPARE(f.get(EngineKey, QStringLiteral("DLLPATH")), directory);
    // The missing key is reported, not created.
    QVERIFY(!f.fresh().keyExists(LanguageKey));
    QCOMPARE(f.dialogs.messages(),
             QStringList({"Could not open registry entry: SOFTWARE\\Borland\\BLW32."}));
    QCOMPARE(f.dialogs.shown.last().icon, Icon::Stop);
    QCOMPARE(form.statusText(), QStringLiteral("Error setting BDE Core DLL path"));
    QCOMPARE(form.DLLPath->text(), OldDirectory.toLower());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// prepare() is not used here because it would create the engine key.
void tst_CoreLibrary::missingEngineKey() {
    Fixture f;
    f.put(LanguageKey, QStringLiteral("BLAPIPATH"), OldDirectory);
    TMainForm &form = f.start();
    // Drops what the start showed about the missing key, so that the messages below come from the
    // click.
    f.dialogs.shown.clear();
    // The test program itself serves as a file sure to exist, so no question comes up that would
    // need a queued answer.
    const QString library = QCoreApplication::applicationFilePath();

    f.dialogs.files.enqueue(library);
    form.Button2Click();
    QCOMPARE(f.dialogs.messages(),
             QStringList({"Could not open registry entry: SOFTWARE\\Borland\\Database Engine."}));
    QCOMPARE(f.dialogs.shown.last().icon, Icon::Stop);
    QCOMPARE(form.statusText(), QStringLiteral("Error setting BDE Core DLL path"));
    QVERIFY(!f.fresh().keyExists(EngineKey));
    // The failure on the engine key comes first, so the language libraries are left alone.
    QCOMPARE(f.get(LanguageKey, QStringLiteral("BLAPIPATH")), OldDirectory);

    // Called on its own, the routine leaves its error to the caller.
    QVERIFY_THROWS_EXCEPTION(platform::RegistryError, form.SetCoreDllPath(QStringLiteral("/x/")));
}

// The macro supplies main() with the application object that widgets need. The moc output is
// included below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_CoreLibrary)
#include "tst_corelibrary.moc"
