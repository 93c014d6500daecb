#include "resultlist.h"

#include "plantrecord.h"
#include "queryrun.h"

#include "app/programcontext.h"
#include "platform/error.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/errorreport.h"

#include <QKeyEvent>
#include <QListView>
#include <QStringListModel>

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

ResultList::ResultList(app::ProgramContext &context, QListView *list, QWidget *window)
    : QObject(window)
    , m_context(context)
    , m_list(list)
    , m_names(new QStringListModel(list))
    , m_window(window)
    , Query2(context.session()) {
    m_list->setModel(m_names);
    m_list->installEventFilter(this); // Enter opens the plant, as a click does
    connect(m_list, &QListView::clicked, this, &ResultList::openChosenPlant);
}

ResultList::~ResultList() {
    stop();
}

void ResultList::setDatabaseDirectory(const QString &directory) {
    Query2.setDatabaseName(directory);
}

bool ResultList::isRunning() const {
    return m_run && m_run->isRunning();
}

bool ResultList::start(const QStringList &statement, const QString &plantField) {
    if (isRunning())
        return false;
    Query2.setSql(statement);
    if (Query2.sql().isEmpty())
        return false;
    Query2.close();
    m_run = std::make_unique<QueryRun>(Query2, plantField);
    connect(m_run.get(), &QueryRun::finished, this, &ResultList::finishRun);
    m_run->start();
    return true;
}

void ResultList::requestStop() {
    // The window stays responsive while the worker winds down; finishRun() follows.
    if (isRunning())
        m_run->requestStop();
}

void ResultList::stop() {
    if (m_run)
        m_run->stop();
}

void ResultList::finishRun() {
    if (!m_run)
        return;
    m_run->stop(); // the worker has ended; joining makes its results ours
    const std::unique_ptr<QueryRun> run = std::move(m_run);
    emit ended();
    if (run->stopped()) {
        Query2.close();
        emit finished();
        return;
    }
    if (run->opened()) {
        m_context.values().plantField = run->field();
        m_names->setStringList(run->names());
    }
    if (run->failed()) {
        whops(m_window, run->error());
    } else {
        m_list->setVisible(!run->names().isEmpty());
        // The stop button that held the focus is gone; a keyboard user goes on in the list.
        if (!run->names().isEmpty())
            m_list->setFocus(Qt::OtherFocusReason);
        if (run->names().isEmpty())
            platform::dialogs().message(m_window, platform::applicationTitle(),
                                        QStringLiteral("No records Found"),
                                        platform::Dialogs::Icon::Information);
    }
    emit finished();
}

void ResultList::openChosenPlant() {
    try {
        if (m_names->rowCount() == 0) {
            m_list->hide();
            return;
        }
        const QStringList names = m_names->stringList();
        const QModelIndex current = m_list->currentIndex();
        const QString name = current.isValid() ? names.value(current.row()) : QString();
        openPlantRecord(m_context, m_window, names, name, [&] { m_list->hide(); });
    } catch (const Error &error) {
        whops(m_window, error.message());
    } catch (const std::exception &error) {
        whops(m_window, QString::fromLocal8Bit(error.what()));
    }
}

QStringList ResultList::shownNames() const {
    return m_list->isHidden() ? QStringList() : m_names->stringList();
}

void ResultList::hide() {
    m_list->hide();
}

bool ResultList::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openChosenPlant(); // reports its own failures
            return true;
        }
    }
    return false;
}

} // namespace florasta::query
