// One record's sheet, printed to PDF and read back as text.
#include "printfixture.h"

#include "print/atlasdocument.h"
#include "print/sheetlayout.h"

#include "engine/graphiccodec.h"

#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace florasta;
using namespace florasta::print;
using namespace florasta::print::test;

namespace {

// A record with every text filled in, one mark set each way and no pictures. Tests change the
// fields they are about and leave the rest, and its short comments fit on one page.
PlantSheet heather() {
    PlantSheet sheet;
    sheet.record = 1;
    sheet.plant = QStringLiteral("Heather");
    sheet.finname = QStringLiteral("Hedelyng");
    sheet.botname = QStringLiteral("Calluna vulgaris");
    sheet.pollenSource = true;
    sheet.nectarSource = false;
    sheet.characteristics = {"Medium",   "Round", "3",        "Furrows with pores",
                             "Granular", "Thin",  "Compound", "Yellow"};
    sheet.comments = QStringLiteral("Late summer heath; bees gather much of it.");
    return sheet;
}

// Keeps the bytes and the flag in step; a test that set the bytes alone would describe a record
// whose picture does not count as stored.
void setPicture(PlantSheet &sheet, int index, const QByteArray &stored) {
    sheet.pictures[index] = stored;
    sheet.pictureStored[index] = !stored.isEmpty();
}

// `count` numbered words, so a word left out or repeated shows.
QString numberedWords(int count) {
    QStringList words;
    // Padded to four digits, as wordNumbers expects exactly four: 7 becomes w0007. Counts above
    // 9999 would no longer be read back.
    for (int i = 1; i <= count; ++i)
        words << QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0'));
    return words.join(u' ');
}

// Numbers come in the order of the text. The word boundaries reject joined or broken words, so
// "w0001w0002" gives no number at all and shows up as a gap.
QList<int> wordNumbers(const QString &text) {
    QList<int> numbers;
    auto it = QRegularExpression(QStringLiteral("\\bw(\\d{4})\\b")).globalMatch(text);
    while (it.hasNext())
        numbers << it.next().captured(1).toInt();
    return numbers;
}

// Sets the page before anyone measures or paints on the writer. The margins leave 180 mm of the
// 210 mm width, the figure the picture sizes below rest on.
class A4Pdf {
public:
    explicit A4Pdf(const QString &path)
        : writer(path) {
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    }
    QPdfWriter writer;
};

} // namespace

class tst_SheetLayout : public QObject {
    Q_OBJECT

private slots:
    void init();
    void namesLabelsAndMarksInTheLanguage_data();
    void namesLabelsAndMarksInTheLanguage();
    void recordWithoutNamesIsTitledSo();
    void picturesOnlyWhenTheRecordHasAny_data();
    void picturesOnlyWhenTheRecordHasAny();
    void cameraPictureDecodedAtPrintSize_data();
    void cameraPictureDecodedAtPrintSize();
    void damagedPictureIsSaidOnTheSheet();
    void longCommentGoesOnOverPages_data();
    void longCommentGoesOnOverPages();
    void commentShrinksBeforeItGoesOn_data();
    void commentShrinksBeforeItGoesOn();

private:
    QString print(const PlantSheet &sheet, const SheetTexts &texts,
                  const PictureDecoder &decode = {});
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Each row gets an empty directory of its own; the one before is removed with its files.
void tst_SheetLayout::init() {
    if (!havePoppler())
        QSKIP("pdftotext and pdfinfo (poppler-utils) are needed to read the pages back");
    m_dir = std::make_unique<QTemporaryDir>();
}

QString tst_SheetLayout::print(const PlantSheet &sheet, const SheetTexts &texts,
                               const PictureDecoder &decode) {
    // The name is fixed, so a second call within one test overwrites the first sheet.
    const QString path = m_dir->filePath(QStringLiteral("sheet.pdf"));
    A4Pdf pdf(path);
    printSheet(pdf.writer, sheet, texts, QStringLiteral("plant"), decode);
    // The writer goes out of scope here, which completes the file before the caller reads it.
    return path;
}

void tst_SheetLayout::namesLabelsAndMarksInTheLanguage_data() {
    QTest::addColumn<QByteArray>("code");
    // The other expected texts come from the same table as the sheet and would agree with it even
    // if the wrong language were loaded; this literal word would not.
    QTest::addColumn<QString>("word"); // a word of that language's texts, written out
    QTest::addRow("English") << QByteArray("44") << QStringLiteral("Pollen source");
    QTest::addRow("Danish") << QByteArray("45") << QStringLiteral("Pollenplante");
}

void tst_SheetLayout::namesLabelsAndMarksInTheLanguage() {
    QFETCH(QByteArray, code);
    QFETCH(QString, word);
    const SheetTexts texts = textsOf(code.constData());
    PlantSheet sheet = heather();
    sheet.finname = QStringLiteral("Rødel"); // a letter beyond ASCII reads back too
    const QString pdf = print(sheet, texts);
    QCOMPARE(pdfPageCount(pdf), 1);
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(word), qPrintable(text));
    // The label for nectar is expected although heather() sets that mark to false: a "no" is
    // printed with its label and not left out.
    QStringList expected = {sheet.plant,
                            sheet.finname,
                            sheet.botname,
                            texts.englishName,
                            texts.localName,
                            texts.botanicName,
                            texts.pollenSource,
                            texts.nectarSource,
                            texts.comments,
                            sheet.comments,
                            texts.pageNumber.arg(1).arg(1)};
    // Label and value are paired by index, so both lists must keep the same order.
    for (size_t i = 0; i < sheet.characteristics.size(); ++i)
        expected << texts.characteristics[i] << sheet.characteristics[i];
    for (const QString &part : expected)
        QVERIFY2(text.contains(part), qPrintable(part + u'\n' + text));
}

void tst_SheetLayout::recordWithoutNamesIsTitledSo() {
    const SheetTexts texts = textsOf("44");
    // All names are empty here, so the title must come from the language's text for a plant
    // without a name.
    PlantSheet sheet;
    const QString text = pdfText(print(sheet, texts));
    QVERIFY2(text.contains(texts.noName), qPrintable(text));
}

void tst_SheetLayout::picturesOnlyWhenTheRecordHasAny_data() {
    QTest::addColumn<int>("pictures");
    QTest::addColumn<int>("saidMissing");
    QTest::addRow("none: no empty frames") << 0 << 0;
    // The frames come as a set of four: with one picture stored, 4 - 1 = 3 are said to be missing,
    // but with none the whole set is left out and nothing is said.
    QTest::addRow("one: the other three said missing") << 1 << 3;
    QTest::addRow("all four") << 4 << 0;
}

void tst_SheetLayout::picturesOnlyWhenTheRecordHasAny() {
    QFETCH(int, pictures);
    QFETCH(int, saidMissing);
    const SheetTexts texts = textsOf("44");
    PlantSheet sheet = heather();
    for (int i = 0; i < pictures; ++i)
        setPicture(sheet, i, storedJpeg(QSize(320, 240)));
    const QString text = pdfText(print(sheet, texts));
    QCOMPARE(text.count(texts.noPicture), saidMissing);
    // Only the first pictures are filled, so in the row with one picture this caption belongs to
    // an empty frame and shows that the frame is there all the same.
    QCOMPARE(text.contains(texts.pictures[3]), pictures > 0); // the "Drawing" caption
}

void tst_SheetLayout::cameraPictureDecodedAtPrintSize_data() {
    QTest::addColumn<QSize>("camera");
    QTest::addRow("landscape 4000 x 3000") << QSize(4000, 3000);
    QTest::addRow("portrait 3000 x 4000") << QSize(3000, 4000);
}

// A camera's picture is never decoded at its own size: at most at the size it is printed at
// 300 dpi (a cell of half the page's 180 mm is under 1,100 pixels wide), in its proportions.
void tst_SheetLayout::cameraPictureDecodedAtPrintSize() {
    QFETCH(QSize, camera);
    PlantSheet sheet = heather();
    setPicture(sheet, 0, storedJpeg(camera));
    // For each call, the limit the sheet asked for and the size that came of it.
    QList<QSize> asked, decoded;
    const PictureDecoder decode = [&](const QByteArray &stored, const QSize &max) {
        asked << max;
        decoded << engine::decodeGraphic(stored, max).size();
        return engine::decodeGraphic(stored, max);
    };
    const QString pdf = print(sheet, textsOf("44"), decode);
    // One picture is stored, so one call is expected: empty frames must not reach the decoder, nor
    // may the same picture be decoded twice for one sheet.
    QCOMPARE(asked.size(), 1);
    // Half of 180 mm is 90 mm, and 90 / 25.4 * 300 gives about 1063 pixels, just under the bound
    // for the width.
    QVERIFY2(asked[0].width() < 1100 && asked[0].height() < 1300,
             qPrintable(QString("%1 x %2").arg(asked[0].width()).arg(asked[0].height())));
    const QSize got = decoded[0];
    QVERIFY(got.width() <= asked[0].width() && got.height() <= asked[0].height());
    // The picture must also fill its limit: one side comes within a pixel of it, the pixel being
    // left for rounding. A picture decoded too small would pass the check above but not this one.
    QVERIFY(got.width() >= asked[0].width() - 1 || got.height() >= asked[0].height() - 1);
    // Whole pixels shift the ratio a little: 1063 x 797 gives 1.3338 against 1.3333 for 4000 x
    // 3000, well within 0.01.
    QVERIFY(qAbs(qreal(got.width()) / got.height() - qreal(camera.width()) / camera.height()) <
            0.01);
    // The page holds the picture at that size, not the camera's.
    QVERIFY2(QFileInfo(pdf).size() < 2'000'000, qPrintable(QString::number(QFileInfo(pdf).size())));
}

void tst_SheetLayout::damagedPictureIsSaidOnTheSheet() {
    const SheetTexts texts = textsOf("44");
    PlantSheet sheet = heather();
    QByteArray cut = storedJpeg(QSize(800, 600));
    // The start of the JPEG is kept and its data breaks off after a third.
    cut.truncate(cut.size() / 3);
    // Begins with the letters of a bitmap file, but no bitmap follows.
    setPicture(sheet, 1, engine::wrapGraphic("BM not a bitmap at all"));
    setPicture(sheet, 2, cut);
    const QString text = pdfText(print(sheet, texts));
    // At least one, not exactly two: a JPEG cut short can often still be decoded in part, and then
    // only the false bitmap is reported.
    QVERIFY2(text.count(texts.pictureUnreadable) >= 1, qPrintable(text));
    // The rest of the sheet is printed in spite of the pictures.
    QVERIFY(text.contains(sheet.plant));
}

void tst_SheetLayout::longCommentGoesOnOverPages_data() {
    // A negative number asks for paragraphs; its absolute value is the number of words.
    QTest::addColumn<int>("words");
    QTest::addColumn<bool>("withPictures");
    QTest::addRow("3,000 words") << 3000 << false;
    QTest::addRow("3,000 words under pictures") << 3000 << true;
    QTest::addRow("800 words in paragraphs") << -800 << true;
}

// Nothing is cut: every word is printed once, in order, over as many pages as it takes, each
// further page saying whose comments it continues.
void tst_SheetLayout::longCommentGoesOnOverPages() {
    QFETCH(int, words);
    QFETCH(bool, withPictures);
    const SheetTexts texts = textsOf("44");
    PlantSheet sheet = heather();
    sheet.comments = numberedWords(qAbs(words));
    // An even tens digit before a final 0 picks out w0020, w0040 and on to w0100 and beyond. The
    // space after the word is replaced by a blank line; the last word has no space after it, so
    // the text does not end in an empty paragraph.
    if (words < 0) // a paragraph every 20 words
        sheet.comments.replace(QRegularExpression(QStringLiteral("(w\\d\\d[02468]0) ")),
                               QStringLiteral("\\1\r\n\r\n"));
    if (withPictures)
        setPicture(sheet, 3, storedJpeg(QSize(640, 480)));
    const QString pdf = print(sheet, texts);
    const int pages = pdfPageCount(pdf);
    QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
    QList<int> expected;
    for (int i = 1; i <= qAbs(words); ++i)
        expected << i;
    // The text of all pages is compared as one list, so a word lost, doubled or moved at a page
    // break fails here.
    QCOMPARE(wordNumbers(pdfText(pdf)), expected);
    // Starts at 2, since the first page carries the sheet's own heading and continues nothing.
    for (int page = 2; page <= pages; ++page) {
        const QString text = pdfText(pdf, page);
        QVERIFY2(text.contains(texts.continued.arg(sheet.plant)), qPrintable(text));
        QVERIFY(text.contains(texts.pageNumber.arg(page).arg(pages)));
    }
}

void tst_SheetLayout::commentShrinksBeforeItGoesOn_data() {
    QTest::addColumn<bool>("compact");
    QTest::addRow("full page") << false;
    QTest::addRow("two to a page") << true;
}

// Growing comments first shrink, on one sheet; a second sheet comes only once they are at their
// smallest.
void tst_SheetLayout::commentShrinksBeforeItGoesOn() {
    QFETCH(bool, compact);
    const SheetStyle style = compact ? SheetStyle::compact() : SheetStyle::fullPage();
    A4Pdf pdf(m_dir->filePath(QStringLiteral("measure.pdf")));
    // The room for one sheet in the writer's own units: the whole printable area, or half its
    // height when two share a page.
    const QSizeF slot(pdf.writer.width(), compact ? pdf.writer.height() / 2 : pdf.writer.height());
    PlantSheet sheet = heather();
    setPicture(sheet, 0, storedJpeg(QSize(64, 48)));
    bool shrunk = false;
    int words = 10;
    // Ends when the comments first need a second slot. The bound at the foot of the loop turns a
    // layout that never spills over into a failure instead of an endless run.
    for (;; words += 10) {
        sheet.comments = numberedWords(words);
        const SheetLayout layout(sheet, textsOf("44"), style, pdf.writer, slot,
                                 QStringLiteral("plant"));
        if (layout.slotCount() > 1) {
            // Reached at the first length that does not fit, where the type must already be at its
            // smallest; a larger size would mean that it went on too early.
            QVERIFY2(qFuzzyCompare(layout.commentPointSize(), style.minCommentPt),
                     qPrintable(QString::number(words)));
            break;
        }
        // Layouts of more than one slot have left the loop by now, so this notes smaller type on a
        // single sheet. Without it, a jump straight from full size to the smallest on a second
        // sheet would pass.
        if (layout.commentPointSize() < style.commentPt)
            shrunk = true;
        QVERIFY(words < 20000);
    }
    QVERIFY2(shrunk, qPrintable(QString::number(words)));
}

QTEST_MAIN(tst_SheetLayout)
#include "tst_sheetlayout.moc"
