/*
 * Runs one reading SQL statement and hands out its rows one at a time. Opening prepares either a
 * SQLite statement over attached table files or a cursor on a PostgreSQL server, then steps to the
 * first row; from then on a set m_server selects the backend. Column names and kinds are stored at
 * preparation and serve the field look-ups. An engine error while opening or moving goes through
 * fail(), which closes the query. The stop flag and the mutex-guarded connection pointers are what
 * interrupt() shares with the working thread.
 */
#include "query.h"

#include "connection.h"
#include "databasefile.h"
#include "engineerror.h"
#include "field.h"
#include "localsql.h"
#include "server/pgconnection.h"
#include "serversqlcursor.h"
#include "statement.h"
#include "tableschema.h"

#include <QFileInfo>
#include <QHash>

namespace florasta::engine {

Query::Query(Session &session)
    : m_session(session) {}

Query::~Query() {
    close();
}

void Query::setSql(const QStringList &lines) {
    close();
    m_sql = lines;
}

void Query::open() {
    if (isActive())
        return;
    try {
        prepare();
        step();
    } catch (const EngineError &error) {
        fail(error);
    }
}

void Query::prepare() {
    const QString text = m_sql.join(QLatin1Char('\n'));
    if (text.trimmed().isEmpty())
        throw EngineError(QStringLiteral("The query has no statement"));
    if (m_session.isServerDatabase(m_databaseName)) {
        prepareServer(text);
        return;
    }
    const QString directory = m_session.databaseDirectory(m_databaseName);
    {
        auto connection = Connection::openMemory(QStringLiteral("database ") + directory,
                                                 Connection::Use::Search);
        connection->stopWhile(&m_stop);
        // The connection is built outside the lock and published under it, so interrupt() sees
        // either no connection or one that already has the address of m_stop.
        const std::lock_guard lock(m_connectionMutex);
        m_connection = std::move(connection);
    }
    Connection &connection = *m_connection;

    // Each table file is attached once, under a schema name of its own.
    QHash<QString, QString> schemas;
    QStringList files;
    const auto resolve = [&](const QString &name) {
        const QString path = findTableFile(directory, name);
        checkTableFile(path);
        // Keyed by the canonical path, so two spellings or a symbolic link leading to the same
        // file share a schema. With files A, B, A in the statement, A becomes t1, B becomes t2,
        // and the second A finds t1 again.
        const QString key = QFileInfo(path).canonicalFilePath();
        QString schema = schemas.value(key);
        if (schema.isEmpty()) {
            schema = QStringLiteral("t%1").arg(schemas.size() + 1);
            connection.attach(path, schema);
            schemas.insert(key, schema);
            files.append(path);
        }
        return sqlIdentifier(schema) + QLatin1Char('.') +
               sqlIdentifier(QFileInfo(path).completeBaseName());
    };
    const LocalSqlTranslation translation = translateLocalSql(text, resolve);
    if (!files.isEmpty())
        connection.setLocation(QStringLiteral("file ") + files.join(QStringLiteral(", ")));
    // Has to follow the translation, which attaches the files through resolve, and precede the
    // statement's first step.
    connection.forbidWrites();

    auto statement = std::make_unique<Statement>(connection, translation.sql);
    if (statement->hasFurtherStatement())
        throw EngineError(QStringLiteral("The query holds more than one statement (%1)")
                              .arg(connection.location()));
    if (statement->columnCount() == 0)
        throw EngineError(QStringLiteral("The query's statement returns no rows (%1)")
                              .arg(connection.location()));
    // RETURNING gives UPDATE, DELETE and INSERT columns too: only what SQLite knows to be
    // read-only may run as a search.
    if (!statement->isReadOnly())
        throw EngineError(QStringLiteral("The statement would change data; a search can only "
                                         "read (%1)")
                              .arg(connection.location()));
    QStringList names, types;
    QVector<FieldKind> kinds;
    for (int i = 0; i < statement->columnCount(); ++i) {
        names.append(statement->columnName(i));
        types.append(statement->columnDeclaredType(i));
        int size = 0;
        // An expression has no declared type; its text is read as a text column's would be.
        kinds.append(types.last().isEmpty() ? FieldKind::Text
                                            : fieldKindOf(types.last(), false, &size));
    }
    // Stored only after the checks: a set m_statement makes isActive() true, so an exception above
    // leaves the query inactive.
    m_statement = std::move(statement);
    m_names = names;
    m_declaredTypes = types;
    m_kinds = kinds;
    m_row = -1;
}

void Query::prepareServer(const QString &text) {
    {
        auto cursor = std::make_unique<ServerSqlCursor>(
            pg::PgConnection::open(m_session.serverConnInfo(m_databaseName)));
        // Published before the statement starts, so interrupt() can reach the cursor during
        // open(). The lock ends before that call, or interrupt() would wait for it to finish.
        const std::lock_guard lock(m_connectionMutex);
        m_server = std::move(cursor);
    }
    m_server->open(text, m_stop);
    m_names = m_server->names();
    m_kinds = m_server->kinds();
    m_row = -1;
}

const QString &Query::location() const {
    return m_server ? m_server->location() : m_connection->location();
}

void Query::fail(const EngineError &error) {
    // The flag is read before close(), which clears it. Whatever error arrives while a stop is
    // requested is reported as the stop.
    const bool stopped = m_stop.exchange(false);
    close();
    if (stopped)
        throw EngineError(QStringLiteral("The search was stopped"));
    throw error;
}

void Query::interrupt() {
    // Set before taking the lock: when neither backend exists yet, the flag alone carries the
    // request. The lock then keeps close() from destroying the object being interrupted.
    m_stop.store(true);
    const std::lock_guard lock(m_connectionMutex);
    if (m_connection)
        m_connection->interrupt();
    if (m_server)
        m_server->interrupt();
}

void Query::close() {
    m_statement.reset(); // before its connection
    {
        const std::lock_guard lock(m_connectionMutex);
        m_connection.reset();
        m_server.reset();
    }
    m_stop.store(false);
    m_names.clear();
    m_declaredTypes.clear();
    m_kinds.clear();
    m_row = -1;
    m_eof = true;
}

// Both backends say whether a row was fetched. For two rows m_row goes -1, 0, 1 and stays 1 at the
// end; an empty result leaves -1 with m_eof true.
void Query::step() {
    // A finished statement holds no lock, so the tables can be written while the query stays
    // open on its result.
    m_eof = m_server ? !m_server->next(m_stop) : !m_statement->step();
    if (!m_eof)
        ++m_row;
}

void Query::first() {
    if (!isActive())
        throw EngineError(QStringLiteral("The query is not open"));
    if (m_row == 0)
        return;
    try {
        if (m_server)
            m_server->rewind(m_stop);
        else
            m_statement->reset();
        m_row = -1;
        step();
    } catch (const EngineError &error) {
        fail(error);
    }
}

void Query::next() {
    if (!isActive())
        throw EngineError(QStringLiteral("The query is not open"));
    // At the end nothing is stepped: sqlite3_step() after the last row would start the statement
    // over.
    if (m_eof)
        return;
    try {
        step();
    } catch (const EngineError &error) {
        fail(error);
    }
}

int Query::fieldIndex(const QString &name) const {
    // With duplicate column names, as from a join of two tables with an id each, the first one
    // wins.
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The order of the checks matters: location() needs an open backend, and an unknown name is
// reported even when the result has no rows.
int Query::checkedField(const QString &name) const {
    if (!isActive())
        throw EngineError(QStringLiteral("The query is not open"));
    const int index = fieldIndex(name);
    if (index < 0)
        throw EngineError(
            QStringLiteral("Field %1 not found in the query's result (%2)").arg(name, location()));
    if (m_eof)
        throw EngineError(QStringLiteral("The query has no current row"));
    return index;
}

SqlValue Query::fieldValue(const QString &name) const {
    const int index = checkedField(name);
    return m_server ? m_server->value(index) : m_statement->value(index);
}

QString Query::fieldText(const QString &name) const {
    const int index = checkedField(name);
    return valueText(m_server ? m_server->value(index) : m_statement->value(index), m_kinds[index]);
}

} // namespace florasta::engine
