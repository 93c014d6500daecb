/*
 * Cuts SQL text into words, symbols and quoted pieces. next() skips whitespace and comments, picks
 * the kind of token from its first character and moves m_pos past it; tokens hold positions in the
 * text, not copies. After a word, dottedName() can extend it and followedByParen() can look ahead
 * from the same m_pos, so both depend on being called before the next token is read. Quotes and
 * comments left open raise EngineError with their position.
 */
#include "sqllexer.h"

#include "engineerror.h"

#include <QLatin1StringView>

namespace florasta::engine {
namespace {

bool isWordChar(QChar c) {
    // SQLite takes every character above 0x7F as part of an identifier; so do we.
    const char16_t u = c.unicode();
    // Digits count as well, so a number comes out as a word. Both halves of a surrogate pair are
    // above 0x7F, so a pair is never split between tokens.
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
           u == '$' || u >= 0x80;
}

bool isSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f' || u == '\v';
}

} // namespace

// Returns the index just past the closing character, or -1 when there is none. With doubledEscape,
// a doubled closer is content: in 'it''s', opened at 0, the pair at 3 and 4 is skipped and the
// quote at 6 ends the text, giving 7.
qsizetype SqlLexer::quotedEnd(qsizetype open, char16_t close, bool doubledEscape) const {
    const qsizetype n = m_text.size();
    for (qsizetype i = open + 1; i < n; ++i) {
        if (m_text.at(i).unicode() != close)
            continue;
        if (doubledEscape && i + 1 < n && m_text.at(i + 1).unicode() == close) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return -1;
}

void SqlLexer::fail(const QString &what, qsizetype index) const {
    // Report the position in characters as a user counts them, not in UTF-16 units.
    qsizetype position = 1;
    // Counting starts at 1 and passes over low surrogates: an error at index 2, behind one emoji
    // of two units, is reported as position 2.
    for (qsizetype i = 0; i < index && i < m_text.size(); ++i) {
        if (!m_text.at(i).isLowSurrogate())
            ++position;
    }
    throw EngineError(what.arg(position));
}

void SqlLexer::skipGap() {
    const qsizetype n = m_text.size();
    while (m_pos < n) {
        const QChar c = m_text.at(m_pos);
        const QChar d = m_pos + 1 < n ? m_text.at(m_pos + 1) : QChar();
        qsizetype end = m_pos;
        if (isSpace(c)) {
            end = m_pos + 1;
            while (end < n && isSpace(m_text.at(end)))
                ++end;
        } else if (c == u'-' && d == u'-') {
            // The comment stops before the newline, which the next round takes as whitespace;
            // without a newline it runs to the end of the text.
            end = m_text.indexOf(u'\n', m_pos);
            end = end < 0 ? n : end;
        } else if (c == u'/' && d == u'*') {
            end = m_text.indexOf(QLatin1StringView("*/"), m_pos + 2);
            if (end < 0)
                fail(
                    QStringLiteral("Unterminated comment: the /* at position %1 has no closing */"),
                    m_pos);
            end += 2;
        } else {
            return;
        }
        m_pos = end;
    }
}

SqlLexer::Token SqlLexer::next() {
    Token token;
    // The stretch from gapBegin to begin holds the skipped whitespace and comments, so a caller
    // can still recover them.
    token.gapBegin = m_pos;
    skipGap();
    token.begin = m_pos;
    const qsizetype n = m_text.size();
    if (m_pos >= n) {
        // At the end of the text the token is empty, with begin and end both at the text's size,
        // and its kind is left at the default.
        token.end = n;
        return token;
    }
    const char16_t c = m_text.at(m_pos).unicode();
    qsizetype end = m_pos + 1;
    switch (c) {
    case u'"':
        token.kind = Kind::DoubleQuoted;
        end = quotedEnd(m_pos, u'"', true);
        if (end < 0)
            fail(QStringLiteral("Unterminated text: the \" at position %1 has no closing \""),
                 m_pos);
        break;
    case u'\'':
        token.kind = Kind::SingleQuoted;
        end = quotedEnd(m_pos, u'\'', true);
        if (end < 0)
            fail(QStringLiteral("Unterminated text: the ' at position %1 has no closing '"), m_pos);
        break;
    case u'[':
        token.kind = Kind::Bracketed;
        end = quotedEnd(m_pos, u']', false);
        if (end < 0)
            fail(QStringLiteral("Unterminated name: the [ at position %1 has no closing ]"), m_pos);
        break;
    case u'`':
        token.kind = Kind::Backticked;
        end = quotedEnd(m_pos, u'`', true);
        if (end < 0)
            fail(QStringLiteral("Unterminated name: the ` at position %1 has no closing `"), m_pos);
        break;
    default:
        if (isWordChar(QChar(c))) {
            token.kind = Kind::Word;
            while (end < n && isWordChar(m_text.at(end)))
                ++end;
        } else {
            // A symbol is a single character, so <= arrives as two tokens.
            token.kind = Kind::Symbol;
        }
    }
    token.end = end;
    m_pos = end;
    return token;
}

SqlLexer::Token SqlLexer::dottedName(const Token &word) {
    Token name = word;
    const qsizetype n = m_text.size();
    // A dot joins only when a word character follows it directly: a.b.c becomes one name, while
    // a.* and a. b stop after the a.
    while (name.end + 1 < n && m_text.at(name.end) == u'.' && isWordChar(m_text.at(name.end + 1))) {
        ++name.end;
        while (name.end < n && isWordChar(m_text.at(name.end)))
            ++name.end;
    }
    // Moves the cursor past the added parts, or next() would return them again.
    m_pos = name.end;
    return name;
}

bool SqlLexer::followedByParen() const {
    // Works on a copy of the cursor, so nothing is consumed. Whitespace is passed over, but a
    // comment before the parenthesis makes the answer false.
    qsizetype i = m_pos;
    while (i < m_text.size() && isSpace(m_text.at(i)))
        ++i;
    return i < m_text.size() && m_text.at(i) == u'(';
}

QString SqlLexer::unquoted(const Token &token) const {
    // Expects a quoted token, whose first and last characters are its delimiters; a one-character
    // word would give a negative length.
    const QStringView inner = text(token).sliced(1, token.end - token.begin - 2);
    switch (token.kind) {
    case Kind::DoubleQuoted:
        return inner.toString().replace(QLatin1StringView("\"\""), QLatin1StringView("\""));
    case Kind::SingleQuoted:
        return inner.toString().replace(QLatin1StringView("''"), QLatin1StringView("'"));
    case Kind::Backticked:
        return inner.toString().replace(QLatin1StringView("``"), QLatin1StringView("`"));
    // Brackets have no doubled escape, so their content is returned unchanged.
    default:
        return inner.toString();
    }
}

} // namespace florasta::engine
