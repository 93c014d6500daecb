#pragma once

#include <QString>
#include <QStringView>

namespace florasta::engine {

// Splits the engine's local SQL into tokens without interpreting them. Whitespace and comments
// between tokens are not dropped but handed back as each token's gap, so a caller that rewrites
// some tokens can copy everything else exactly as the user wrote it.
// Raises EngineError naming the position of an unterminated quote, bracket or comment.
class SqlLexer {
public:
    enum class Kind { End, Word, DoubleQuoted, SingleQuoted, Bracketed, Backticked, Symbol };
    struct Token {
        Kind kind = Kind::End;
        qsizetype gapBegin = 0; // the whitespace and comments before the token start here
        qsizetype begin = 0;
        qsizetype end = 0;
    };

    // `text` must outlive the lexer and every token's view of it.
    explicit SqlLexer(const QString &text)
        : m_text(text) {}

    // At the end of the text, a token of kind End still carries the trailing gap.
    Token next();
    // Takes a bare word on over ".word" parts, for a name in which a dot is no schema separator
    // ("floratab.db"); the next token follows the longer name.
    Token dottedName(const Token &word);
    // Whether "(" comes next with nothing but whitespace before it.
    bool followedByParen() const;

    QStringView text(const Token &token) const {
        return QStringView(m_text).sliced(token.begin, token.end - token.begin);
    }
    QStringView gap(const Token &token) const {
        return QStringView(m_text).sliced(token.gapBegin, token.begin - token.gapBegin);
    }
    bool isSymbol(const Token &token, char16_t c) const {
        return token.kind == Kind::Symbol && m_text.at(token.begin).unicode() == c;
    }
    // The content of a quoted token with its doubled quotes made single.
    QString unquoted(const Token &token) const;

    // Raises EngineError with `what`'s %1 filled in by the position of `index`, counted in
    // characters from 1.
    [[noreturn]] void fail(const QString &what, qsizetype index) const;

private:
    void skipGap();
    qsizetype quotedEnd(qsizetype open, char16_t close, bool doubledEscape) const;

    const QString &m_text;
    qsizetype m_pos = 0;
};

} // namespace florasta::engine
