#include "identifyrunner.h"

#include "platform/error.h"

#include <QtConcurrent/QtConcurrentRun>

namespace florasta::identify {

IdentifyRunner::IdentifyRunner(std::unique_ptr<Matcher> matcher, NameColumn order, QObject *parent)
    : QObject(parent)
    , m_matcher(std::move(matcher))
    , m_order(order) {
    connect(&m_watcher, &QFutureWatcher<Result>::finished, this, &IdentifyRunner::landed);
}

IdentifyRunner::~IdentifyRunner() {
    // The worker reads through the matcher's connection, which goes with this object.
    m_next.reset();
    m_matcher->interrupt();
    m_watcher.waitForFinished();
}

void IdentifyRunner::rank(const QList<Tick> &ticks) {
    if (m_busy) {
        m_next = ticks;
        m_matcher->interrupt();
    } else {
        launch(ticks);
    }
}

void IdentifyRunner::waitForDone() {
    while (m_busy) {
        m_watcher.waitForFinished();
        landed();
    }
}

void IdentifyRunner::launch(QList<Tick> ticks) {
    m_busy = true;
    Matcher *matcher = m_matcher.get();
    const NameColumn order = m_order;
    m_watcher.setFuture(QtConcurrent::run([matcher, order, ticks = std::move(ticks)] {
        // The worker's edge: a failure travels back as text, never as an exception.
        Result result;
        try {
            result.ranking = matcher->rank(ticks, order);
        } catch (const Error &error) {
            result.error = error.message();
        } catch (const std::exception &error) {
            result.error = QString::fromLocal8Bit(error.what());
        }
        return result;
    }));
}

void IdentifyRunner::landed() {
    // The finished signal may arrive after waitForDone() took the result.
    if (!m_busy || !m_watcher.isFinished())
        return;
    m_busy = false;
    Result result = m_watcher.result();
    if (m_next) {
        QList<Tick> next = std::move(*m_next);
        m_next.reset();
        launch(std::move(next));
    } else if (!result.error.isEmpty()) {
        emit failed(result.error);
    } else if (result.ranking) {
        emit ranked(*result.ranking);
    }
}

} // namespace florasta::identify
