/*
 * Builds an SQL search statement as a list of lines, one condition at a time. The propose methods
 * set the shared CompositionState, put a condition's head into the list and return the full line
 * for correction; accept then writes the corrected line over the head, or cancel takes it out.
 * ProposedLine ties the two steps together, so whatever replaces or removes lines in between has
 * to keep it right or drop the claim to it.
 */
#include "composition.h"

#include "platform/error.h"

namespace florasta::query {

namespace {

// Looks at the last line alone and needs a non-empty list; propose rejects an empty statement
// before calling it.
bool endsWithOrderBy(const QStringList &lines) {
    // Users write the clause in either case; a condition after it would break the statement.
    return lines.constLast().contains(QLatin1StringView("ORDER BY"), Qt::CaseInsensitive);
}

QString literalText(const QString &value) {
    QString text = value;
    text.replace(QLatin1Char('"'), QLatin1StringView("\"\""));
    return text;
}

} // namespace

QueryComposer::QueryComposer(CompositionState &state, QStringList fieldNames)
    : m_state(state)
    , m_fieldNames(std::move(fieldNames)) {}

void QueryComposer::setLines(const QStringList &lines) {
    m_lines = lines;
    detachProposal();
}

void QueryComposer::newStatement() {
    setLines({QStringLiteral("SELECT * "), QStringLiteral("FROM ") + QLatin1StringView(TableName)});
}

// m_proposing stays set, so the proposal outlives the replaced statement and accept appends its
// line instead of overwriting one.
void QueryComposer::detachProposal() {
    m_headInStatement = false;
}

QString QueryComposer::fieldName(int number) const {
    if (number < 1 || number > SearchFieldCount || number > m_fieldNames.size())
        throw Error(QStringLiteral("There is no search field %1").arg(number));
    return m_fieldNames.at(number - 1);
}

QString QueryComposer::proposeTyped(const QString &value) {
    m_state.SearchField = fieldName(m_state.SearchFieldNo);
    return propose(ValueSource::Typed, value);
}

QString QueryComposer::proposeListItem(const QString &item) {
    m_state.SearchValue = item;
    m_state.SearchField = fieldName(m_state.SearchFieldNo);
    return propose(ValueSource::List);
}

QString QueryComposer::proposeSizeComboText(const QString &text) {
    m_state.SearchValue = text;
    // Outside the comments field propose wraps this once more: for a field X the head reads
    // Upper(Upper(X) ).
    m_state.SearchField =
        QStringLiteral("Upper(") + fieldName(m_state.SearchFieldNo) + QStringLiteral(") ");
    return propose(ValueSource::List);
}

QString QueryComposer::propose(ValueSource source, const QString &typedValue) {
    if (m_lines.isEmpty())
        throw Error(QStringLiteral("The search statement is empty: start a new one (File, New "
                                   "SQL file) before adding a condition"));
    const int field = m_state.SearchFieldNo;
    const bool plain = field == CommentsField;
    const auto head = [&](bool andForm) {
        const QString keyword = andForm ? QStringLiteral("AND ") : QStringLiteral("WHERE ");
        return plain ? keyword + m_state.SearchField
                     : keyword + QStringLiteral("Upper(") + m_state.SearchField + QLatin1Char(')');
    };

    const auto n = m_lines.size();
    // The ORDER BY line does not count as a condition. SELECT, FROM, ORDER BY gives n - 1 = 2, so
    // WHERE goes in at index 2; with one condition already there n - 1 is 3, so AND goes in at
    // index 3.
    if (endsWithOrderBy(m_lines)) {
        m_lines.insert(n - 1, head(n - 1 >= 3));
        m_state.ProposedLine = quint16(n - 1);
    } else {
        m_lines.append(head(n >= 3));
        m_state.ProposedLine = quint16(m_lines.size() - 1);
    }
    if (source == ValueSource::Typed)
        m_state.SearchValue = typedValue;
    // From here SearchValue holds the LIKE part, not the bare value, so the next proposal must set
    // it anew or the part would be wrapped a second time.
    m_state.SearchValue = likePart(field, source, m_state.SearchValue);
    m_proposing = true;
    m_headInStatement = true;
    return m_lines.at(m_state.ProposedLine) + m_state.SearchValue;
}

void QueryComposer::accept(QString line) {
    if (!m_proposing)
        return;
    if (line.contains(QLatin1Char('(')) && !line.contains(QLatin1Char(')')))
        line += QLatin1Char(')');
    if (m_headInStatement && m_state.ProposedLine < m_lines.size())
        m_lines[m_state.ProposedLine] = line;
    else
        m_lines.append(line);
    m_proposing = false;
    m_headInStatement = false;
}

void QueryComposer::cancel() {
    if (!m_proposing)
        return;
    // Once the statement was replaced, ProposedLine may index an unrelated line, which must stay.
    if (m_headInStatement && m_state.ProposedLine < m_lines.size())
        m_lines.removeAt(m_state.ProposedLine);
    m_proposing = false;
    m_headInStatement = false;
}

bool QueryComposer::removeLine(int index) {
    const bool isHead = m_proposing && m_headInStatement && index == m_state.ProposedLine;
    const bool removed = index >= 2 && index < m_lines.size() && !isHead;
    if (removed) {
        m_lines.removeAt(index);
        if (m_proposing && m_headInStatement && index < m_state.ProposedLine)
            --m_state.ProposedLine;
    }
    // Runs even when nothing was removed, since the first condition has to open with WHERE: "AND
    // Upper(X)" becomes "WHERE Upper(X)".
    if (m_lines.size() > 2 && m_lines.at(2).startsWith(QLatin1StringView("AND")))
        m_lines[2].replace(0, 3, QStringLiteral("WHERE"));
    return removed;
}

QStringList QueryComposer::beginEdit() {
    m_editing = true;
    return m_lines;
}

bool QueryComposer::store(const QStringList &edited) {
    if (!m_editing)
        return false;
    setLines(edited);
    m_editing = false;
    return true;
}

// Whether Upper surrounds the value has to match the head from propose, which leaves the comments
// field bare. A typed a"b on another field gives LIKE Upper("%a""b%").
QString QueryComposer::likePart(int field, ValueSource source, const QString &value) {
    const QString v = literalText(value);
    const bool typed = source == ValueSource::Typed;
    if (field == CommentsField)
        return typed ? QStringLiteral(" LIKE \"%") + v + QStringLiteral("%\"")
                     : QStringLiteral(" LIKE \"") + v + QLatin1Char('"');
    return typed ? QStringLiteral(" LIKE Upper(\"%") + v + QStringLiteral("%\")")
                 : QStringLiteral(" LIKE Upper(\"") + v + QStringLiteral("\")");
}

QStringList QueryComposer::textLines(const QString &text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF is stepped over as one line end: "a\r\nb\n" gives "a" and "b", with nothing left
        // over after the last break.
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

} // namespace florasta::query
