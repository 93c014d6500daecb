/*
 * Checks the numbered table of program texts from three sides: the built-in English rows, the rows
 * loaded from a file, and the answer for a number the table does not hold. Loading splits raw
 * bytes into rows and replaces what the table held, but a load that throws leaves the old rows
 * alone. A lookup goes to the table's own rows first, then to the shipped English texts, and ends
 * in an empty string. One test also goes through the table in force, which is shared state that
 * must be set before an added text is read.
 */
#include "lang/addedtexts.h"
#include "lang/languagetable.h"
#include "platform/ansitext.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using florasta::lang::Added;
using florasta::lang::LanguageTable;
using florasta::support::writeFile;

namespace {

// The path comes from the build as a macro, which has to expand to a string literal for
// QStringLiteral to accept it.
const QString SourceDir = QStringLiteral(FLORASTA_LANG_SOURCE_DIR);

// Every row the program reads, with its English text; the language files must keep them in place.
const QList<QPair<int, QString>> &masterRows() {
    // Built once on the first call and handed out by reference. The numbers have gaps, and rows
    // outside this list are not compared. A text is no key: "Exit" stands at both 4 and 269, so a
    // row is identified by its number alone.
    static const QList<QPair<int, QString>> rows = {
        {0, "English"},
        {2, "File"},
        {4, "Exit"},
        {39, "Databases"},
        {51, "----Add to list----"},
        {74, "Tools"},
        {76, "Select Language"},
        {111, "Double click for editing of the actual note"},
        {124, "Search"},
        {155, "Help"},
        {157, "First record"},
        {158, "Prior record"},
        {159, "Next record"},
        {160, "Last record"},
        {161, "Insert record"},
        {162, "Delete record"},
        {163, "Edit record"},
        {164, "Post record"},
        {165, "Cancel edit"},
        {166, "Refresh data"},
        {226, "Cancel"},
        {243, "Edit SQLanguage"},
        {244, "Store SQLanguage"},
        {245, "Skip Edit"},
        {246, "Save SQLanguage to file"},
        {247, "Load SQLanguage from file"},
        {248, "Activate the SQL search"},
        {250, "Accept the suggested statement"},
        {251, "Cancel the Suggested statement"},
        {253, "Search items"},
        {254, "Resulting SQLanguage"},
        {255, "Edit the Search file"},
        {260, "Edit Query"},
        {261, "Save\\load"},
        {262, "Activate Search"},
        {264, "Load SQL"},
        {265, "Save SQL"},
        {266, "Edit SQL"},
        {267, "Printer Set up"},
        {268, "Print query"},
        {269, "Exit"},
        {276, "Queen Mother or part of name"},
        {349, "Plant Name"},
        {350, "Botanic Name"},
        {351, "Size of Pollen"},
        {352, "Shape"},
        {353, "Apertures"},
        {354, "Type"},
        {355, "Surface"},
        {356, "Exine"},
        {357, "Structure"},
        {358, "Colour"},
        {359, "Comments"},
        {364, "Data"},
        {365, "Plant"},
        {366, "Flower"},
        {367, "Pollen"},
        {368, "Drawing"},
        {379, "Picture Path"},
        {380, "Default PlantName"},
        {381, "English Name"},
        {382, "Local name"},
        {384, "Click twice for Search on Latin Name of Plant"},
        {385, "Click twice for Search on Local Name Of Plant"},
        {386, "Click twice for Search on Size of Pollen"},
        {387, "Click twice for Search on Shape of Pollen"},
        {388, "Click twice for Search on Apertures on Pollen"},
        {389, "Click twice for Search on Type of Pollen"},
        {390, "Click twice for Search on Surface of Pollen"},
        {391, "Click twice for Search on Exine of Pollen"},
        {392, "Click twice for Search on Structure of Pollen"},
        {393, "Click twice for Search on Colour of Pollen"},
        {394, "Click twice for Search on Comments"},
        {395, "Click for Showing the Plants"},
        {396, "Click for Showing predefined Search Items"},
        {397, "Check for predefined entrys"},
        {398, "Edit Latin Name"},
        {399, "Edit Local Name"},
        {401, "enter comments to the Plant/Pollen"},
        {402, "Select the plant to show"},
        {403, "Hide the list"},
        {404, "Show the plant list"},
        {427, "What to show in Listbox"},
    };
    return rows;
}

} // namespace

class tst_LanguageTable : public QObject {
    Q_OBJECT

private slots:
    void builtinHoldsTheMasterRows_data();
    void builtinHoldsTheMasterRows();
    void addedTextsFollowTheTableInForce();
    void loadSplitsLines_data();
    void loadSplitsLines();
    void failedLoadKeepsRows_data();
    void failedLoadKeepsRows();
    void rowBeyondTheEnd_data();
    void rowBeyondTheEnd();
};

void tst_LanguageTable::builtinHoldsTheMasterRows_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    // The row number doubles as the test name, so a failure names the row that moved.
    for (const auto &[row, text] : masterRows())
        QTest::addRow("%d", row) << row << text;
}

void tst_LanguageTable::builtinHoldsTheMasterRows() {
    QFETCH(int, row);
    QFETCH(QString, text);
    const LanguageTable table = LanguageTable::builtin();
    // A lost or inserted row shifts every later number. The total catches a changed length, and
    // the text comparison catches two such errors that cancel out in the total.
    QCOMPARE(table.size(), LanguageTable::BuiltinRowCount);
    QCOMPARE(table.row(row), text);
}

void tst_LanguageTable::addedTextsFollowTheTableInForce() {
    LanguageTable danish;
    danish.loadFromFile(SourceDir + "/Wlang32.45");
    // text() is given no table. It reads from the one last put in force, so this call has to come
    // before the comparison.
    florasta::lang::putInForce(danish);
    QCOMPARE(florasta::lang::text(Added::SaveButton), QStringLiteral("Gem"));
    // A language file from before the added texts: its own rows, English for the rest.
    florasta::lang::putInForce(LanguageTable({QStringLiteral("Dansk")}));
    QCOMPARE(florasta::lang::text(Added::SaveButton), QStringLiteral("Save"));
    // Going back to the built-in table must bring back English, with nothing left over from the
    // one-row table above.
    florasta::lang::putInForce(LanguageTable::builtin());
    QCOMPARE(florasta::lang::text(Added::ConfirmTitle), QStringLiteral("Confirm"));
}

void tst_LanguageTable::loadSplitsLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");
    const QStringList abc{"a", "b", "c"};
    QTest::addRow("CR LF") << QByteArray("a\r\nb\r\nc\r\n") << abc;
    QTest::addRow("LF") << QByteArray("a\nb\nc\n") << abc;
    QTest::addRow("CR") << QByteArray("a\rb\rc\r") << abc;
    QTest::addRow("mixed") << QByteArray("a\rb\nc\r\n") << abc;
    // A line end closes a row and does not open a new one, so the list is the same with or without
    // the last one.
    QTest::addRow("no final line end") << QByteArray("a\r\nb\r\nc") << abc;
    QTest::addRow("empty line inside") << QByteArray("a\r\n\r\nc\r\n") << QStringList{"a", "", "c"};
    // Only CR followed by LF counts as one break. Here LF ends "a", and the CR after it ends an
    // empty row before "c".
    QTest::addRow("LF CR is two breaks") << QByteArray("a\n\rc") << QStringList{"a", "", "c"};
    // The first CR stands alone and the second pairs with the LF. That makes two breaks with one
    // empty row between them, not three breaks.
    QTest::addRow("CR CR LF is two breaks") << QByteArray("a\r\r\nc") << QStringList{"a", "", "c"};
    // The explicit length is needed because a QByteArray made from a plain C string would stop at
    // the NUL. The 12 bytes are the 11 written ones and the literal's own terminator. The rest of
    // the second line and the whole third line must vanish, leaving "a" and "b".
    QTest::addRow("NUL ends the text")
        << QByteArray("a\r\nb\0x\r\nc\r\n", 12) << QStringList{"a", "b"};
    QTest::addRow("spaces kept") << QByteArray(" a \r\n\tb\r\n") << QStringList{" a ", "\tb"};
    // Byte 0x80 tells the code page from Latin-1: it is the euro sign in Windows-1252 but a
    // control character in Latin-1. Byte 0xF8 is ø in both.
    QTest::addRow("Windows-1252") << QByteArray("S\xf8g\r\n\x80 5\r\n")
                                  << QStringList{"Søg", "€ 5"};
    // One line end gives one empty row, while the empty file below gives no rows at all.
    QTest::addRow("only a line end") << QByteArray("\r\n") << QStringList{""};
    QTest::addRow("empty file") << QByteArray() << QStringList{};
}

void tst_LanguageTable::loadSplitsLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    QTemporaryDir dir;
    const QString path = dir.filePath("Wlang32.99");
    writeFile(path, bytes);

    // Starting from a full table shows that loading replaces the rows. If it appended or overwrote
    // in place, built-in rows would remain after the expected ones.
    LanguageTable table = LanguageTable::builtin();
    table.loadFromFile(path);
    QCOMPARE(table.rows(), rows);
}

void tst_LanguageTable::failedLoadKeepsRows_data() {
    QTest::addColumn<bool>("makeDirectory");
    QTest::addRow("missing file") << false;
    QTest::addRow("directory in its place") << true;
}

void tst_LanguageTable::failedLoadKeepsRows() {
    QFETCH(bool, makeDirectory);
    QTemporaryDir dir;
    const QString good = dir.filePath("Wlang32.45");
    // The table needs rows of its own before the failing load, or there would be nothing to show
    // as kept.
    writeFile(good, "Dansk\r\nx\r\n");
    const QString bad = dir.filePath("Wlang32.46");
    // With a folder under that name the path exists but cannot be read as a text file, which is a
    // different failure from a missing path.
    if (makeDirectory)
        QVERIFY(QDir(dir.path()).mkdir("Wlang32.46"));

    LanguageTable table;
    table.loadFromFile(good);
    QVERIFY_THROWS_EXCEPTION(florasta::platform::TextFileError, table.loadFromFile(bad));
    // The rows are replaced only once reading has succeeded, so a caller that catches the
    // exception still has a usable table.
    QCOMPARE(table.rows(), (QStringList{"Dansk", "x"}));
}

void tst_LanguageTable::rowBeyondTheEnd_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    // Three rows, numbered 0 to 2. The empty one in the middle separates a row that is present but
    // empty from a row that is absent.
    const QStringList shortFile{"Dansk", "", "Filer"};
    // An empty row inside the table stays empty; English steps in only past the end. A null
    // QString compares equal to an empty one here.
    QTest::addRow("inside, empty text") << shortFile << 1 << QString();
    QTest::addRow("last row of the file") << shortFile << 2 << QStringLiteral("Filer");
    // Row 3 is not in the master list, so the expected text is taken from the built-in table
    // itself.
    QTest::addRow("first row past the end") << shortFile << 3 << LanguageTable::builtin().row(3);
    QTest::addRow("read row past the end") << shortFile << 4 << QStringLiteral("Exit");
    QTest::addRow("highest read row")
        << shortFile << 427 << QStringLiteral("What to show in Listbox");
    // An added text's enum value is its row number, so the cast gives an index that row() accepts.
    QTest::addRow("added text, English")
        << shortFile << int(Added::UnsavedChangesTo) << QStringLiteral("Unsaved changes to %1");
    QTest::addRow("added text after the reserved rows")
        << shortFile << int(Added::SaveButton) << QStringLiteral("Save");
    QTest::addRow("last added text")
        << shortFile << int(Added::TransferNotes) << QStringLiteral("Notes:");
    // Valid shipped rows run from 0 to the count minus one, so the count itself is the first
    // number without an English text.
    QTest::addRow("past the shipped rows")
        << shortFile << LanguageTable::ShippedRowCount << QString();
    QTest::addRow("far past") << shortFile << 100000 << QString();
    // A negative number must give an empty text and never reach the list as an index.
    QTest::addRow("negative") << shortFile << -1 << QString();
    QTest::addRow("empty table") << QStringList{} << 2 << QStringLiteral("File");
    // All rows but one read "x", so the answer at 560 can only come from the table's own row and
    // not from a neighbour or the English fallback.
    QStringList longFile(600, QStringLiteral("x"));
    longFile[560] = QStringLiteral("extra");
    QTest::addRow("file longer than built-in") << longFile << 560 << QStringLiteral("extra");
}

void tst_LanguageTable::rowBeyondTheEnd() {
    QFETCH(QStringList, rows);
    QFETCH(int, row);
    QFETCH(QString, text);
    QCOMPARE(LanguageTable(rows).row(row), text);
}

QTEST_GUILESS_MAIN(tst_LanguageTable)
#include "tst_languagetable.moc"
