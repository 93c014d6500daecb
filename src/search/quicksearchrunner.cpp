#include "quicksearchrunner.h"

#include "engine/engineerror.h"

#include <QtConcurrent/QtConcurrentRun>

namespace florasta::search {

QuickSearchRunner::QuickSearchRunner(std::unique_ptr<QuickSearch> search, QObject *parent)
    : QObject(parent)
    , m_search(std::move(search)) {
    connect(&m_watcher, &QFutureWatcher<Outcome>::finished, this, &QuickSearchRunner::finished);
}

QuickSearchRunner::~QuickSearchRunner() {
    // The worker uses the search's connection; it must be done before the connection goes.
    m_waiting.reset();
    if (m_running)
        m_search->interrupt();
    m_watcher.waitForFinished();
}

void QuickSearchRunner::search(const QString &typed) {
    if (!m_running) {
        start(typed);
        return;
    }
    m_waiting = typed;
    m_search->interrupt();
}

void QuickSearchRunner::waitForDone() {
    while (m_running) {
        m_watcher.waitForFinished();
        finished();
    }
}

void QuickSearchRunner::start(const QString &typed) {
    m_running = true;
    m_runningText = typed;
    QuickSearch *search = m_search.get();
    m_watcher.setFuture(QtConcurrent::run([search, typed] {
        Outcome outcome;
        // Nothing may escape the worker: the outcome carries the failure to the GUI thread.
        try {
            outcome.hits = search->find(typed);
        } catch (const engine::EngineError &error) {
            outcome.error = error.message();
        } catch (const std::exception &error) {
            outcome.error = QString::fromLocal8Bit(error.what());
        }
        return outcome;
    }));
}

void QuickSearchRunner::finished() {
    // waitForDone() may have taken this outcome already; the signal then finds nothing running.
    if (!m_running || !m_watcher.isFinished())
        return;
    m_running = false;
    const Outcome outcome = m_watcher.result();
    if (m_waiting) {
        const QString next = *m_waiting;
        m_waiting.reset();
        start(next);
        return;
    }
    if (outcome.error)
        emit failed(m_runningText, *outcome.error);
    else
        emit found(m_runningText, outcome.hits);
}

} // namespace florasta::search
