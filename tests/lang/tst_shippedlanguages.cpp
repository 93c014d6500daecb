/*
 * Checks the language files and criteria lists as they lie in the source tree, against a fixed
 * list of languages. It first makes sure that the set of files is complete, then compares each
 * language table with the English one row by row, and then examines the raw bytes for encoding and
 * line ends. Known words at known positions complete the structural checks, since a list can have
 * the right length and still be in the wrong order. English is the reference for row layout and
 * line counts, so a change there has to be carried into every other language.
 */
#include "lang/languagetable.h"
#include "platform/ansitext.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTest>

using florasta::lang::LanguageTable;
using florasta::platform::decodeAnsi;
using florasta::platform::readAnsiLines;

namespace {

const QString LangDir = QStringLiteral(FLORASTA_LANG_SOURCE_DIR);
const QString CriteriaDir = QStringLiteral(FLORASTA_CRITERIA_SOURCE_DIR);
const QString English = QStringLiteral("44");
// These are the exact beginnings of the file names. The capital in "Shape" matters where file
// names are case-sensitive: the Danish list is Shape45.txt.
const QStringList Stems{"size", "Shape", "apret", "type", "surfa", "exine", "struc", "colou"};

// Every shipped language with the name it offers itself under in the pick list.
const QList<QPair<QString, QString>> &languages() {
    static const QList<QPair<QString, QString>> list = {
        {"44", "English"}, {"45", "Dansk"},    {"49", "Deutsch"},    {"46", "Svenska"},
        {"47", "Norsk"},   {"33", "Français"}, {"31", "Nederlands"},
    };
    return list;
}

QStringList installedCodes() {
    // The codes are split at commas and not trimmed, so a space after a comma would become part of
    // a code and fail the comparison.
    return QStringLiteral(FLORASTA_LANGUAGE_CODES).split(u',');
}

QString languageFile(const QString &code) {
    return LangDir + QStringLiteral("/Wlang32.") + code;
}

QString criteriaFile(const QString &stem, const QString &code) {
    return CriteriaDir + u'/' + stem + code + QStringLiteral(".txt");
}

// A file that cannot be read throws here, so no test goes on with an empty table that would answer
// in English.
LanguageTable load(const QString &code) {
    LanguageTable table;
    table.loadFromFile(languageFile(code));
    return table;
}

// Returns the markers in a text, sorted because a translation may need them in another order: "%2
// in %1" and "%1: %2" both give %1, %2. Repeats are kept, so using a marker twice differs from
// using it once.
QStringList arguments(const QString &text) {
    static const QRegularExpression argument(QStringLiteral("%[0-9]"));
    QStringList found;
    for (const auto &m : argument.globalMatch(text))
        found << m.captured();
    found.sort();
    return found;
}

// Takes its argument by value, so the caller's list keeps its order. Folder listings, the build's
// list and the table above need not agree in order, only in content.
QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

} // namespace

class tst_ShippedLanguages : public QObject {
    Q_OBJECT

private slots:
    void everyLanguageIsShippedWhole();
    void keepsTheRowLayout_data();
    void keepsTheRowLayout();
    void textsSurviveTheCodePage_data();
    void textsSurviveTheCodePage();
    void filesAreWindows1252WithCrLf_data();
    void filesAreWindows1252WithCrLf();
    void criteriaListsKeepTheirOrder_data();
    void criteriaListsKeepTheirOrder();
};

void tst_ShippedLanguages::everyLanguageIsShippedWhole() {
    // A file committed but not installed, or installed but not checked here, is a language the
    // user sees half-made: the three lists must agree.
    QStringList inTable;
    for (const auto &language : languages())
        inTable << language.first;
    QStringList committed;
    for (const QString &name : QDir(LangDir).entryList({QStringLiteral("Wlang32.*")}, QDir::Files))
        committed << name.section(u'.', 1);
    QCOMPARE(sorted(committed), sorted(inTable));
    QCOMPARE(sorted(installedCodes()), sorted(inTable));

    QStringList expectedLists, committedLists;
    // Every language needs every list: seven codes and eight stems make 56 files.
    for (const QString &code : inTable)
        for (const QString &stem : Stems)
            expectedLists << stem + code + QStringLiteral(".txt");
    committedLists = QDir(CriteriaDir).entryList({QStringLiteral("*.txt")}, QDir::Files);
    // The build script in the same folder also matches *.txt and is no criteria list.
    committedLists.removeAll(QStringLiteral("CMakeLists.txt"));
    QCOMPARE(sorted(committedLists), sorted(expectedLists));
}

void tst_ShippedLanguages::keepsTheRowLayout_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    // English is what the others are measured against, so comparing it with itself would show
    // nothing.
    for (const auto &[code, name] : languages())
        if (code != English)
            QTest::newRow(qPrintable(name)) << code << name;
}

void tst_ShippedLanguages::keepsTheRowLayout() {
    QFETCH(QString, code);
    QFETCH(QString, name);
    const LanguageTable table = load(code);
    const LanguageTable english = load(English);
    // The sizes come first because row() answers in English past the end of a table. A short file
    // could otherwise pass part of the loop below on borrowed texts.
    QCOMPARE(table.size(), LanguageTable::ShippedRowCount);
    QCOMPARE(english.size(), LanguageTable::ShippedRowCount);
    QCOMPARE(table.row(0), name);

    // A row slipped by one puts every later text under the wrong control, so the placeholder rows
    // must stay exactly as in English; a dropped or added %n puts a path or a reason in the wrong
    // place.
    for (int n = 0; n < LanguageTable::ShippedRowCount; ++n) {
        const QString where = QString::number(n);
        const QString source = english.row(n);
        // A placeholder row holds # and its own number, so row 12 would read "#12". Since the
        // number is part of the text, a placeholder that has moved by even one row no longer
        // matches.
        if (source == u'#' + where) {
            QCOMPARE(table.row(n), source);
            continue;
        }
        // From here on the row carries a real text in English. The translation must not be blank,
        // must not be a placeholder, and must use the same markers equally often.
        QVERIFY2(!table.row(n).trimmed().isEmpty(), qPrintable(where));
        QVERIFY2(!table.row(n).startsWith(u'#'), qPrintable(where));
        QVERIFY2(arguments(table.row(n)) == arguments(source), qPrintable(where));
        // The added texts were written for the shipped languages; an English one is a row
        // forgotten.
        if (n >= LanguageTable::BuiltinRowCount)
            QVERIFY2(table.row(n) != source, qPrintable(where));
    }
}

void tst_ShippedLanguages::textsSurviveTheCodePage_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    // The expected words are Unicode, while the files hold one byte per letter. They match only if
    // the load decodes with the right code page.
    QTest::addRow("Danish ae") << "45" << 76 << QStringLiteral("Vælg sprog");
    QTest::addRow("Danish o slash") << "45" << 157 << QStringLiteral("Første post");
    QTest::addRow("Danish capital A ring") << "45" << 353 << QStringLiteral("Åbninger");
    // This text has no accents; it fixes the position of the last of the navigator rows, 157 to
    // 166.
    QTest::addRow("Danish navigator end") << "45" << 166 << QStringLiteral("Opdater data");
    QTest::addRow("German umlaut") << "49" << 76 << QStringLiteral("Sprache wählen");
    QTest::addRow("German sharp s") << "49" << 351 << QStringLiteral("Pollengröße");
    QTest::addRow("Swedish a ring") << "46" << 76 << QStringLiteral("Välj språk");
    QTest::addRow("Norwegian o slash") << "47" << 157 << QStringLiteral("Første post");
    QTest::addRow("French language name") << "33" << 0 << QStringLiteral("Français");
    QTest::addRow("French e acute") << "33" << 157 << QStringLiteral("Première fiche");
    QTest::addRow("Dutch diaeresis")
        << "31" << 537 << QStringLiteral("Niet-opgeslagen wijzigingen in een nieuw record");
}

void tst_ShippedLanguages::textsSurviveTheCodePage() {
    QFETCH(QString, code);
    QFETCH(int, row);
    QFETCH(QString, text);
    QCOMPARE(load(code).row(row), text);
}

void tst_ShippedLanguages::filesAreWindows1252WithCrLf_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("lines");
    for (const auto &[code, name] : languages()) {
        QTest::addRow("%s language file", qPrintable(name))
            << languageFile(code) << LanguageTable::ShippedRowCount;
        // Identification and the language-blind search take line n of one language's list for
        // line n of every other, so each list has as many lines as the English one.
        for (const QString &stem : Stems) {
            // The expected count is read from the English list when the data is built, so adding a
            // criterion there makes every language that lacks it fail.
            const int english = int(readAnsiLines(criteriaFile(stem, English)).size());
            QTest::addRow("%s %s", qPrintable(name), qPrintable(stem))
                << criteriaFile(stem, code) << english;
        }
    }
}

void tst_ShippedLanguages::filesAreWindows1252WithCrLf() {
    QFETCH(QString, path);
    QFETCH(int, lines);
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    // The file is opened without text mode, so Qt does not convert line ends and the counts below
    // see the bytes as stored.
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.endsWith("\r\n"));
    // The three counts must agree. A lone LF raises only the second and a lone CR only the third,
    // so equality means that each of them belongs to a CR LF pair. As the file ends in such a
    // pair, their number is also the number of lines.
    QCOMPARE(bytes.count("\r\n"), lines);
    QCOMPARE(bytes.count('\n'), lines);
    QCOMPARE(bytes.count('\r'), lines);
    QVERIFY(!bytes.contains('\0'));
    QVERIFY2(!bytes.contains("\r\n\r\n"), "an empty line");

    // The bytes the code page leaves undefined decode to C1 controls; a file saved as UTF-8
    // decodes without them but is valid UTF-8, which no Windows-1252 text with accents is.
    const QString text = decodeAnsi(bytes);
    // A defined byte such as 0x80 passes, because the euro sign decodes to U+20AC, far above the
    // rejected range. An undefined one such as 0x81 stays at U+0081 and fails.
    for (const QChar c : text)
        QVERIFY2(c.unicode() < 0x80 || c.unicode() >= 0xA0, qPrintable(path));
    // A file of pure ASCII has the same bytes in both encodings and would always count as valid
    // UTF-8, so only files with a high byte are tested.
    if (std::any_of(bytes.begin(), bytes.end(), [](char b) { return uchar(b) >= 0x80; })) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        // The decoder works only when its result is turned into a QString. Without this assignment
        // hasError() would have nothing to report.
        const QString asUtf8 = utf8.decode(bytes);
        Q_UNUSED(asUtf8);
        QVERIFY2(utf8.hasError(), "the file is UTF-8");
    }
}

void tst_ShippedLanguages::criteriaListsKeepTheirOrder_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("stem");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    // One word from each of five lists, chosen per language. Each sits at the same line in all
    // languages, so a translated list that was re-sorted alphabetically or lost its order shows
    // up.
    struct Anchors {
        const char *code;
        const char *smallest, *triangular, *colporate, *spines, *yellow;
    };
    const Anchors anchors[] = {
        {"44", "Very small", "Triangular", "Furrows with pores", "Long, thin spines", "Yellow"},
        {"45", "Meget små", "Trekantede", "Furer med porer", "Lange, tynde pigge", "Gul"},
        {"49", "Sehr klein", "Dreieckig", "Falten mit Poren (colporat)", "Lange, dünne Stacheln",
         "Gelb"},
        {"46", "Mycket små", "Trekantiga", "Fåror med porer (kolporat)", "Långa, tunna taggar",
         "Gul"},
        {"47", "Svært små", "Trekantede", "Furer med porer (kolporat)", "Lange, tynne pigger",
         "Gul"},
        {"33", "Très petit", "Triangulaire", "Sillons avec pores (colporé)",
         "Épines longues et fines", "Jaune"},
        {"31", "Zeer klein", "Driehoekig", "Plooien met poriën (colporaat)", "Lange, dunne stekels",
         "Geel"},
    };
    for (const Anchors &a : anchors) {
        const QString code = QString::fromLatin1(a.code);
        // The words hold accented letters and are read as UTF-8, while codes and stems are plain
        // ASCII. The test name joins all three keys, as in "45 size 0".
        const auto row = [&](const char *stem, int line, const char *text) {
            QTest::addRow("%s %s %d", a.code, stem, line)
                << code << QString::fromLatin1(stem) << line << QString::fromUtf8(text);
        };
        row("size", 0, a.smallest);
        // Lines are counted from zero, so 4 is the fifth line of the list.
        row("Shape", 4, a.triangular);
        row("type", 2, a.colporate);
        row("exine", 5, a.spines);
        row("colou", 4, a.yellow);
    }
}

void tst_ShippedLanguages::criteriaListsKeepTheirOrder() {
    QFETCH(QString, code);
    QFETCH(QString, stem);
    QFETCH(int, line);
    QFETCH(QString, text);
    const QStringList list = readAnsiLines(criteriaFile(stem, code));
    // A failed QVERIFY leaves the function, so the indexing below is reached only with a line that
    // exists.
    QVERIFY(line < list.size());
    // The size lists carry the range after the word, aligned with spaces.
    if (stem == QLatin1String("size"))
        QVERIFY2(list[line].startsWith(text + u' '), qPrintable(list[line]));
    else
        QCOMPARE(list[line], text);
}

QTEST_GUILESS_MAIN(tst_ShippedLanguages)
#include "tst_shippedlanguages.moc"
