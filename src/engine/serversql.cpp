/*
 * Rewrites a search from the engine's SQLite-like SQL into PostgreSQL's, token by token, and
 * refuses what is not a single reading statement. translateLocalSql() drives a ServerDialect,
 * whose write() takes the tokens, gap() the blanks and comments between them, and finish() the end
 * of the text. On the way the dialect notes what it met, such as the first word, a writing word or
 * a missing table, and translateToServerSql() judges those notes once the whole text is read.
 * Beside the output grows a list of origins, from which statementOffset() maps a position in the
 * server's text back to the user's.
 */
#include "serversql.h"

#include "engineerror.h"
#include "localsql.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace florasta::engine {
namespace {

using Role = LocalSqlDialect::Role;
using Token = SqlLexer::Token;

// PostgreSQL lets any non-ASCII character stand in a word, hence the test against 0x80 beside the
// one for letters.
bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() >= 0x80;
}

// Words at which the pattern after LIKE has ended: they bind less tightly than LIKE does.
bool endsPattern(const QString &upperWord) {
    static const QSet<QString> words{
        "AND",     "OR",        "NOT",       "IS",    "ISNULL",  "NOTNULL", "THEN",   "ELSE",
        "WHEN",    "END",       "ORDER",     "GROUP", "HAVING",  "LIMIT",   "OFFSET", "UNION",
        "EXCEPT",  "INTERSECT", "FROM",      "WHERE", "BETWEEN", "IN",      "LIKE",   "ILIKE",
        "GLOB",    "SIMILAR",   "ASC",       "DESC",  "AS",      "WINDOW",  "FETCH",  "FOR",
        "ON",      "USING",     "JOIN",      "INNER", "LEFT",    "RIGHT",   "FULL",   "CROSS",
        "NATURAL", "NULLS",     "RETURNING", "ESCAPE"};
    return words.contains(upperWord);
}

// Words that make a statement write, or lock rows, wherever they stand (a function call of the
// same name, replace() say, is no such word).
bool writes(const QString &upperWord) {
    // UPDATE and SHARE also catch the locking clauses FOR UPDATE and FOR SHARE, and INTO catches
    // SELECT ... INTO, which creates a table.
    static const QSet<QString> words{"INSERT", "UPDATE",  "DELETE", "MERGE",  "TRUNCATE",
                                     "INTO",   "REPLACE", "LOCK",   "SHARE",  "COPY",
                                     "CALL",   "NOTIFY",  "LISTEN", "VACUUM", "ANALYZE"};
    return words.contains(upperWord);
}

bool returnsRows(const QString &upperWord) {
    return upperWord == u"SELECT" || upperWord == u"WITH" || upperWord == u"VALUES" ||
           upperWord == u"TABLE";
}

// A quote inside the name is doubled, so a"b becomes "a""b"; left single, it would end the
// identifier early.
QString quotedIdentifier(const QString &name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1StringView("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

class ServerDialect : public LocalSqlDialect {
public:
    // Both maps go from the lower-case name to the server's exact spelling. When a column name
    // comes more than once, the first entry wins and decides both the spelling and whether the
    // name counts as text.
    explicit ServerDialect(const ServerCatalog &catalog) {
        for (const QString &table : catalog.tables)
            m_tables.insert(table.toLower(), table);
        for (const ServerCatalog::Column &column : catalog.columns) {
            if (!m_columns.contains(column.name.toLower()))
                m_columns.insert(column.name.toLower(), column);
        }
    }

    void write(QString &out, Role role, const Token &token, QStringView text, bool call) override;
    void gap(QString &out, QStringView gap, qsizetype at) override;
    void finish(QString &out) override;

    // Pairs are appended in output order and must stay ascending, since statementOffset() bisects
    // them.
    QVector<QPair<qsizetype, qsizetype>> origins;
    bool empty = true;
    bool severalStatements = false;
    bool writing = false;
    bool returning = false;
    QString firstWord;
    QString missingTable;

private:
    // A LIKE whose pattern is still being read. depth is the parenthesis depth of the LIKE itself;
    // started turns true once a token has followed, so the token right after LIKE cannot be taken
    // for the end.
    struct Pattern {
        int depth;
        bool started;
    };
    void closePatterns(QString &out, Role role, QStringView text);
    void writeWord(QString &out, QStringView text, bool call);
    void writeSymbol(QString &out, QChar symbol);
    void writeName(QString &out, const QString &name, bool column);
    void separateFromWord(QString &out) const;
    void insertBeforeGap(QString &out, const QString &text);

    QHash<QString, QString> m_tables;
    QHash<QString, ServerCatalog::Column> m_columns;
    // Counts the parentheses open in the user's statement; the extra one written for Upper( or
    // Lower( is left out.
    int m_depth = 0;
    QList<int> m_foldDepths; // inside Upper( or Lower( opened at these depths
    bool m_foldNext = false;
    int m_usingDepth = -1; // inside USING (...): names, not values
    bool m_usingNext = false;
    bool m_afterAs = false;
    bool m_afterSemicolon = false;
    qsizetype m_semicolon = -1;
    QList<Pattern> m_patterns; // LIKE patterns whose end is not yet seen
    qsizetype m_gapStart = -1; // where the gap written last begins, while nothing follows it
};

// Puts text right behind the last token, ahead of blanks already written after it: a LIKE 'x' AND
// b becomes a LIKE 'x' ESCAPE '' AND b.
void ServerDialect::insertBeforeGap(QString &out, const QString &text) {
    if (m_gapStart < 0) {
        out.append(text);
        return;
    }
    out.insert(m_gapStart, text);
    origins.last().first += text.size(); // the gap's own entry moves with it
    m_gapStart += text.size();
}

void ServerDialect::separateFromWord(QString &out) const {
    // 'x' right after a word or & would be read as E'x', U&'x', B'x' or X'x'.
    if (!out.isEmpty() && (isWordChar(out.back()) || out.back() == u'&'))
        out.append(u' ');
}

// PostgreSQL takes a backslash as LIKE's escape character by default and SQLite takes none, so a
// pattern that ends without its own ESCAPE gets ESCAPE '', which turns escaping off.
void ServerDialect::closePatterns(QString &out, Role role, QStringView text) {
    if (m_patterns.isEmpty())
        return;
    const QString upper = role == Role::Word ? text.toString().toUpper() : QString();
    const bool closing = role == Role::Symbol && text == u")";
    const bool separator = role == Role::Symbol && (text == u"," || text == u";" || text == u"=" ||
                                                    text == u"<" || text == u">" || text == u"!");
    while (!m_patterns.isEmpty()) {
        Pattern &pattern = m_patterns.last();
        // A closing parenthesis ends the patterns begun inside it. In (a LIKE 'x') the LIKE is at
        // depth 1 and the parenthesis leads to 0, so it ends; in a LIKE ('x') the depth falls to
        // 0, the LIKE's own, and the pattern goes on. Other tokens end a pattern at its own depth
        // alone, so the comma in a LIKE f(b, c) does not.
        const bool ends = closing ? m_depth - 1 < pattern.depth
                                  : pattern.started && m_depth == pattern.depth &&
                                        (separator || (role == Role::Word && endsPattern(upper)));
        if (!ends)
            break;
        if (upper != u"ESCAPE")
            insertBeforeGap(out, QStringLiteral(" ESCAPE ''"));
        m_patterns.removeLast();
    }
    for (Pattern &pattern : m_patterns)
        pattern.started = true;
}

void ServerDialect::write(QString &out, Role role, const Token &token, QStringView text,
                          bool call) {
    // Has to run first: it inserts at m_gapStart, which is cleared next, and it lengthens out,
    // whose size the origin entry records.
    closePatterns(out, role, text);
    m_gapStart = -1;
    origins.append({out.size(), token.begin});
    if (m_afterSemicolon)
        severalStatements = true;
    empty = false;
    const bool afterAs = m_afterAs;
    m_afterAs = false;
    switch (role) {
    case Role::Word:
        // A word after AS stays bare even if it matches a column, as in x AS Name; the quoted
        // column with a COLLATE behind it would be a syntax error there.
        if (afterAs && !call) {
            out.append(text); // an alias or a type name
            return;
        }
        writeWord(out, text, call);
        return;
    case Role::Literal:
        separateFromWord(out);
        appendStringLiteral(out, text);
        return;
    case Role::String:
        separateFromWord(out);
        out.append(text);
        return;
    case Role::QuotedName:
        writeName(out, text.sliced(1, text.size() - 2).toString(), true);
        return;
    case Role::Symbol:
        writeSymbol(out, text.at(0));
        return;
    case Role::Name:
        // PostgreSQL knows neither brackets nor backticks as quotes, so [My Name] becomes "My
        // Name".
        if (token.kind == SqlLexer::Kind::Bracketed || token.kind == SqlLexer::Kind::Backticked)
            out.append(quotedIdentifier(text.sliced(1, text.size() - 2).toString()));
        else if (token.kind == SqlLexer::Kind::Word && text.contains(u'$'))
            out.append(quotedIdentifier(text.toString()));
        else
            out.append(text);
        return;
    case Role::Table: {
        // The lookup drops a trailing .db, but the error names the table as typed. Translation
        // goes on with an unknown name in quotes; of several missing tables the first is reported.
        QString base = text.toString();
        if (base.endsWith(QLatin1StringView(".db"), Qt::CaseInsensitive))
            base.chop(3);
        const QString table = m_tables.value(base.toLower());
        // A statement that would write is refused for that first, whatever it names.
        if (table.isEmpty() && missingTable.isEmpty())
            missingTable = text.toString();
        out.append(quotedIdentifier(table.isEmpty() ? text.toString() : table));
        return;
    }
    }
}

void ServerDialect::writeWord(QString &out, QStringView text, bool call) {
    const QString upper = text.toString().toUpper();
    if (firstWord.isEmpty())
        firstWord = upper;
    if (!call && writes(upper))
        writing = true;
    if (upper == u"RETURNING")
        returning = true;
    if (text.contains(u'$')) {
        // $1 or $$ would mean a parameter or a quoted text to the server; to SQLite it is a name.
        writeName(out, text.toString(), true);
        return;
    }
    // writeSymbol() completes the call when its parentheses come: for a text column, Upper(Name)
    // becomes upper(("Name")::text COLLATE "und-x-icu") COLLATE "C".
    if (call && (upper == u"UPPER" || upper == u"LOWER")) {
        out.append(upper.toLower());
        m_foldNext = true;
        return;
    }
    if (call && upper == u"IFNULL") {
        out.append(QLatin1StringView("coalesce"));
        return;
    }
    // Both functions take the text first and the part second, count from 1 and give 0 when nothing
    // is found, so changing the name is enough.
    if (call && upper == u"INSTR") {
        out.append(QLatin1StringView("strpos"));
        return;
    }
    if (upper == u"AS") {
        m_afterAs = true;
    } else if (upper == u"USING") {
        m_usingNext = true;
    } else if (upper == u"LIKE") {
        out.append(text);
        m_patterns.append({m_depth, false});
        return;
    }
    // PostgreSQL folds an unquoted name to lower case and would not find Floratab, so known names
    // go out quoted. A word that starts a call is a function and stays as written.
    if (!call && (m_columns.contains(upper.toLower()) || m_tables.contains(upper.toLower()))) {
        writeName(out, text.toString(), true);
        return;
    }
    out.append(text);
}

void ServerDialect::writeName(QString &out, const QString &name, bool column) {
    const QString key = name.toLower();
    // Columns are tried before tables; a name in neither map is quoted in the user's own spelling.
    const auto found = m_columns.constFind(key);
    if (found == m_columns.cend()) {
        out.append(quotedIdentifier(m_tables.value(key, name)));
        return;
    }
    out.append(quotedIdentifier(found->name));
    // Inside Upper() the fold's own collation decides; a name list takes no collation.
    if (column && found->text && m_foldDepths.isEmpty() && m_usingDepth < 0)
        out.append(QLatin1StringView(" COLLATE \"C\""));
}

void ServerDialect::writeSymbol(QString &out, QChar symbol) {
    if (m_afterSemicolon && symbol != u';')
        severalStatements = true;
    switch (symbol.unicode()) {
    case u'(':
        ++m_depth;
        // Two parentheses go out for the one read, so that the cast and collation can wrap the
        // whole argument. m_depth rises by one alone, and the matching parenthesis is recognized
        // by that depth.
        if (m_foldNext) {
            out.append(QLatin1StringView("(("));
            m_foldDepths.append(m_depth);
            m_foldNext = false;
            return;
        }
        if (m_usingNext && m_usingDepth < 0)
            m_usingDepth = m_depth;
        m_usingNext = false;
        break;
    case u')':
        if (!m_foldDepths.isEmpty() && m_foldDepths.last() == m_depth) {
            m_foldDepths.removeLast();
            out.append(QStringLiteral(")::text COLLATE \"%1\") COLLATE \"C\"")
                           .arg(QLatin1StringView(ServerFoldCollation)));
            --m_depth;
            return;
        }
        if (m_usingDepth == m_depth)
            m_usingDepth = -1;
        --m_depth;
        break;
    case u';':
        m_semicolon = out.size();
        m_afterSemicolon = true;
        break;
    default:
        break;
    }
    m_foldNext = false;
    m_usingNext = false;
    out.append(symbol);
}

void ServerDialect::gap(QString &out, QStringView gap, qsizetype at) {
    if (gap.isEmpty())
        return;
    origins.append({out.size(), at});
    m_gapStart = out.size();
    // Comments become blanks of the same length: the server nests /* */ where SQLite does not,
    // and positions in the statement stay where they were.
    for (const QChar c : gap)
        out.append(c == u'\n' || c == u'\r' || c == u'\t' ? c : QChar(u' '));
}

// A pattern that runs to the end of the text has no later token to close it, so its ESCAPE is
// added here. The semicolon is overwritten, not removed, which leaves the offsets in origins
// valid.
void ServerDialect::finish(QString &out) {
    while (!m_patterns.isEmpty()) {
        insertBeforeGap(out, QStringLiteral(" ESCAPE ''"));
        m_patterns.removeLast();
    }
    // A closing semicolon is no second statement, but the statement runs inside DECLARE.
    if (m_semicolon >= 0 && !severalStatements)
        out[m_semicolon] = u' ';
}

} // namespace

qsizetype ServerSqlTranslation::statementOffset(qsizetype sqlOffset) const {
    // Finds the last origin at or before the offset and adds the distance from it: with origins
    // (25, 11) and (26, 12), offset 28 gives 12 + (28 - 26) = 14. The result can lie past the
    // statement's end when the offset falls in text added for the server, so callers must clamp
    // it.
    const auto after = std::upper_bound(
        origins.cbegin(), origins.cend(), sqlOffset,
        [](qsizetype offset, const auto &origin) { return offset < origin.first; });
    if (after == origins.cbegin())
        return 0;
    const auto &origin = *(after - 1);
    // Within a piece written for one token, an offset past the token's start is approximate.
    return origin.second + (sqlOffset - origin.first);
}

ServerSqlTranslation translateToServerSql(const QString &statement, const ServerCatalog &catalog) {
    ServerDialect dialect(catalog);
    LocalSqlTranslation translation = translateLocalSql(statement, dialect);
    if (dialect.empty)
        throw EngineError(QStringLiteral("The query has no statement"));
    if (dialect.severalStatements)
        throw EngineError(QStringLiteral("The query holds more than one statement"));
    const bool rows = returnsRows(dialect.firstWord) || dialect.returning;
    if (!rows)
        throw EngineError(QStringLiteral("The query's statement returns no rows"));
    // DELETE ... RETURNING passes the test above, as it gives rows, and is refused here. So is
    // WITH x AS (DELETE ...) SELECT ..., whose first word only reads but which set writing on the
    // way.
    if (dialect.writing || !returnsRows(dialect.firstWord))
        throw EngineError(
            QStringLiteral("The statement would change data; a search can only read"));
    if (!dialect.missingTable.isEmpty())
        throw EngineError(QStringLiteral("Table not found: %1").arg(dialect.missingTable));
    return {statement, translation.sql, translation.tables, dialect.origins};
}

} // namespace florasta::engine
