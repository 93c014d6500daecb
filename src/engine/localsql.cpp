#include "localsql.h"

#include "sqllexer.h"

#include <QLatin1StringView>

#include <cstring>

namespace florasta::engine {
namespace {

bool is(QStringView word, QLatin1StringView keyword) {
    return word.size() == keyword.size() && word.compare(keyword, Qt::CaseInsensitive) == 0;
}

// Words that can follow a table reference, so they are never taken as its alias, and never as a
// table name either.
bool isClauseWord(QStringView word) {
    static constexpr char words[] = " WHERE GROUP ORDER HAVING LIMIT OFFSET JOIN INNER LEFT RIGHT "
                                    "FULL CROSS NATURAL OUTER ON USING SET UNION EXCEPT INTERSECT "
                                    "WINDOW INDEXED NOT VALUES DEFAULT SELECT RETURNING AS FROM "
                                    "INTO UPDATE DELETE INSERT AND OR WITH DO ";
    char key[12] = " ";
    if (word.size() > 9)
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t u = word.at(i).unicode();
        if (u >= 0x80)
            return false;
        key[i + 1] = char(u >= 'a' && u <= 'z' ? u - 'a' + 'A' : u);
    }
    key[word.size() + 1] = ' ';
    return std::strstr(words, key) != nullptr;
}

class Translator {
public:
    Translator(const QString &text, LocalSqlDialect &dialect)
        : m_lexer(text)
        , m_dialect(dialect) {
        m_out.reserve(text.size() + text.size() / 8 + 16);
    }

    LocalSqlTranslation run();

private:
    using Kind = SqlLexer::Kind;
    using Token = SqlLexer::Token;
    // What the next significant token means.
    enum class State {
        Normal,
        Table,      // a table reference is expected
        AfterTable, // an alias, or a comma continuing a FROM list, may follow
        AfterAs,    // the alias after AS
        AfterAlias, // a comma may continue a FROM list
        CteName,    // the name of a common table expression
        AfterCte,   // after the parentheses of a common table expression
    };

    [[noreturn]] void failNoTable(const Token &token) const;
    void handle(const Token &token);
    void handleNormal(const Token &token);
    void handleTable(const Token &token);
    void emitTable(const Token &token, const QString &name);
    using Role = LocalSqlDialect::Role;
    void copy(const Token &token, Role role, bool call = false) {
        m_dialect.write(m_out, role, token, m_lexer.text(token), call);
    }
    bool isCteName(const QString &name) const;

    SqlLexer m_lexer;
    LocalSqlDialect &m_dialect;
    QString m_out;
    QStringList m_tables;
    QStringList m_cteNames;
    State m_state = State::Normal;
    bool m_fromList = false;         // the current table reference belongs to a FROM list
    bool m_subqueryAllowed = false;  // "(" after FROM may open a subquery
    bool m_skipConflictWord = false; // UPDATE OR <word> <table>
    QString m_keyword;
    int m_depth = 0;
    int m_cteDepth = -1;
    QList<int> m_fromParens; // depths at which a "(" opened in a FROM list
    Token m_previous;
};

bool Translator::isCteName(const QString &name) const {
    return m_cteNames.contains(name, Qt::CaseInsensitive);
}

void Translator::failNoTable(const Token &token) const {
    m_lexer.fail(QStringLiteral("Table name missing after %1 at position %2").arg(m_keyword),
                 token.begin);
}

void Translator::emitTable(const Token &token, const QString &name) {
    m_dialect.write(m_out, Role::Table, token, name, false);
    m_tables.append(name);
}

void Translator::handleTable(const Token &token) {
    const QStringView text = m_lexer.text(token);
    if (token.kind == Kind::Word && m_skipConflictWord) {
        copy(token, Role::Word);
        m_skipConflictWord = false;
        return;
    }
    if (token.kind == Kind::Word && m_keyword == u"UPDATE" && is(text, QLatin1StringView("OR"))) {
        copy(token, Role::Word);
        m_skipConflictWord = true;
        return;
    }
    if (m_lexer.isSymbol(token, u'(') && m_subqueryAllowed) {
        // A subquery or a parenthesised join: the name, if any, comes after the parenthesis.
        copy(token, Role::Symbol);
        m_fromParens.append(m_depth);
        ++m_depth;
        return;
    }
    if (token.kind == Kind::Word && m_subqueryAllowed &&
        (is(text, QLatin1StringView("SELECT")) || is(text, QLatin1StringView("VALUES")) ||
         is(text, QLatin1StringView("WITH")))) {
        m_state = State::Normal;
        handleNormal(token);
        return;
    }
    const bool quoted = token.kind == Kind::DoubleQuoted || token.kind == Kind::SingleQuoted ||
                        token.kind == Kind::Bracketed || token.kind == Kind::Backticked;
    const bool bareName = token.kind == Kind::Word && !isClauseWord(text);
    if (!quoted && !bareName) {
        failNoTable(token);
    }
    if (quoted) {
        emitTable(token, m_lexer.unquoted(token));
    } else {
        // A bare name runs on over dots: "floratab.db" names the file, not a schema.
        const QString name = m_lexer.text(m_lexer.dottedName(token)).toString();
        if (isCteName(name) || (m_fromList && m_lexer.followedByParen())) {
            // A common table expression or a table-valued function: SQLite's own business.
            m_dialect.write(m_out, Role::Name, token, name, false);
        } else {
            emitTable(token, name);
        }
    }
    m_state = State::AfterTable;
}

void Translator::handleNormal(const Token &token) {
    const QStringView text = m_lexer.text(token);
    switch (token.kind) {
    case Kind::DoubleQuoted:
        copy(token, Role::Literal);
        return;
    case Kind::Symbol:
        copy(token, Role::Symbol);
        if (m_lexer.isSymbol(token, u'(')) {
            ++m_depth;
        } else if (m_lexer.isSymbol(token, u')')) {
            --m_depth;
            if (!m_fromParens.isEmpty() && m_fromParens.last() == m_depth) {
                // "(SELECT ...) AS s, Floratab": the list goes on after the subquery.
                m_fromParens.removeLast();
                m_state = State::AfterTable;
                m_fromList = true;
            } else if (m_cteDepth >= 0 && m_depth == m_cteDepth) {
                m_state = State::AfterCte;
            }
        } else if (m_lexer.isSymbol(token, u';')) {
            m_cteNames.clear();
            m_cteDepth = -1;
            m_fromParens.clear();
            m_depth = 0;
        }
        return;
    case Kind::Word:
        break;
    default:
        copy(token, token.kind == Kind::SingleQuoted ? Role::String : Role::QuotedName);
        return;
    }
    copy(token, Role::Word, m_lexer.followedByParen());
    const bool afterWord = m_previous.kind == Kind::Word;
    const QStringView previous = afterWord ? m_lexer.text(m_previous) : QStringView();
    auto expectTable = [&](const char *keyword, bool fromList, bool subquery) {
        m_state = State::Table;
        m_keyword = QString::fromLatin1(keyword);
        m_fromList = fromList;
        m_subqueryAllowed = subquery;
        m_skipConflictWord = false;
    };
    if (is(text, QLatin1StringView("FROM"))) {
        // "a IS DISTINCT FROM b" compares values; no table follows.
        if (!is(previous, QLatin1StringView("DISTINCT")))
            expectTable("FROM", true, true);
    } else if (is(text, QLatin1StringView("JOIN"))) {
        expectTable("JOIN", true, true);
    } else if (is(text, QLatin1StringView("INTO"))) {
        expectTable("INTO", false, false);
    } else if (is(text, QLatin1StringView("UPDATE"))) {
        // Not in "ON CONFLICT DO UPDATE", "ON UPDATE CASCADE", a trigger's "AFTER UPDATE OF",
        // nor in the server's row locks "FOR UPDATE" and "FOR NO KEY UPDATE".
        if (!is(previous, QLatin1StringView("DO")) && !is(previous, QLatin1StringView("ON")) &&
            !is(previous, QLatin1StringView("AFTER")) &&
            !is(previous, QLatin1StringView("BEFORE")) && !is(previous, QLatin1StringView("OF")) &&
            !is(previous, QLatin1StringView("FOR")) && !is(previous, QLatin1StringView("KEY")))
            expectTable("UPDATE", false, false);
    } else if (is(text, QLatin1StringView("WITH"))) {
        m_state = State::CteName;
    }
}

void Translator::handle(const Token &token) {
    const QStringView text = m_lexer.text(token);
    switch (m_state) {
    case State::Normal:
        handleNormal(token);
        return;
    case State::Table:
        handleTable(token);
        return;
    case State::AfterTable:
    case State::AfterAlias:
        if (m_lexer.isSymbol(token, u',') && m_fromList) {
            copy(token, Role::Symbol);
            m_state = State::Table;
            m_subqueryAllowed = true;
            return;
        }
        if (m_state == State::AfterTable) {
            if (token.kind == Kind::Word && is(text, QLatin1StringView("AS"))) {
                copy(token, Role::Word);
                m_state = State::AfterAs;
                return;
            }
            if ((token.kind == Kind::Word && !isClauseWord(text)) ||
                token.kind == Kind::DoubleQuoted || token.kind == Kind::Bracketed ||
                token.kind == Kind::Backticked) {
                copy(token, Role::Name); // an alias, quoted or not, stays a name
                m_state = State::AfterAlias;
                return;
            }
        }
        m_state = State::Normal;
        handleNormal(token);
        return;
    case State::AfterAs:
        if (token.kind == Kind::DoubleQuoted || token.kind == Kind::Word ||
            token.kind == Kind::Bracketed || token.kind == Kind::Backticked) {
            copy(token, Role::Name);
            m_state = State::AfterAlias;
            return;
        }
        m_state = State::Normal;
        handleNormal(token);
        return;
    case State::CteName:
        if (token.kind == Kind::Word && is(text, QLatin1StringView("RECURSIVE"))) {
            copy(token, Role::Word);
            return;
        }
        if (token.kind == Kind::Word || token.kind == Kind::DoubleQuoted ||
            token.kind == Kind::Bracketed || token.kind == Kind::Backticked) {
            copy(token,
                 Role::Name); // the name of a common table expression is a name, never a literal
            m_cteNames.append(token.kind == Kind::Word ? text.toString() : m_lexer.unquoted(token));
            m_cteDepth = m_depth;
        }
        m_state = State::Normal;
        if (token.kind != Kind::Word && token.kind != Kind::DoubleQuoted &&
            token.kind != Kind::Bracketed && token.kind != Kind::Backticked)
            handleNormal(token);
        return;
    case State::AfterCte:
        m_state = State::Normal;
        if (m_lexer.isSymbol(token, u',')) {
            copy(token, Role::Symbol);
            m_state = State::CteName;
            return;
        }
        if (!(token.kind == Kind::Word && is(text, QLatin1StringView("AS"))))
            m_cteDepth = -1; // the WITH clause is over; its names stay known
        handleNormal(token);
        return;
    }
}

LocalSqlTranslation Translator::run() {
    for (;;) {
        const Token token = m_lexer.next();
        m_dialect.gap(m_out, m_lexer.gap(token), token.gapBegin);
        if (token.kind == Kind::End) {
            if (m_state == State::Table)
                failNoTable(token);
            m_dialect.finish(m_out);
            break;
        }
        handle(token);
        m_previous = token;
    }
    return {m_out, m_tables};
}

// SQLite's dialect: only double-quoted literals and table names change.
class SqliteDialect : public LocalSqlDialect {
public:
    explicit SqliteDialect(const std::function<QString(const QString &)> &resolve)
        : m_resolve(resolve) {}
    void write(QString &out, Role role, const SqlLexer::Token &, QStringView text, bool) override {
        if (role == Role::Table)
            out.append(m_resolve(text.toString()));
        else if (role == Role::Literal)
            appendStringLiteral(out, text);
        else
            out.append(text);
    }

private:
    const std::function<QString(const QString &)> &m_resolve;
};

} // namespace

void LocalSqlDialect::gap(QString &out, QStringView gap, qsizetype) {
    out.append(gap);
}

void LocalSqlDialect::finish(QString &) {}

void LocalSqlDialect::appendStringLiteral(QString &out, QStringView doubleQuoted) {
    out.append(u'\'');
    for (qsizetype i = 1; i < doubleQuoted.size() - 1; ++i) {
        const QChar c = doubleQuoted.at(i);
        if (c == u'"') {
            ++i; // the second quote of a doubled pair
        } else if (c == u'\'') {
            out.append(u'\'');
        }
        out.append(c);
    }
    out.append(u'\'');
}

LocalSqlTranslation translateLocalSql(const QString &statement, LocalSqlDialect &dialect) {
    return Translator(statement, dialect).run();
}

LocalSqlTranslation
translateLocalSql(const QString &statement,
                  const std::function<QString(const QString &tableName)> &resolveTable) {
    SqliteDialect dialect(resolveTable);
    return translateLocalSql(statement, dialect);
}

} // namespace florasta::engine
