#pragma once

#include "records/plantlistjump.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <thread>

namespace florasta::engine {
class Query;
}

namespace florasta::query {

// One run of a statement on a worker thread: opens the query and gathers the text of one field
// of every row with the row's record number (when the statement selects it), while the window stays
// responsive and can stop it. The query belongs to the worker until finished() arrives; nothing
// else may touch it meanwhile.
class QueryRun : public QObject {
    Q_OBJECT

public:
    QueryRun(engine::Query &query, QString field);
    ~QueryRun() override;

    void start();
    // Asks the run to end as soon as it can, without waiting: finished() follows.
    void requestStop();
    // Asks the run to end and waits for the worker. Safe to call at any time.
    void stop();
    bool isRunning() const { return m_thread.joinable() && !m_done; }

    // Valid after finished():
    bool stopped() const { return m_stopRequested; }
    bool opened() const { return m_opened; }
    bool failed() const { return !m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    const QList<records::PlantEntry> &plants() const { return m_plants; }
    const QString &field() const { return m_field; }

signals:
    // Delivered on the thread that made the run.
    void finished();

private:
    void work();

    engine::Query &m_query;
    QString m_field;
    std::thread m_thread;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_done{false};
    bool m_opened = false;
    QString m_error;
    QList<records::PlantEntry> m_plants;
};

} // namespace florasta::query
