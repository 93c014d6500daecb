/*
 * Checks how a folder's contents are narrowed down to the languages a user can pick. The first
 * test covers the bare name rule, which turns a file name into a country code or into nothing. The
 * folder tests then write small files into a temporary folder and compare two stages: the wider
 * list of names, and the offered files with their code and display name. The last test makes an
 * offered file unreadable and expects an exception instead of a silently shorter list.
 */
#include "lang/languagefiles.h"
#include "platform/ansitext.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace florasta::lang;
using florasta::support::writeFile;

class tst_LanguageFiles : public QObject {
    Q_OBJECT

private slots:
    void countryCodeFromName_data();
    void countryCodeFromName();
    void offersOnlyLanguageFiles();
    void unreadableOfferedFileRaises();
};

void tst_LanguageFiles::countryCodeFromName_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("code"); // null: not offered
    QTest::addRow("two digits") << "Wlang32.44"
                                << "44";
    QTest::addRow("one digit") << "Wlang32.1"
                               << "1";
    QTest::addRow("three digits") << "Wlang32.358"
                                  << "358";
    // A longer run of digits is still accepted but only its first three are kept, so 4401 gives
    // 440.
    QTest::addRow("cut to three") << "Wlang32.4401"
                                  << "440";
    QTest::addRow("backup") << "Wlang32.bak" << QString();
    QTest::addRow("text") << "Wlang32.txt" << QString();
    // One non-digit rejects the whole extension; the leading 4 is not salvaged as a code.
    QTest::addRow("digit then letter") << "Wlang32.4a" << QString();
    QTest::addRow("sign") << "Wlang32.+45" << QString();
    QTest::addRow("no extension") << "Wlang32." << QString();
    QTest::addRow("extension after the last dot") << "Wlang32.45.bak" << QString();
}

void tst_LanguageFiles::countryCodeFromName() {
    QFETCH(QString, fileName);
    QFETCH(QString, code);
    const std::optional<QString> found = languageFileCountryCode(fileName);
    // A null expected code means no result at all. This comparison must come before the
    // dereference below.
    QCOMPARE(found.has_value(), !code.isNull());
    if (found)
        QCOMPARE(*found, code);
}

void tst_LanguageFiles::offersOnlyLanguageFiles() {
    QTemporaryDir dir;
    writeFile(dir.filePath("Wlang32.44"), "English\r\nFile\r\n");
    writeFile(dir.filePath("Wlang32.45"), "Dansk\nFiler\n");
    writeFile(dir.filePath("Wlang32.1"), "American");
    // An empty file is still offered, with an empty name, because the offer depends on the file
    // name.
    writeFile(dir.filePath("Wlang32.46"), "");
    // The upper-case prefix must match too.
    writeFile(dir.filePath("WLANG32.49"), "Deutsch\r\n");
    writeFile(dir.filePath("Wlang32.bak"), "Old\r\n");
    writeFile(dir.filePath("Wlang32.txt"), "Notes\r\n");
    writeFile(dir.filePath("Xlang32.47"), "Other\r\n");
    // A folder with a fitting name must stay out of both lists.
    QVERIFY(QDir(dir.path()).mkdir("Wlang32.48"));

    // This stage goes by the prefix, so bak and txt still appear. The order ignores case:
    // WLANG32.49 follows Wlang32.46, where a case-sensitive sort would put it first.
    QCOMPARE(languageFileNames(dir.path()),
             (QStringList{"Wlang32.1", "Wlang32.44", "Wlang32.45", "Wlang32.46", "WLANG32.49",
                          "Wlang32.bak", "Wlang32.txt"}));

    const QList<LanguageFile> offered = offeredLanguageFiles(dir.path());
    QStringList seen;
    for (const LanguageFile &file : offered)
        seen << file.fileName + u'|' + file.countryCode + u'|' + file.name;
    QCOMPARE(seen, (QStringList{"Wlang32.1|1|American", "Wlang32.44|44|English",
                                "Wlang32.45|45|Dansk", "Wlang32.46|46|", "WLANG32.49|49|Deutsch"}));
}

void tst_LanguageFiles::unreadableOfferedFileRaises() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Wlang32.45");
    writeFile(path, "Dansk\r\n");
    QFile::setPermissions(path, QFileDevice::Permissions());
    QFile probe(path);
    // Some accounts can read a file whatever its permissions say. The exception below could not
    // occur for them, so the test is skipped instead of failing.
    if (probe.open(QIODevice::ReadOnly))
        QSKIP("File permissions do not stop this user from reading");
    QVERIFY_THROWS_EXCEPTION(florasta::platform::TextFileError, offeredLanguageFiles(dir.path()));
}

QTEST_GUILESS_MAIN(tst_LanguageFiles)
#include "tst_languagefiles.moc"
