/*
 * Checks the list model of all plants: its order under each name field, the way from row to record
 * and back, and how few names it reads. The order test uses a small atlas of four records with
 * doubled and missing names. The paging and type-to-find tests share one atlas of 3000 plants but
 * open a new model each time, so the page counts start from zero. These counts are the real
 * subject there: a model that read all names would give the right answers too.
 */
#include "grid/allplantsmodel.h"

#include "engine/atlaslink.h"
#include "records/recordsfixture.h"

#include "../engine/enginefixture.h"

#include <QListView>
#include <QtTest>

using namespace florasta;
using grid::AllPlantsModel;

namespace {

// A few thousand plants under twelve words, stored out of name order, with Danish letters and
// letter case mixed so type-to-find must fold them.
const char *const Words[] = {"Birch",   "apple",  "Clover", "Ærenpris", "Øjentrøst", "Åkande",
                             "heather", "Borage", "clover", "Lime",     "Yew",       "ærtebusk"};
// A multiple of the twelve words, so each word gets 250 plants.
constexpr int PlantCount = 3000;

// The number in a name picks its word: number n gets Words[n % 12], so 2999 is "ærtebusk 2999" and
// the lowest Borage is 0007. The expected names in the tests below follow from this, so adding or
// moving a word changes them.
struct ManyPlants {
    ManyPlants() {
        fixture =
            std::make_unique<records::test::RecordsFixture>(QList<records::test::Plant>{}, false);
        // One statement: a record at a time would sync the file a few thousand times.
        QStringList words;
        // The words go into the SQL as plain quoted text and then pass through another arg(): a
        // word must hold no apostrophe, and no percent sign followed by a digit.
        for (size_t k = 0; k < std::size(Words); ++k)
            words << QStringLiteral("(%1, '%2')").arg(k).arg(QString::fromUtf8(Words[k]));
        // i runs from 0 to 2999 and the name takes 2999 - i, so the highest number is inserted
        // first. ORDER BY i keeps that order whatever way the join is carried out.
        engine::test::rawSql(
            fixture->atlasFile,
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < %1), words(k, w) AS (VALUES %2) "
                           "INSERT INTO Floratab (plant, Botname, Finname) "
                           "SELECT w || ' ' || printf('%04d', %1 - i), 'Planta', 'Plante' "
                           "FROM n JOIN words ON k = (%1 - i) % %3 ORDER BY i")
                .arg(PlantCount - 1)
                .arg(words.join(QStringLiteral(", ")))
                .arg(std::size(Words)));
    }
    // Opens its own read-only link, so the tests can't alter the atlas they share. The model is
    // loaded by reload() before it is handed out.
    std::unique_ptr<AllPlantsModel> open(const QString &column = QStringLiteral("plant")) const {
        auto model = std::make_unique<AllPlantsModel>(
            engine::AtlasLink::openFile(fixture->atlasFile, engine::AtlasLink::Access::ReadOnly),
            column);
        model->reload();
        return model;
    }
    std::unique_ptr<records::test::RecordsFixture> fixture;
};

// Made once for the whole run: writing a few thousand records is the slow part.
const ManyPlants &manyPlants() {
    static const ManyPlants plants;
    return plants;
}

} // namespace

class TstAllPlantsModel : public QObject {
    Q_OBJECT

private slots:
    void inTheOrderOfThePlantField_data() {
        QTest::addColumn<QString>("plantField");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<qint64>>("records");
        // Record 1 "Birch/Zwergbirke", 2 "Alder/Erle/<null>", 3 "Yew/Eibe/Taxus", 4 "Alder".
        QTest::addRow("English name") << "Plant" << QStringList{"Alder", "Alder", "Birch", "Yew"}
                                      << QList<qint64>{2, 4, 1, 3};
        QTest::addRow("local name")
            << "Finname" << QStringList{"Eibe", "Erle", "Erle", "Zwergbirke"}
            << QList<qint64>{3, 2, 4, 1};
        // A missing name sorts before all others and is shown as an empty string.
        QTest::addRow("botanic name, one missing")
            << "Botname" << QStringList{"", "Alnus", "Betula nana", "Taxus baccata"}
            << QList<qint64>{2, 4, 1, 3};
    }
    void inTheOrderOfThePlantField() {
        QFETCH(QString, plantField);
        QFETCH(QStringList, names);
        QFETCH(QList<qint64>, records);
        records::test::RecordsFixture f({{"Birch", "Betula nana", "Zwergbirke"},
                                         {"Alder", nullptr, "Erle"},
                                         {"Yew", "Taxus baccata", "Eibe"},
                                         {"Alder", "Alnus", "Erle"}},
                                        false);
        f.module->openFlorasta();
        auto model = AllPlantsModel::open(f.table(), plantField);
        QStringList shown;
        QList<qint64> shownRecords;
        for (int row = 0; row < model->rowCount(); ++row) {
            shown << model->index(row).data().toString();
            // A row without a record would show as -1 and fail the comparison below.
            shownRecords << model->entryAt(row).record.value_or(-1);
            // rowOfRecord must undo entryAt for each row, also where two plants share a name. An
            // unknown record, 99 below, gives -1.
            QCOMPARE(model->rowOfRecord(shownRecords.last()), row);
            QCOMPARE(model->entryAt(row).name, shown.last());
        }
        QCOMPARE(shown, names);
        QCOMPARE(shownRecords, records);
        QCOMPARE(model->rowOfRecord(99), -1);
    }

    void namesAreReadAPageAtATime() {
        const ManyPlants &plants = manyPlants();
        const auto model = plants.open();
        QCOMPARE(model->rowCount(), PlantCount);
        QCOMPARE(model->names().pagesRead(), 0); // ordering reads no name
        // Under the English name the order is the words', then the numbers'.
        QCOMPARE(model->index(PlantCount - 1).data().toString(), QStringLiteral("ærtebusk 2999"));
        QCOMPARE(model->names().pagesRead(), 1);
        // The numbers of one word lie 12 apart, so the row before 2999 is 2987. It is on the page
        // just read, and the count stays at 1.
        QCOMPARE(model->index(PlantCount - 2).data().toString(), QStringLiteral("ærtebusk 2987"));
        QCOMPARE(model->names().pagesRead(), 1);
        // With room for two pages, the loop asks for one name from each page in turn; the earlier
        // pages have to be dropped on the way.
        model->setNamePagesHeld(2);
        for (int row = 0; row < PlantCount; row += grid::NamePages::PageSize)
            QVERIFY(!model->index(row).data().toString().isEmpty());
        QCOMPARE(model->names().pagesHeld(), 2);
        // A row's record survives the page that named it.
        const qint64 record = model->entryAt(1234).record.value_or(-1);
        QCOMPARE(model->rowOfRecord(record), 1234);
        QCOMPARE(model->index(1234).data(AllPlantsModel::RecordRole).toLongLong(), record);
    }

    void typeToFind_data() {
        QTest::addColumn<int>("from"); // the current row before typing; -1 for none
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found"); // the name then current; empty: none moved to
        QTest::addRow("first letter") << -1 << "c"
                                      << "Clover 0002";
        QTest::addRow("letter case folded") << -1 << "bor"
                                            << "Borage 0007";
        QTest::addRow("Danish capital typed small") << -1 << "øje"
                                                    << "Øjentrøst 0004";
        QTest::addRow("Danish small typed capital") << -1 << "ÆRT"
                                                    << "ærtebusk 0011";
        // All 250 apple rows lie before row 1500, so the search has to pass the end and start
        // again at the top to find the first of them.
        QTest::addRow("from the current row on") << 1500 << "a"
                                                 << "apple 0001"; // wraps round
        QTest::addRow("nothing begins so") << 10 << "zz"
                                           << "";
    }
    void typeToFind() {
        QFETCH(int, from);
        QFETCH(QString, typed);
        QFETCH(QString, found);
        const ManyPlants &plants = manyPlants();
        const auto model = plants.open();
        // The view joins keys typed shortly after one another into one search text. A new view for
        // each row of data starts with none.
        QListView view;
        // With uniform sizes the view measures one item for all. Otherwise its layout would ask
        // for the size of each row, and so read the names page by page and break the count checked
        // below.
        view.setUniformItemSizes(true);
        view.setModel(model.get());
        view.resize(160, 200);
        if (from >= 0)
            view.setCurrentIndex(model->index(from));
        // Empty when there is no current row. A search that finds nothing must leave the current
        // row where it was.
        const QString before = view.currentIndex().data().toString();
        view.keyboardSearch(typed);
        QCOMPARE(view.currentIndex().data().toString(), found.isEmpty() ? before : found);
        // The atlas was asked which names begin so; no page was read to look for them.
        QVERIFY2(model->names().pagesRead() <= 2,
                 qPrintable(QString::number(model->names().pagesRead())));
    }
};

QTEST_MAIN(TstAllPlantsModel)
#include "tst_allplantsmodel.moc"
