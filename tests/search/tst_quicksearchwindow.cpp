// The quick search window as a keyboard user works it: type, see the plants, Enter opens one in
// the record window with the plants found as its list.
#include "records/recordsfixture.h"
#include "support/scripteddialogs.h"
#include "support/widgets.h"

#include "dbwidgets/dbedit.h"
#include "records/tpollen.h"
#include "search/quicksearchmodel.h"
#include "search/quicksearchrunner.h"
#include "search/tquicksearch.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTest>

using namespace florasta;
using florasta::records::test::RecordsFixture;
using florasta::support::child;

namespace {

const QList<records::test::Plant> Plants = {
    {"Apple", "Malus domestica", "Æble"},
    {"Melilot", "Melilotus officinalis", "Honningurt"},
    {"Mallow", "Malva sylvestris", "Katost"},
    {"Heather", "Calluna vulgaris", "Lyng"},
};

struct Opened {
    QStringList list;
    QString shown;
    QString title;
};

} // namespace

class TestQuickSearchWindow : public QObject {
    Q_OBJECT

private slots:
    void typingShowsThePlantsByTheirThreeNames();
    void enterOpensTheChosenPlantWithTheResultsAsList_data();
    void enterOpensTheChosenPlantWithTheResultsAsList();
    void controlsHaveAccessibleNames();
};

void TestQuickSearchWindow::typingShowsThePlantsByTheirThreeNames() {
    RecordsFixture f(Plants, false);
    search::TQuickSearch window(*f.context, search::QuickSearch::openAtlas(f.atlasFile));
    window.Assign_lang();
    auto *edit = child<QLineEdit>(window, "QuickSearchEdit");
    QTest::keyClicks(edit, QStringLiteral("honn"));
    window.runner()->waitForDone();
    const search::QuickSearchModel &model = window.model();
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, search::QuickSearchModel::English).data().toString(), "Melilot");
    QCOMPARE(model.index(0, search::QuickSearchModel::Local).data().toString(), "Honningurt");
    QCOMPARE(model.index(0, search::QuickSearchModel::Botanic).data().toString(),
             "Melilotus officinalis");
    // Clearing the box empties the list rather than leaving the last plants standing.
    edit->clear();
    window.runner()->waitForDone();
    QCOMPARE(model.rowCount(), 0);
}

void TestQuickSearchWindow::enterOpensTheChosenPlantWithTheResultsAsList_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("downs"); // Down presses: the first leaves the box for the list
    QTest::addColumn<int>("row");   // of the plant opened
    QTest::addRow("Enter in the box opens the first") << "honn" << 0 << 0;
    QTest::addRow("Enter on the list's first row") << "mal" << 1 << 0;
    QTest::addRow("Enter on the list's second row") << "mal" << 2 << 1;
}

void TestQuickSearchWindow::enterOpensTheChosenPlantWithTheResultsAsList() {
    QFETCH(QString, typed);
    QFETCH(int, downs);
    QFETCH(int, row);
    RecordsFixture f(Plants, false);
    platform::ScriptedDialogs dialogs;
    Opened opened;
    dialogs.modal = [&](QDialog *dialog) {
        auto *record = qobject_cast<records::TPollen *>(dialog);
        if (!record)
            return 0;
        auto *list = child<QListWidget>(*record, "ListBox10");
        for (int i = 0; i < list->count(); ++i)
            opened.list << list->item(i)->text();
        opened.shown = child<dbwidgets::DBEdit>(*record, "EditEng_name")->text();
        opened.title = record->windowTitle();
        return 0;
    };
    search::TQuickSearch window(*f.context, search::QuickSearch::openAtlas(f.atlasFile));
    window.Assign_lang();
    window.show();
    auto *edit = child<QLineEdit>(window, "QuickSearchEdit");
    edit->setFocus();
    QTest::keyClicks(edit, typed);
    window.runner()->waitForDone();
    QWidget *keys = edit;
    for (int i = 0; i < downs; ++i) {
        QTest::keyClick(keys, Qt::Key_Down);
        keys = child<QTableView>(window, "QuickSearchResults");
    }
    QTest::keyClick(keys, Qt::Key_Return);

    QStringList expectedList;
    for (const search::QuickHit &hit : window.model().hits())
        expectedList << hit.plant;
    QVERIFY(row < expectedList.size());
    QCOMPARE(opened.list, expectedList);
    QCOMPARE(opened.shown, expectedList.at(row));
    QCOMPARE(opened.title, QStringLiteral("Florasta - %1 - record %2 of %3")
                               .arg(expectedList.at(row))
                               .arg(row + 1)
                               .arg(expectedList.size()));
}

void TestQuickSearchWindow::controlsHaveAccessibleNames() {
    RecordsFixture f(Plants, false);
    search::TQuickSearch window(*f.context, search::QuickSearch::openAtlas(f.atlasFile));
    window.Assign_lang();
    QCOMPARE(child<QLineEdit>(window, "QuickSearchEdit")->accessibleName(), "Find:");
    QCOMPARE(child<QTableView>(window, "QuickSearchResults")->accessibleName(), "Plants found");
    QCOMPARE(window.model().headerData(2, Qt::Horizontal).toString(), "Botanic name");
}

QTEST_MAIN(TestQuickSearchWindow)
#include "tst_quicksearchwindow.moc"
