/*
 * Runs SQL on an atlas through one interface, implemented here for a SQLite file. A table is first
 * reduced to a plain address, from which open() picks the server or the file link. On a file link,
 * each() and run() take a cached statement, bind the parameters and step it. Writes that belong
 * together go inside a Transaction, which drives the link's protected begin, commit and rollback.
 * serverParameters() turns the shared ?N spelling into $N.
 */
#include "atlaslink.h"

#include "connection.h"
#include "statement.h"
#include "table.h"

#include "columntext.h"

namespace florasta::engine {

namespace {

// Holds only a reference to the running statement, so one object serves a whole loop: each step()
// changes what its getters return.
class FileRow final : public AtlasRow {
public:
    explicit FileRow(const Statement &statement)
        : m_statement(statement) {}
    bool isNull(int column) const override {
        return m_statement.value(column).type == SqlValue::Type::Null;
    }
    qint64 integer(int column) const override { return m_statement.int64(column); }
    QByteArrayView text(int column) const override { return columnText(m_statement, column); }
    SqlValue value(int column) const override { return m_statement.value(column); }

private:
    const Statement &m_statement;
};

class FileLink final : public AtlasLink {
public:
    explicit FileLink(std::unique_ptr<Connection> db)
        : m_db(std::move(db)) {}

    bool onServer() const override { return false; }
    QString location() const override { return m_db->location(); }
    // Lent, not handed over: the link keeps ownership, and the pointer is good only while the link
    // lives.
    Connection *file() override { return m_db.get(); }

    void each(const QString &sql, const QVector<SqlValue> &parameters,
              const std::function<bool(const AtlasRow &)> &row) override {
        // The same text gives the same Statement object, so a row callback must not run this very
        // sql on the link again: it would get the statement being stepped here.
        Statement &statement = m_db->cached(sql);
        const Statement::Use use(statement);
        bind(statement, parameters);
        const FileRow current(statement);
        while (statement.step()) {
            if (!row(current))
                break;
        }
    }

    qint64 run(const QString &sql, const QVector<SqlValue> &parameters) override {
        Statement &statement = m_db->cached(sql);
        const Statement::Use use(statement);
        bind(statement, parameters);
        // Stepped to the end so that the statement completes; rows it may yield are dropped.
        while (statement.step()) {
        }
        // Read straight after the statement, because the next write on this connection replaces
        // the count.
        return m_db->changes();
    }

    void interrupt() override { m_db->interrupt(); }

protected:
    // IMMEDIATE: a counted grain waits for another writer here rather than failing at its
    // first write.
    void begin() override { m_db->exec(QStringLiteral("BEGIN IMMEDIATE")); }
    void commit() override { m_db->exec(QStringLiteral("COMMIT")); }
    void rollback() override { m_db->exec(QStringLiteral("ROLLBACK")); }

private:
    static void bind(Statement &statement, const QVector<SqlValue> &parameters) {
        // SQLite numbers parameters from 1, so parameters[0] goes to ?1.
        for (qsizetype i = 0; i < parameters.size(); ++i)
            statement.bind(int(i) + 1, parameters[i]);
    }

    std::unique_ptr<Connection> m_db;
};

} // namespace

AtlasLink::Address AtlasLink::addressOf(const Table &table) {
    if (table.isOnServer())
        return {true, table.session().serverConnInfo(table.databaseName())};
    return {false, table.tableFilePath()};
}

std::unique_ptr<AtlasLink> AtlasLink::open(const Address &address, Access access) {
    return address.server ? openServer(address.where, access) : openFile(address.where, access);
}

std::unique_ptr<AtlasLink> AtlasLink::open(const Table &table, Access access) {
    return open(addressOf(table), access);
}

std::unique_ptr<AtlasLink> AtlasLink::openFile(const QString &tableFile, Access access) {
    // Neither mode creates a missing file, and both check it before opening. Read-only also skips
    // the journal settings, which belong to writing.
    return std::make_unique<FileLink>(
        Connection::openFile(tableFile, access == Access::ReadOnly ? Connection::Mode::ReadOnly
                                                                   : Connection::Mode::ReadWrite));
}

std::optional<SqlValue> AtlasLink::firstValue(const QString &sql,
                                              const QVector<SqlValue> &parameters) {
    std::optional<SqlValue> first;
    // Returning false ends each() after the first row. A NULL there still counts as a row: the
    // result then holds a Null value, while an empty optional means no row came.
    each(sql, parameters, [&](const AtlasRow &row) {
        first = row.value(0);
        return false;
    });
    return first;
}

AtlasLink::Transaction::Transaction(AtlasLink &link)
    : m_link(link) {
    // If this throws, the object was never constructed, so its destructor does not run and no
    // rollback is sent.
    m_link.begin();
}

AtlasLink::Transaction::~Transaction() {
    if (m_done)
        return;
    // The destructor may run while another exception unwinds the stack, and one escaping from here
    // would end the program.
    try {
        m_link.rollback();
    } catch (const std::exception &) {
        // The connection is gone or never began: nothing is left to undo.
    }
}

void AtlasLink::Transaction::commit() {
    m_done = true;
    m_link.commit();
}

// One pass that tracks whether it is in code, quotes or a comment, and replaces only a ? that
// stands in code before a digit. So a = ?12 AND b = '?1' becomes a = $12 AND b = '?1'.
QString serverParameters(const QString &sql) {
    QString out;
    out.reserve(sql.size());
    enum class In { Code, Literal, Name, LineComment, BlockComment } in = In::Code;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // A null character at the end of the text, which matches no test below, so a final ? or -
        // is copied as it is.
        const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
        switch (in) {
        case In::Code:
            if (c == u'\'')
                in = In::Literal;
            else if (c == u'"')
                in = In::Name;
            else if (c == u'-' && next == u'-')
                in = In::LineComment;
            else if (c == u'/' && next == u'*')
                in = In::BlockComment;
            else if (c == u'?' && next.isDigit()) {
                // Only the sign is replaced; the digits after it are copied by the next turns of
                // the loop, however many there are.
                out += u'$';
                continue;
            }
            break;
        case In::Literal: // '' inside a literal closes and reopens it: same result
            if (c == u'\'')
                in = In::Code;
            break;
        case In::Name:
            if (c == u'"')
                in = In::Code;
            break;
        case In::LineComment:
            if (c == u'\n')
                in = In::Code;
            break;
        case In::BlockComment:
            if (c == u'*' && next == u'/') {
                // Both characters are taken at once. Left for the next turn, the slash would be
                // read as code and, before a star, would open a new comment.
                out += QStringLiteral("*/");
                ++i;
                in = In::Code;
                continue;
            }
            break;
        }
        out += c;
    }
    return out;
}

} // namespace florasta::engine
