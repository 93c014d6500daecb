/*
 * Carries a statement from text to a list of plants the user can open. start() loads it into
 * Query2 and hands that to a new QueryRun; the run's finished signal leads to finishRun(), which
 * joins the worker, then fills the model or shows a message. Until then the query belongs to the
 * worker, so start() refuses while a run is under way. The model is where the found plants are
 * kept: plants() rebuilds the entries from its items whenever a record is opened or the shown
 * names and numbers are asked for.
 */
#include "resultlist.h"

#include "plantrecord.h"
#include "queryrun.h"

#include "app/programcontext.h"
#include "platform/error.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/errorreport.h"
#include "platform/ui/handlerguard.h"
#include "records/plantlistchoice.h"

#include <QListView>
#include <QStandardItemModel>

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
    , m_names(new QStandardItemModel(list))
    , m_window(window)
    , Query2(context.session()) {
    m_list->setModel(m_names);
    // Reached from a click or a key event: nothing may escape into Qt.
    records::followPlantChoice(
        m_list, [this] { platform::guarded(m_window, [this] { openChosenPlant(); }); });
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
    // Emptiness is asked of the query after loading, so a refused start has still replaced the
    // statement Query2 held.
    if (Query2.sql().isEmpty())
        return false;
    Query2.close();
    m_run = std::make_unique<QueryRun>(Query2, plantField);
    // Connected before the worker starts, so that even a run that ends at once is heard.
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
    // Moved into a local so that the results stay alive to the end of this method, even if a
    // start() made from a signal handler or during a message puts a new run in m_run.
    const std::unique_ptr<QueryRun> run = std::move(m_run);
    emit ended();
    // A stopped run leaves the list as it was and shows no message, but both signals are still
    // sent, so listeners can rely on the pair.
    if (run->stopped()) {
        Query2.close();
        emit finished();
        return;
    }
    // Opening and failing are tested separately: a run that opened and then failed while reading
    // puts the rows it has in the model and also brings the warning, with the list's visibility
    // left alone.
    if (run->opened()) {
        m_context.values().plantField = run->field();
        setPlants(run->plants());
    }
    if (run->failed()) {
        whops(m_window, run->error());
    } else {
        m_list->setVisible(!run->plants().isEmpty());
        // The stop button that held the focus is gone; a keyboard user goes on in the list.
        if (!run->plants().isEmpty())
            m_list->setFocus(Qt::OtherFocusReason);
        if (run->plants().isEmpty())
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
        const QList<records::PlantEntry> listed = plants();
        const QModelIndex current = m_list->currentIndex();
        // The model row is also the index into `listed`, because plants() walks the rows in order.
        // With no current row an empty entry is passed on.
        const records::PlantEntry chosen =
            current.isValid() ? listed.value(current.row()) : records::PlantEntry();
        openPlantRecord(m_context, m_window, listed, chosen, [&] { m_list->hide(); });
    } catch (const Error &error) {
        whops(m_window, error.message());
    } catch (const std::exception &error) {
        whops(m_window, QString::fromLocal8Bit(error.what()));
    }
}

void ResultList::setPlants(const QList<records::PlantEntry> &plants) {
    // Clearing resets the model, which also drops the view's current row, so a choice made in the
    // old list cannot point into the new one.
    m_names->clear();
    for (const records::PlantEntry &plant : plants) {
        auto *item = new QStandardItem(plant.name);
        item->setEditable(false);
        item->setData(plant.recordData(), RecordRole);
        m_names->appendRow(item);
    }
}

QList<records::PlantEntry> ResultList::plants() const {
    QList<records::PlantEntry> listed;
    for (int row = 0; row < m_names->rowCount(); ++row) {
        const QStandardItem *item = m_names->item(row);
        listed.append(records::PlantEntry::fromItem(item->text(), item->data(RecordRole)));
    }
    return listed;
}

// isHidden() tells only whether the list itself was hidden; names are still returned when it is
// out of sight merely because its window is.
QStringList ResultList::shownNames() const {
    QStringList names;
    if (!m_list->isHidden())
        for (const records::PlantEntry &plant : plants())
            names << plant.name;
    return names;
}

// The result can be shorter than shownNames(), so the two must not be matched by index: three
// plants of which the second has no number give two records.
QList<qint64> ResultList::shownRecords() const {
    QList<qint64> records;
    if (!m_list->isHidden())
        for (const records::PlantEntry &plant : plants())
            if (plant.record)
                records << *plant.record;
    return records;
}

void ResultList::hide() {
    m_list->hide();
}

} // namespace florasta::query
