// Running the statement and opening a plant from the result list.
#include "tpquery.h"

#include "plantrecord.h"
#include "queryrun.h"

#include "app/programcontext.h"
#include "platform/error.h"
#include "platform/ui/errorreport.h"

#include <QApplication>
#include <QCheckBox>
#include <QListView>
#include <QListWidget>
#include <QMenuBar>
#include <QScrollArea>
#include <QStringListModel>
#include <QToolButton>

namespace florasta::query {

namespace {

// The fixed warning, with the reason beneath it so the user can mend the statement.
void whops(QWidget *parent, const QString &reason) {
    QString text = QStringLiteral("Whops something went wrong");
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    platform::dialogs().message(parent, platform::applicationTitle(), text,
                                platform::Dialogs::Icon::Warning);
}

} // namespace

bool TPQuery::isRunning() const {
    // m_run is null when no run exists, so the pointer is tested first.
    return m_run && m_run->isRunning();
}

void TPQuery::SpeedButton11Click() {
    if (isRunning())
        return;
    Query2.setSql(m_composer.lines());
    if (Query2.sql().isEmpty())
        return;
    Query2.close();
    // The order decides when several boxes are ticked: CheckBox4 wins over CheckBox2, and
    // "Botname" is used when neither is ticked. CheckBox3 is not asked.
    const QString field = CheckBox4->isChecked()   ? QStringLiteral("Plant")
                          : CheckBox2->isChecked() ? QStringLiteral("Finname")
                                                   : QStringLiteral("Botname");
    m_run = std::make_unique<QueryRun>(Query2, field);
    // Connected, and the window switched over, before start(), so that even a run that ends at
    // once finds finishRun() listening.
    connect(m_run.get(), &QueryRun::finished, this, &TPQuery::finishRun);
    setRunning(true);
    m_run->start();
}

void TPQuery::StopSearch() {
    // The window stays responsive while the worker winds down; finishRun() follows.
    if (isRunning())
        m_run->requestStop();
}

// Calls must come in pairs. Qt keeps override cursors on a stack, so a second call with true would
// leave the busy cursor in place after the run.
void TPQuery::setRunning(bool running) {
    if (running)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
    for (QToolButton *button :
         {SpeedButton8, SpeedButton7, SpeedButton6, SpeedButton9, SpeedButton10, SpeedButton5})
        button->setEnabled(!running);
    ScrollBox->setEnabled(!running);
    MainMenu1->setEnabled(!running);
    // Disabling the menu bar is not enough: the actions also belong to the window, and their
    // shortcuts would still work.
    for (QAction *action : actions())
        action->setEnabled(!running);
    SpeedButton11->setVisible(!running);
    SpeedButton11->setEnabled(!running);
    StopButton->setVisible(running);
    if (running)
        StopButton->setFocus();
}

void TPQuery::finishRun() {
    if (!m_run)
        return;
    m_run->stop(); // the worker has ended; joining makes its results ours
    // Emptying m_run before the message boxes below matters because they let events in:
    // isRunning() is already false then, and a second finishRun() returns at once.
    const std::unique_ptr<QueryRun> run = std::move(m_run);
    setRunning(false);
    // A stopped run leaves the result list as it was and shows no message.
    if (run->stopped()) {
        Query2.close();
        emit runFinished();
        return;
    }
    if (run->opened()) {
        m_context.values().plantField = run->field();
        m_results->setStringList(run->names());
    }
    // Tested apart from opened(): if a run opened and then failed, its names are stored above, but
    // the list is not shown or hidden here.
    if (run->failed()) {
        whops(this, run->error());
    } else {
        ListBox2->setVisible(!run->names().isEmpty());
        // The stop button that held the focus is gone; a keyboard user goes on in the list.
        if (!run->names().isEmpty())
            ListBox2->setFocus(Qt::OtherFocusReason);
        if (run->names().isEmpty())
            platform::dialogs().message(this, platform::applicationTitle(),
                                        QStringLiteral("No records Found"),
                                        platform::Dialogs::Icon::Information);
    }
    emit runFinished();
}

void TPQuery::ListBox2Click() {
    // An exception must not leave a handler called from Qt's event loop, so every failure known by
    // a standard type ends in the warning.
    try {
        // Hiding the empty list also hides the export and print buttons, through their ShownWith
        // filters.
        if (m_results->rowCount() == 0) {
            ListBox2->hide();
            return;
        }
        const QStringList names = m_results->stringList();
        const QModelIndex current = ListBox2->currentIndex();
        // With no current row the name is empty, and openPlantRecord() is still called with the
        // whole list.
        const QString name = current.isValid() ? names.value(current.row()) : QString();
        openPlantRecord(m_context, this, names, name, [&] { ListBox2->hide(); });
    } catch (const Error &error) {
        whops(this, error.message());
    } catch (const std::exception &error) {
        whops(this, QString::fromLocal8Bit(error.what()));
    }
}

} // namespace florasta::query
