#include "lazythumbnails.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace florasta::grid {

namespace {

// What a held entry without a picture counts against the bound, so those are bounded too.
constexpr qsizetype EmptyEntryCost = 64;

} // namespace

LazyThumbnails::LazyThumbnails(std::unique_ptr<ThumbnailSource> source, int side,
                               qsizetype maxBytes, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_side(side)
    , m_held(maxBytes) {
    connect(&m_watcher, &QFutureWatcher<Batch>::finished, this, &LazyThumbnails::finished);
}

LazyThumbnails::~LazyThumbnails() {
    // The worker reads through the source; it must be done before the source goes.
    m_waiting.clear();
    m_watcher.waitForFinished();
}

void LazyThumbnails::setColumn(const QString &column) {
    if (column == m_column)
        return;
    m_column = column;
    forgetAll();
}

void LazyThumbnails::clear() {
    forgetAll();
}

void LazyThumbnails::forgetAll() {
    ++m_generation;
    m_held.clear();
    m_waiting.clear();
    m_asked.clear();
}

Thumbnail LazyThumbnails::look(qint64 record, int tag) {
    if (const Thumbnail *held = m_held.object(record))
        return *held;
    if (m_asked.contains(record)) {
        // Asked again: it is in view now, so it goes to the front of the queue.
        for (qsizetype i = m_waiting.size() - 1; i >= 0; --i) {
            if (m_waiting[i].record == record) {
                m_waiting.removeAt(i);
                m_waiting.append({record, tag});
                break;
            }
        }
    } else {
        m_asked.insert(record);
        m_waiting.append({record, tag});
        if (m_waiting.size() > MaxWaiting)
            m_asked.remove(m_waiting.takeFirst().record);
    }
    if (!m_running)
        startBatch();
    return {};
}

void LazyThumbnails::startBatch() {
    if (m_waiting.isEmpty() || m_column.isEmpty())
        return;
    std::vector<Ask> asks;
    while (!m_waiting.isEmpty() && asks.size() < size_t(BatchSize))
        asks.push_back(m_waiting.takeLast());
    m_running = true;
    ThumbnailSource *source = m_source.get();
    m_watcher.setFuture(QtConcurrent::run([source, asks = std::move(asks), column = m_column,
                                           side = m_side, generation = m_generation] {
        Batch batch{generation, {}};
        for (const Ask &ask : asks) {
            Thumbnail thumbnail;
            // Nothing may escape the worker; a record that cannot be read shows as such.
            try {
                thumbnail = source->load(ask.record, column, side);
            } catch (...) {
                thumbnail = {ThumbnailState::Unshowable, {}};
            }
            batch.answers.push_back({ask, std::move(thumbnail)});
        }
        return batch;
    }));
}

void LazyThumbnails::finished() {
    // waitForDone() may have taken this batch already; the signal then finds nothing running.
    if (!m_running || !m_watcher.isFinished())
        return;
    m_running = false;
    Batch batch = m_watcher.result();
    const bool current = batch.generation == m_generation;
    if (current) {
        for (Answer &answer : batch.answers) {
            const qsizetype cost =
                std::max(EmptyEntryCost, qsizetype(answer.thumbnail.image.sizeInBytes()));
            m_asked.remove(answer.ask.record);
            m_held.insert(answer.ask.record, new Thumbnail(std::move(answer.thumbnail)), cost);
        }
    }
    startBatch();
    if (!current)
        return;
    for (const Answer &answer : batch.answers)
        emit arrived(answer.ask.record, answer.ask.tag);
}

void LazyThumbnails::waitForDone() {
    while (m_running) {
        m_watcher.waitForFinished();
        finished();
    }
}

} // namespace florasta::grid
