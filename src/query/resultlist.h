#pragma once

#include "engine/query.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QListView;
class QStringListModel;
class QWidget;

namespace florasta::app {
class ProgramContext;
}

namespace florasta::query {

class QueryRun;

// Runs the statement off the window's thread and lists the plants found; a chosen name opens
// the record window on that plant.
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

    // Opens the record window on the chosen name, with the whole list as its plant list.
    void openChosenPlant();
    // The names as the user sees them: none while the list is hidden.
    QStringList shownNames() const;
    void hide();

signals:
    // The worker has ended; the outcome is shown next.
    void ended();
    // The run's outcome has been shown.
    void finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finishRun();

    app::ProgramContext &m_context;
    QListView *m_list;
    QStringListModel *m_names;
    QWidget *m_window;
    engine::Query Query2;
    std::unique_ptr<QueryRun> m_run; // after Query2: the worker ends before its query goes
};

} // namespace florasta::query
