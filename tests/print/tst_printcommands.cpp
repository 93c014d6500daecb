// The print commands as a user reaches them: the record window's menu and Ctrl+P, and the atlas
// command with its choices.
#include "printfixture.h"

#include "../records/recordsfixture.h"

#include "print/atlasprintdialog.h"
#include "print/printcommands.h"
#include "records/printhooks.h"
#include "records/tpollen.h"

#include "engine/table.h"
#include "lang/addedtexts.h"
#include "support/scripteddialogs.h"
#include "support/widgets.h"

#include <QAction>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QtTest>

using namespace florasta;
using namespace florasta::print;
using records::test::RecordsFixture;
using support::child;

namespace {

// A fixture's table starts at the first of these, so a single next() leads to Alder.
const QList<records::test::Plant> Plants = {
    {"Heather", "Calluna vulgaris", "Hedelyng"},
    {"Alder", "Alnus glutinosa", "Rødel"},
    {"Birch", "Betula pendula", "Vortebirk"},
};

} // namespace

class tst_PrintCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void recordWindowOffersPrintOnCtrlP();
    void recordWindowItemsWithoutCommandsInstalled();
    void recordSavedAsPdf();
    void atlasToPdf_data();
    void atlasToPdf();
    void atlasChoicesCancelledPrintNothing();
};

// Runs once, before the other tests. The hooks are shared by the whole program, and a record
// window gets its print items only if they are set when it is built.
void tst_PrintCommands::initTestCase() {
    installPrintCommands();
}

// Ctrl+P opens the preview of the record shown, with its page made.
void tst_PrintCommands::recordWindowOffersPrintOnCtrlP() {
    RecordsFixture f(Plants);
    platform::ScriptedDialogs dialogs;
    records::TPollen window(*f.context);
    window.Assign_lang();
    window.show();
    // A shortcut reaches its action only in the active window, so the key press further down has
    // to wait for this.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    f.table().next();

    auto *item = child<QAction>(window, "PrintRecord1");
    QCOMPARE(item->text(), f.context->text(int(lang::Added::PrintRecordItem)));
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    QCOMPARE(child<QAction>(window, "SaveRecordPdf1")->text(),
             f.context->text(int(lang::Added::SaveRecordPdfItem)));

    QString preview;
    // Stays -1 if no preview widget turns up, which differs from a preview with no pages.
    int pages = -1;
    dialogs.modal = [&](QDialog *dialog) {
        preview = dialog->objectName() + u'|' + dialog->windowTitle();
        if (auto *widget = dialog->findChild<QPrintPreviewWidget *>()) {
            // Has the pages made now, since the handler answers for the user and the count is read
            // straight away.
            widget->updatePreview();
            pages = widget->pageCount();
        }
        // Closes the preview without printing.
        return int(QDialog::Rejected);
    };
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(preview, QStringLiteral("RecordPrintPreview|Print record"));
    QCOMPARE(pages, 1);
    QVERIFY(dialogs.messages().isEmpty());
}

void tst_PrintCommands::recordWindowItemsWithoutCommandsInstalled() {
    // Kept so the hooks can be put back; they are empty only while the window is built.
    const records::PrintHooks installed = records::printHooks();
    records::setPrintHooks({});
    RecordsFixture f(Plants);
    records::TPollen window(*f.context);
    // Put back before the checks: a failing QVERIFY leaves the function at once, and later tests
    // would then run without the print commands.
    records::setPrintHooks(installed);
    QVERIFY(!window.findChild<QAction *>("PrintRecord1"));
    QVERIFY(!window.findChild<QAction *>("SaveRecordPdf1"));
}

void tst_PrintCommands::recordSavedAsPdf() {
    if (!test::havePoppler())
        QSKIP("pdftotext and pdfinfo (poppler-utils) are needed to read the pages back");
    RecordsFixture f(Plants);
    // Makes the local name the plant's name, so the file offered is Rødel.pdf and not Alder.pdf.
    f.context->values().plantField = QStringLiteral("Finname");
    platform::ScriptedDialogs dialogs;
    records::TPollen window(*f.context);
    window.Assign_lang();
    f.table().next(); // Alder
    const QString pdf = f.dataDir.filePath(QStringLiteral("alder.pdf"));
    // Queued before the trigger, because the save dialog is asked for and answered while the
    // action runs.
    dialogs.files.enqueue(pdf);
    child<QAction>(window, "SaveRecordPdf1")->trigger();
    // value(0) gives a default entry if no dialog was shown, so the comparison fails instead of
    // reading past the end.
    QCOMPARE(dialogs.shown.value(0).kind, QStringLiteral("saveFile"));
    // Offered under the plant's name in the plant field.
    QCOMPARE(dialogs.shown.value(0).request.fileName, QStringLiteral("Rødel.pdf"));
    QCOMPARE(test::pdfPageCount(pdf), 1);
    const QString text = test::pdfText(pdf);
    QVERIFY2(text.contains("Alnus glutinosa") && text.contains("Rødel"), qPrintable(text));
    QVERIFY(dialogs.messages().isEmpty());
}

void tst_PrintCommands::atlasToPdf_data() {
    QTest::addColumn<bool>("compact");
    QTest::addColumn<int>("pages");
    // Title and contents plus three sheets make 5 pages; in pairs, three plants need two pages,
    // which makes 4.
    QTest::addRow("one to a page") << false << 5;
    QTest::addRow("two to a page") << true << 4;
}

void tst_PrintCommands::atlasToPdf() {
    QFETCH(bool, compact);
    QFETCH(int, pages);
    if (!test::havePoppler())
        QSKIP("pdftotext and pdfinfo (poppler-utils) are needed to read the pages back");
    RecordsFixture f(Plants);
    platform::ScriptedDialogs dialogs;
    QStringList choices;
    dialogs.modal = [&](QDialog *dialog) {
        auto *atlas = qobject_cast<AtlasPrintDialog *>(dialog);
        // Any other dialog is turned down, so only the atlas choices can lead to a printed file.
        if (!atlas)
            return int(QDialog::Rejected);
        auto *title = child<QLineEdit>(*atlas, "AtlasTitle");
        // Noted before the title is changed, so the check below sees what the dialog offered by
        // itself.
        choices << title->text() << title->accessibleName();
        title->setText(QStringLiteral("Heath and wood"));
        // Set explicitly in both rows, so the test does not depend on which choice the dialog
        // starts with.
        child<QRadioButton>(*atlas, compact ? "TwoPlantsPerPage" : "OnePlantPerPage")
            ->setChecked(true);
        return int(QDialog::Accepted);
    };
    const QString pdf = f.dataDir.filePath(QStringLiteral("atlas.pdf"));
    dialogs.files.enqueue(pdf);
    printAtlasCommand(*f.context, nullptr);
    QCOMPARE(choices, (QStringList{"Pollen atlas", "Title:"}));
    // Entry 0 is the dialog of choices and entry 1 the request for a file, whose suggested name
    // must follow the title just typed.
    QCOMPARE(dialogs.shown.value(1).request.fileName, QStringLiteral("Heath and wood.pdf"));
    QCOMPARE(test::pdfPageCount(pdf), pages);
    QVERIFY(test::pdfText(pdf, 1).contains("Heath and wood"));
    // Comparing the whole list also shows that no other message came up.
    QCOMPARE(dialogs.messages(),
             QStringList{QStringLiteral("The atlas was printed to %1 (plants: 3, pages: %2).")
                             .arg(QDir::toNativeSeparators(pdf))
                             .arg(pages)});
}

void tst_PrintCommands::atlasChoicesCancelledPrintNothing() {
    RecordsFixture f(Plants);
    platform::ScriptedDialogs dialogs;
    dialogs.modal = [](QDialog *) { return int(QDialog::Rejected); };
    printAtlasCommand(*f.context, nullptr);
    // One dialog in all: after the refusal no file name is asked for.
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].kind, QStringLiteral("modal"));
    QVERIFY(QDir(f.dataDir.path()).entryList({"*.pdf"}).isEmpty());

    // An empty choice of records asks nothing at all.
    dialogs.shown.clear();
    // An empty list is not the same as leaving the argument out: atlasToPdf leaves it out and gets
    // all three plants, while here nothing is chosen and a beep is the whole answer. The log was
    // cleared first, so the size counts this call alone.
    printAtlasCommand(*f.context, nullptr, QList<qint64>{});
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].kind, QStringLiteral("beep"));
}

QTEST_MAIN(tst_PrintCommands)
#include "tst_printcommands.moc"
