#include "queryrun.h"

#include "data/pollenschema.h"
#include "engine/query.h"
#include "platform/error.h"

#include <QMetaObject>

namespace florasta::query {

using engine::SqlValue;

QueryRun::QueryRun(engine::Query &query, QString field)
    : m_query(query)
    , m_field(std::move(field)) {}

QueryRun::~QueryRun() {
    stop();
}

void QueryRun::start() {
    m_thread = std::thread([this] { work(); });
}

void QueryRun::requestStop() {
    if (!m_thread.joinable() || m_done)
        return;
    m_stopRequested = true;
    // The flag ends the reading between rows; the interrupt ends a single long step (a
    // recursive WITH, a self-join) inside SQLite.
    m_query.interrupt();
}

void QueryRun::stop() {
    if (!m_thread.joinable())
        return;
    requestStop();
    m_thread.join();
}

void QueryRun::work() {
    // No exception may leave the worker: everything is handed back as the run's outcome.
    try {
        m_query.open();
        m_opened = true;
        // A statement narrowed to other columns leaves the plants known by name only.
        const QString numberColumn = QLatin1StringView(data::RecordNumberColumn);
        const bool numbered = m_query.fieldIndex(numberColumn) >= 0;
        for (m_query.first(); !m_query.eof() && !m_stopRequested; m_query.next()) {
            std::optional<qint64> record;
            if (numbered) {
                const SqlValue number = m_query.fieldValue(numberColumn);
                if (number.type == SqlValue::Type::Integer)
                    record = number.integer;
            }
            m_plants.append({m_query.fieldText(m_field), record});
        }
    } catch (const Error &error) {
        m_error = error.message();
    } catch (const std::exception &error) {
        m_error = QString::fromLocal8Bit(error.what());
    } catch (...) {
        m_error = QStringLiteral("An unexpected error occurred");
    }
    m_done = true;
    QMetaObject::invokeMethod(this, &QueryRun::finished, Qt::QueuedConnection);
}

} // namespace florasta::query
