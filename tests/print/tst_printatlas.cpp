// A whole atlas and a chosen list of records, printed to PDF and read back as text.
#include "printfixture.h"

#include "print/atlasdocument.h"
#include "print/atlasreader.h"

#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace florasta;
using namespace florasta::print;
using namespace florasta::print::test;

namespace {

// Record numbers 1 .. 5 in this order; the names sort Alder, Birch, Clover, Heather, Willow.
QList<Plant> plants() {
    // Enough words that Heather's comments cannot fit on her own page; the page count in
    // wholeAtlasByName depends on it.
    QStringList long_;
    for (int i = 1; i <= 2500; ++i)
        long_ << QStringLiteral("heath%1").arg(i);
    // Alder's nectar mark is left unset, so the atlas also holds a record with neither yes nor no.
    // Plants without comments leave room on their sheets, which keeps their page counts
    // predictable.
    return {
        {"Willow", "Salix caprea", "Selje", true, true, "Early pollen.", {"Medium"}, {}},
        {"Heather", "Calluna vulgaris", "Hedelyng", true, false, long_.join(u' '), {}, {}},
        {"Alder", "Alnus glutinosa", "Rødel", true, std::nullopt, {}, {}, {}},
        {"Clover", "Trifolium repens", "Hvidkløver", false, true, {}, {}, {}},
        {"Birch", "Betula pendula", "Vortebirk", true, false, {}, {}, {}},
    };
}

// The page is the printed number. It counts the title page as 1, so it can be handed to pdfText as
// it is.
struct ContentsLine {
    QString name;
    int page;
};

// The contents' lines as pdftotext reads them: a name, then (after dots) its page.
QList<ContentsLine> contentsOf(const QString &text, const QStringList &names) {
    QList<ContentsLine> lines;
    // Lines are collected in the order of the text, not of `names`, so comparing the result with a
    // sorted list also checks the sorting.
    for (const QString &line : text.split(u'\n')) {
        for (const QString &name : names) {
            // The name must open the trimmed line and a number must close it. The lazy middle part
            // leaves the whole number to the capture: "Alder ..... 12" gives 12, not 2. Names are
            // escaped so that they match literally.
            const auto match =
                QRegularExpression(
                    QStringLiteral("^%1\\s.*?(\\d+)\\s*$").arg(QRegularExpression::escape(name)))
                    .match(line.trimmed());
            if (match.hasMatch())
                lines.append({name, match.captured(1).toInt()});
        }
    }
    return lines;
}

} // namespace

class tst_PrintAtlas : public QObject {
    Q_OBJECT

private slots:
    void init();
    void wholeAtlasByName_data();
    void wholeAtlasByName();
    void chosenRecordsKeepTheirOrder();
    void recordGoneSinceChosenIsLeftOut();
    void cancelStopsTheWork();

private:
    AtlasResult print(const QList<qint64> &records, const AtlasOptions &options,
                      const char *language, const tools::TransferProgress &progress = {});
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_atlas;
    QString m_pdf;
};

// Runs before each row of each test, so no test sees the atlas or PDF of another. Assigning a new
// QTemporaryDir destroys the previous one and removes its files.
void tst_PrintAtlas::init() {
    if (!havePoppler())
        QSKIP("pdftotext and pdfinfo (poppler-utils) are needed to read the pages back");
    m_dir = std::make_unique<QTemporaryDir>();
    m_atlas = makeAtlas(m_dir->path(), plants());
    m_pdf = m_dir->filePath(QStringLiteral("atlas.pdf"));
}

AtlasResult tst_PrintAtlas::print(const QList<qint64> &records, const AtlasOptions &options,
                                  const char *language, const tools::TransferProgress &progress) {
    // The writer is local, so it is destroyed on return and the PDF is complete by the time a test
    // opens it.
    QPdfWriter writer(m_pdf);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    AtlasReader reader(m_atlas);
    return printAtlas(writer, reader, records, textsOf(language), options, progress);
}

void tst_PrintAtlas::wholeAtlasByName_data() {
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<QString>("nameColumn");
    QTest::addColumn<QStringList>("names"); // in the order of the contents
    const QStringList english = {"Alder", "Birch", "Clover", "Heather", "Willow"};
    // In Danish, ø sorts after o and v: Hedelyng, Hvidkløver, Rødel, Selje, Vortebirk.
    const QStringList local = {"Hedelyng", "Hvidkløver", "Rødel", "Selje", "Vortebirk"};
    QTest::addRow("English, one to a page") << QByteArray("44") << false << "plant" << english;
    QTest::addRow("English, two to a page") << QByteArray("44") << true << "plant" << english;
    QTest::addRow("Danish, by local name") << QByteArray("45") << false << "Finname" << local;
}

// Title page, contents by name, each plant on the page the contents give; every page but the
// first numbered.
void tst_PrintAtlas::wholeAtlasByName() {
    QFETCH(QByteArray, language);
    QFETCH(bool, compact);
    QFETCH(QString, nameColumn);
    QFETCH(QStringList, names);
    const SheetTexts texts = textsOf(language.constData());
    AtlasOptions options;
    options.title = QStringLiteral("Bee pastures of Mols");
    options.date = QStringLiteral("17 December 2026");
    options.compact = compact;
    options.nameColumn = nameColumn;
    options.locale = language == "45" ? QLocale(QLocale::Danish) : QLocale(QLocale::English);
    AtlasReader reader(m_atlas);
    const AtlasResult result = print(reader.allRecords(), options, language.constData());

    QCOMPARE(result.plants, 5);
    // The count that printAtlas reports is held against the one pdfinfo finds in the file.
    QCOMPARE(pdfPageCount(m_pdf), result.pages);
    const QString title = pdfText(m_pdf, 1);
    for (const QString &part :
         {options.title, texts.printedOn.arg(options.date), texts.plantCount.arg(5)})
        QVERIFY2(title.contains(part), qPrintable(part + u'\n' + title));

    const QString contentsPage = pdfText(m_pdf, 2);
    QVERIFY(contentsPage.contains(texts.contents));
    QVERIFY(contentsPage.contains(texts.pageNumber.arg(2).arg(result.pages)));
    // Page 2 is read a second time with its layout kept, because contentsOf needs a name and its
    // page number on the same line.
    const QList<ContentsLine> contents = contentsOf(pdfText(m_pdf, 2, true), names);
    QStringList listed;
    for (const ContentsLine &line : contents)
        listed << line.name;
    QCOMPARE(listed, names);
    int previous = 0;
    for (const ContentsLine &line : contents) {
        // Equal pages are allowed, since two plants share a page in the compact form; going back
        // is not, as the sheets follow the order of the contents.
        QVERIFY(line.page >= previous);
        previous = line.page;
        const QString page = pdfText(m_pdf, line.page);
        QVERIFY2(page.contains(line.name), qPrintable(line.name + u'\n' + page));
    }
    // The long comments take pages of their own, and the plants after them move on.
    const int perPage = compact ? 2 : 1;
    // Title and contents take two pages, and the division rounds up: five plants need 5 pages
    // singly, or (5 + 1) / 2 = 3 in pairs. The total must therefore exceed 7 or 5, the surplus
    // being Heather's further pages.
    QVERIFY(result.pages > 2 + (5 + perPage - 1) / perPage);
    QVERIFY(pdfText(m_pdf, result.pages)
                .contains(texts.pageNumber.arg(result.pages).arg(result.pages)));
}

// The query builder's order for the sheets; the contents still by name.
void tst_PrintAtlas::chosenRecordsKeepTheirOrder() {
    AtlasOptions options;
    options.sortByName = false;
    // Records 4, 1 and 3 are Clover, Willow and Alder. Behind the title and the contents they land
    // on pages 3, 4 and 5, which makes five pages in all.
    const AtlasResult result = print({4, 1, 3}, options, "44");
    QCOMPARE(result.plants, 3);
    QCOMPARE(result.pages, 5);
    QVERIFY(pdfText(m_pdf, 3).contains("Trifolium repens"));
    QVERIFY(pdfText(m_pdf, 4).contains("Salix caprea"));
    QVERIFY(pdfText(m_pdf, 5).contains("Alnus glutinosa"));
    const QList<ContentsLine> contents =
        contentsOf(pdfText(m_pdf, 2, true), {"Alder", "Clover", "Willow"});
    QCOMPARE(contents.size(), 3);
    // Sorted by name, the contents begin with Alder although its sheet comes last, so the page
    // numbers read 5, 3, 4 and not in rising order.
    QCOMPARE(contents[0].name, QStringLiteral("Alder"));
    QCOMPARE(contents[0].page, 5);
    QCOMPARE(contents[1].page, 3);
    QCOMPARE(contents[2].page, 4);
}

void tst_PrintAtlas::recordGoneSinceChosenIsLeftOut() {
    AtlasOptions options;
    options.sortByName = false;
    qint64 lastDone = -1, lastTotal = -1;
    // No record has number 999. Birch and Alder remain, on two pages after the title and the
    // contents, and the title page must count 2 plants rather than the 3 asked for.
    const AtlasResult result = print({5, 999, 3}, options, "44", [&](qint64 done, qint64 total) {
        lastDone = done;
        lastTotal = total;
        // True lets the work go on; cancelStopsTheWork returns false to end it.
        return true;
    });
    QCOMPARE(result.plants, 2);
    QCOMPARE(result.pages, 4);
    QVERIFY(pdfText(m_pdf, 1).contains(textsOf("44").plantCount.arg(2)));
    // The last report must reach its total even though one of the records could not be printed.
    QCOMPARE(lastDone, lastTotal);
}

void tst_PrintAtlas::cancelStopsTheWork() {
    // The callback agrees six times and refuses on the seventh call. A count of exactly 7
    // afterwards shows that progress was not reported again once it had refused.
    int calls = 0;
    QVERIFY_THROWS_EXCEPTION(
        tools::TransferCancelled,
        print({1, 2, 3, 4, 5}, AtlasOptions(), "44", [&](qint64, qint64) { return ++calls < 7; }));
    QCOMPARE(calls, 7);
}

QTEST_MAIN(tst_PrintAtlas)
#include "tst_printatlas.moc"
