/*
 * Checks how a program start picks its language from the stored settings, the language files
 * beside the program and the system's country code. A Fixture gives each start a program directory
 * and a registry directory of its own; a test first puts files and values there, then calls
 * start(), then reads the values back. Storing and reading swap the "<dir>" placeholder for the
 * real directory and back, so rows can state paths without knowing the temporary one. The table
 * passed to start() begins as the built-in one and is expected to change only when a language file
 * is loaded.
 */
#include "lang/languagetable.h"
#include "lang/startuplanguage.h"
#include "lang/tlanguage.h"
#include "platform/settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace florasta::lang;
using florasta::platform::SettingsStore;

namespace {

// Stands for a value the store does not hold, before or after the start-up.
const QString Absent = QStringLiteral("<absent>");
// Stands for the program directory in stored and expected "LangFile" values.
const QString Dir = QStringLiteral("<dir>");

// A program directory and a registry of its own for one start.
struct Fixture {
    // Must stay the first member: the two initialisers below call temp.path(), and members are
    // initialised in the order of their declaration.
    QTemporaryDir temp;
    // The trailing slash is part of the value, because file names are appended to it directly:
    // "<dir>Wlang32.45" has to become a full path.
    QString programDir = temp.path() + "/program/";
    QString registryDir = temp.path() + "/registry";

    Fixture() {
        QDir().mkpath(programDir);
        QDir().mkpath(registryDir);
    }

    // Row 0 of each file names it, so the test can tell which one was loaded.
    void addLanguageFile(const QString &fileName) const {
        QFile file(programDir + fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(("Language " + fileName + "\r\nFile\r\n").toLatin1());
    }

    // For Absent nothing is written, so the setting is really missing and not just empty. The
    // value is copied first because replace() changes its string in place.
    void store(const QString &name, const QString &value) const {
        if (value == Absent)
            return;
        SettingsStore settings(registryDir);
        QVERIFY(settings.open());
        settings.writeText(name, QString(value).replace(Dir, programDir));
    }

    // The reverse of store(): a missing setting comes back as Absent and the program directory is
    // folded into "<dir>" again, so the result can be compared with a row's expectation as it is.
    QString stored(const QString &name) const {
        SettingsStore settings(registryDir);
        settings.open();
        return settings.readText(name, Absent).replace(programDir, Dir);
    }

    StartupLanguage start(const QString &systemCode, LanguageTable &table) const {
        SettingsStore settings(registryDir);
        // The result of open() is not checked, so that a start can also run over a registry file
        // that cannot be read, as unwritableSettingsLoadNothing() needs.
        settings.open();
        return chooseStartupLanguage(settings, programDir, systemCode, table);
    }
};

} // namespace

class tst_StartupLanguage : public QObject {
    Q_OBJECT

private slots:
    void choosesLanguage_data();
    void choosesLanguage();
    void secondStartAfterMissingFileStaysQuiet();
    void unwritableSettingsLoadNothing();
    void probeFindsProgramAndCountry();
};

void tst_StartupLanguage::choosesLanguage_data() {
    QTest::addColumn<QString>("country");  // stored before the start
    QTest::addColumn<QString>("langFile"); // stored before the start
    QTest::addColumn<QString>("systemCode");
    QTest::addColumn<QStringList>("files"); // beside the program
    QTest::addColumn<QString>("countryCode");
    QTest::addColumn<QString>("row0"); // of the table afterwards
    QTest::addColumn<QString>("countryAfter");
    QTest::addColumn<QString>("langFileAfter");
    QTest::addColumn<QString>("message");

    const QString builtin = QStringLiteral("English");
    const QStringList none;
    const QStringList both{"Wlang32.44", "Wlang32.45"};

    QTest::addRow("empty store, no files")
        << Absent << Absent << "45" << none << "45" << builtin << Absent << Absent << QString();
    // Only the first three characters of a country code count: "3589" gives "358".
    QTest::addRow("empty store, system code cut to three")
        << Absent << Absent << "3589" << none << "358" << builtin << Absent << Absent << QString();
    QTest::addRow("first start picks the system language")
        << Absent << Absent << "45" << both << "45"
        << "Language Wlang32.45"
        << "45" << Dir + "Wlang32.45" << QString();
    // A language file exists, but not the one for code 1. The path ending in Wlang32.1 is
    // remembered all the same, while the table stays built in and no country is stored.
    QTest::addRow("first start, no file for the system language")
        << Absent << Absent << "1" << QStringList{"Wlang32.44"} << "1" << builtin << Absent
        << Dir + "Wlang32.1" << QString();
    // Wlang32.txt is enough for the path to be remembered, unlike the rows without files, yet it
    // is not loaded as a language.
    QTest::addRow("first start, only a non-language file")
        << Absent << Absent << "45" << QStringList{"Wlang32.txt"} << "45" << builtin << Absent
        << Dir + "Wlang32.45" << QString();
    QTest::addRow("stored country cut to three")
        << "4567" << Absent << "45" << none << "456" << builtin << "4567" << Absent << QString();
    // The shortened code selects the file: "4567" becomes "456", so Wlang32.456 is taken although
    // the system's Wlang32.45 is there too. The stored country is then rewritten as "456".
    QTest::addRow("stored country names the first file")
        << "4567" << Absent << "45" << QStringList{"Wlang32.456", "Wlang32.45"} << "456"
        << "Language Wlang32.456"
        << "456" << Dir + "Wlang32.456" << QString();
    // A stored country of 0 leaves the choice to the system code. "044" keeps its zero as long as
    // nothing is loaded; in the next row it becomes "44" to match Wlang32.44.
    QTest::addRow("country 0, leading zero kept without files")
        << "0" << Absent << "044" << none << "044" << builtin << "0" << Absent << QString();
    QTest::addRow("country 0, leading zero dropped once loaded")
        << "0" << Absent << "044" << both << "44"
        << "Language Wlang32.44"
        << "44" << Dir + "Wlang32.44" << QString();
    QTest::addRow("country not a number")
        << "Danish" << Absent << "45" << none << "45" << builtin << "Danish" << Absent << QString();
    QTest::addRow("country not a number, first start") << "Danish" << Absent << "45" << both << "45"
                                                       << "Language Wlang32.45"
                                                       << "45" << Dir + "Wlang32.45" << QString();
    QTest::addRow("stored \"Error\" is a first start") << Absent << "Error"
                                                       << "45" << both << "45"
                                                       << "Language Wlang32.45"
                                                       << "45" << Dir + "Wlang32.45" << QString();
    // A stored file that exists decides alone: Wlang32.45 is loaded although the country is 49 and
    // the system says 44, and neither setting changes.
    QTest::addRow("stored file is loaded, country kept") << "49" << Dir + "Wlang32.45"
                                                         << "44" << both << "49"
                                                         << "Language Wlang32.45"
                                                         << "49" << Dir + "Wlang32.45" << QString();
    // A stored file that is gone is passed over without a message. Only one that exists but cannot
    // be read, as in the next row, is reported to the user.
    QTest::addRow("stored file missing")
        << "45" << Dir + "Wlang32.46"
        << "44" << both << "45" << builtin << "45" << Dir + "Wlang32.46" << QString();
    QTest::addRow("stored file unreadable")
        << "45" << Dir + "unreadable"
        << "44" << both << "45" << builtin << "45" << Dir + "unreadable"
        << QStringLiteral("Language support Failed");
}

void tst_StartupLanguage::choosesLanguage() {
    QFETCH(QString, country);
    QFETCH(QString, langFile);
    QFETCH(QString, systemCode);
    QFETCH(QStringList, files);
    QFETCH(QString, countryCode);
    QFETCH(QString, row0);
    QFETCH(QString, countryAfter);
    QFETCH(QString, langFileAfter);
    QFETCH(QString, message);

    Fixture fixture;
    for (const QString &file : files)
        fixture.addLanguageFile(file);
    // A directory exists but cannot be read as a file, whoever runs the test.
    QVERIFY(QDir().mkpath(fixture.programDir + "unreadable"));
    fixture.store("Country", country);
    fixture.store("LangFile", langFile);

    LanguageTable table = LanguageTable::builtin();
    const StartupLanguage result = fixture.start(systemCode, table);

    QCOMPARE(result.countryCode, countryCode);
    QCOMPARE(table.row(0), row0);
    // Row 0 alone would not show a change further down, so where nothing should be loaded the
    // whole table is compared.
    if (row0 == "English")
        QCOMPARE(table, LanguageTable::builtin());
    QCOMPARE(fixture.stored("Country"), countryAfter);
    QCOMPARE(fixture.stored("LangFile"), langFileAfter);
    // A start without a message gives an empty optional, which value_or() maps to the empty text
    // of the rows that expect silence.
    QCOMPARE(result.userMessage.value_or(QString()), message);
}

// The first start remembers the path of a file that does not exist. The second one finds that path
// in the same registry directory and has to treat it like any missing stored file: no message, the
// built-in table, and the settings as they were.
void tst_StartupLanguage::secondStartAfterMissingFileStaysQuiet() {
    Fixture fixture;
    fixture.addLanguageFile("Wlang32.44");
    LanguageTable first = LanguageTable::builtin();
    fixture.start("1", first);

    LanguageTable second = LanguageTable::builtin();
    const StartupLanguage result = fixture.start("1", second);
    QCOMPARE(result.countryCode, QStringLiteral("1"));
    QVERIFY(!result.userMessage);
    QCOMPARE(second, LanguageTable::builtin());
    QCOMPARE(fixture.stored("LangFile"), Dir + "Wlang32.1");
    QCOMPARE(fixture.stored("Country"), Absent);
}

void tst_StartupLanguage::unwritableSettingsLoadNothing() {
    Fixture fixture;
    fixture.addLanguageFile("Wlang32.45");
    QFile broken(fixture.registryDir + "/HKEY_LOCAL_MACHINE.reg");
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("this is no registry file\r\n");
    // Closing flushes the text to disk, so the start below finds the unreadable content and not an
    // empty file.
    broken.close();

    // "LangFile" cannot be remembered, so the language is not switched either.
    LanguageTable table = LanguageTable::builtin();
    const StartupLanguage result = fixture.start("45", table);
    QCOMPARE(result.countryCode, QStringLiteral("45"));
    QVERIFY(!result.userMessage);
    QCOMPARE(table, LanguageTable::builtin());
}

void tst_StartupLanguage::probeFindsProgramAndCountry() {
    TLanguage probe;
    QCOMPARE(probe.programDirectory(), QCoreApplication::applicationDirPath() + u'/');
    // The code depends on the machine that runs the test, so only its form is checked: not empty,
    // and digits throughout.
    const QString code = probe.systemCountryCode();
    QVERIFY(!code.isEmpty());
    for (QChar c : code)
        QVERIFY2(c.isDigit(), qPrintable(code));
}

// Supplies the application object that applicationDirPath() needs. The .moc include has to follow
// the class, because Q_OBJECT is used in a source file here.
QTEST_MAIN(tst_StartupLanguage)
#include "tst_startuplanguage.moc"
