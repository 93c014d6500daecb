#pragma once

#include "engine/query.h"
#include "records/plantlistjump.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QListView;
class QStandardItemModel;
class QWidget;

namespace florasta::app {
class ProgramContext;
}

namespace florasta::query {

class QueryRun;

// Runs the statement off the window's thread and lists the plants found, each name holding its
// record number (RecordRole) when the statement selects it; a chosen name opens the record
// window on that plant's record.
class ResultList : public QObject {
    Q_OBJECT

public:
    // `window` shows the messages; `list` is the result list ListBox2.
    ResultList(app::ProgramContext &context, QListView *list, QWidget *window);
    ~ResultList() override;

    // Statements run on the table files of `directory`.
    void setDatabaseDirectory(const QString &directory);
    // Starts a run reading the column named by `plantField`. False when the statement is empty
    // or a run is already under way: then nothing starts and no signal follows.
    bool start(const QStringList &statement, const QString &plantField);
    bool isRunning() const;
    // Asks a run to end without waiting; ended() and finished() follow.
    void requestStop();
    // Ends a run and waits for it; what it found is dropped.
    void stop();

    static constexpr int RecordRole = Qt::UserRole;

    // Opens the record window on the chosen plant, with the whole list as its plant list.
    void openChosenPlant();
    // The names as the user sees them: none while the list is hidden.
    QStringList shownNames() const;
    // The record numbers of the plants the list shows, in its order: none while it is hidden,
    // and none for a name whose number the statement did not select.
    QList<qint64> shownRecords() const;
    void hide();

signals:
    // The worker has ended; the outcome is shown next.
    void ended();
    // The run's outcome has been shown.
    void finished();

private:
    void finishRun();
    void setPlants(const QList<records::PlantEntry> &plants);
    QList<records::PlantEntry> plants() const;

    app::ProgramContext &m_context;
    QListView *m_list;
    QStandardItemModel *m_names;
    QWidget *m_window;
    engine::Query Query2;
    std::unique_ptr<QueryRun> m_run; // after Query2: the worker ends before its query goes
};

} // namespace florasta::query
