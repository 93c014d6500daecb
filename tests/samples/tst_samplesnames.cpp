// Naming what is counted in a honey sample: the plant picker finds a plant by several words with
// Danish letters, and a type not in the atlas can be given a name of its own.
#include "records/recordsfixture.h"
#include "support/scripteddialogs.h"

#include "engine/atlaslink.h"
#include "samples/countsmodel.h"
#include "samples/plantpicker.h"
#include "samples/tsamples.h"
#include "search/quicksearch.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace florasta;
using florasta::records::test::RecordsFixture;

namespace {

const QList<records::test::Plant> Plants = {
    {"Heather", "Calluna vulgaris", "Hedelyng"},
    {"White clover", "Trifolium repens", "Hvid-kl\xc3\xb8ver"},
    {"Red clover", "Trifolium pratense",
     "R\xc3\xb8"
     "d-kl\xc3\xb8ver"},
};

struct Window {
    explicit Window(RecordsFixture &f)
        : window(*f.context,
                 engine::AtlasLink::openFile(f.atlasFile, engine::AtlasLink::Access::ReadWrite),
                 search::QuickSearch::openAtlas(f.atlasFile)) {}
    samples::TSamples window;
    QString kind(int row) {
        return window.counts().index(row, samples::CountsModel::Kind).data().toString();
    }
};

} // namespace

class TestSamplesNames : public QObject {
    Q_OBJECT

private slots:
    void pickerTakesSeveralWords_data();
    void pickerTakesSeveralWords();
    void unknownTypeIsRenamed();
};

void TestSamplesNames::pickerTakesSeveralWords_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listed");
    QTest::addRow("two words, ø in the second")
        << "hvid kløver" << QStringList{"White clover - Hvid-kløver - Trifolium repens"};
    QTest::addRow("hyphenated, ø in both")
        << "Rød-kløver" << QStringList{"Red clover - Rød-kløver - Trifolium pratense"};
    QTest::addRow("Danish word and Latin")
        << "kløver prat" << QStringList{"Red clover - Rød-kløver - Trifolium pratense"};
    QTest::addRow("a quote between")
        << "\"kløver\" hvid" << QStringList{"White clover - Hvid-kløver - Trifolium repens"};
}

void TestSamplesNames::pickerTakesSeveralWords() {
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);
    RecordsFixture f(Plants, false);
    platform::ScriptedDialogs dialogs;
    auto search = search::QuickSearch::openAtlas(f.atlasFile);
    samples::PlantPicker picker(*search);
    picker.show();
    QTest::keyClicks(picker.edit(), typed);
    QStringList shown;
    for (int i = 0; i < picker.list()->count(); ++i)
        shown << picker.list()->item(i)->text();
    QCOMPARE(shown, listed);
    // No box took the keys: every one typed is in the edit, and no failure is shown.
    QCOMPARE(picker.edit()->text(), typed);
    QCOMPARE(dialogs.shown.size(), 0);
    QVERIFY(picker.findChild<QLabel *>(QStringLiteral("PlantPickerStatus"))->isHidden());
}

void TestSamplesNames::unknownTypeIsRenamed() {
    RecordsFixture f(Plants, false);
    platform::ScriptedDialogs dialogs;
    Window w(f);
    w.window.NewSampleClick();
    dialogs.modal = [](QDialog *dialog) {
        auto *picker = qobject_cast<samples::PlantPicker *>(dialog);
        QTest::keyClicks(picker->edit(), QStringLiteral("callu"));
        QTest::keyClick(picker->edit(), Qt::Key_Return);
        return picker->result();
    };
    w.window.AddPlantClick();
    w.window.AddUnknownClick();
    QTableView *view = w.window.countsView();
    QTest::keyClick(view, Qt::Key_2);
    QTest::keyClick(view, Qt::Key_2);
    auto *rename = w.window.findChild<QPushButton *>(QStringLiteral("RenameType"));
    QVERIFY(rename->isEnabled());
    QCOMPARE(w.kind(1), QStringLiteral("Unknown type A"));

    // F2 on the type: the name given replaces the letter's; the key and the count stay.
    QString offered;
    dialogs.modal = [&](QDialog *dialog) {
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("RenameTypeName"));
        offered = name->text();
        name->setText(QStringLiteral("  Lime-like, 3 pores "));
        return int(QDialog::Accepted);
    };
    QTest::keyClick(view, Qt::Key_F2);
    QCOMPARE(offered, QStringLiteral("Unknown type A"));
    QCOMPARE(w.kind(1), QStringLiteral("Lime-like, 3 pores"));
    QCOMPARE(w.window.counts().index(1, samples::CountsModel::Grains).data().toString(), "2");
    QCOMPARE(w.window.counts().index(1, samples::CountsModel::Key).data().toString(), "2");
    QCOMPARE(w.window.counts().counts().at(1).kind.label, QStringLiteral("A"));

    // An empty name, or Cancel, leaves the name as it is.
    dialogs.modal = [](QDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("RenameTypeName"))->clear();
        return int(QDialog::Accepted);
    };
    rename->click();
    QCOMPARE(w.kind(1), QStringLiteral("Lime-like, 3 pores"));

    // A plant of the atlas keeps its name: renaming is not offered on its row.
    view->setCurrentIndex(w.window.counts().index(0, 0));
    QVERIFY(!rename->isEnabled());
    int asked = 0;
    dialogs.modal = [&](QDialog *) {
        ++asked;
        return int(QDialog::Rejected);
    };
    QTest::keyClick(view, Qt::Key_F2);
    QCOMPARE(asked, 0);
    QCOMPARE(w.kind(0), QStringLiteral("Calluna vulgaris"));
    QCOMPARE(dialogs.messages(), QStringList());
}

QTEST_MAIN(TestSamplesNames)
#include "tst_samplesnames.moc"
