#pragma once

#include "searchfields.h"

#include <QString>
#include <QStringList>

namespace florasta::query {

// What composition shares program-wide: the window and its two dialogs read and set these, and
// they outlive a single opening of the window.
struct CompositionState {
    quint16 SearchFieldNo = 0; // the field last picked, 1 to 12
    QString SearchField;       // the field expression of the next condition's head
    QString SearchValue;       // the value, then the LIKE part built around it
    quint16 ProposedLine = 0;  // the statement line holding the proposed condition's head
};

// Where a value came from: typed into the entry dialog (matched anywhere inside the field) or
// chosen from a criteria list (matched as the whole field).
enum class ValueSource { Typed, List };

// The search statement under construction and every rule that composes it, without a window.
// The statement is a list of SQL lines: "SELECT * ", "FROM Floratab", conditions beginning
// "WHERE " then "AND ", and optionally a user-written last line holding "ORDER BY", in front of
// which new conditions go. After a free-text edit or a load it may hold any text; the rules look
// only at the number of lines, the last line and line 2.
class QueryComposer {
public:
    explicit QueryComposer(CompositionState &state, QStringList fieldNames = searchFieldNames());

    CompositionState &state() { return m_state; }
    const QStringList &lines() const { return m_lines; }
    // Replaces the whole statement (a loaded file); a proposal under way then no longer owns a
    // line of it.
    void setLines(const QStringList &lines);
    // "SELECT * " and "FROM Floratab".
    void newStatement();

    // The name of field `number` (1 to 12). Raises florasta::Error for any other number.
    QString fieldName(int number) const;

    // The three ways a value arrives; each sets the head's field expression and proposes a line.
    // The entry dialog's OK with a non-empty value:
    QString proposeTyped(const QString &value);
    // A selection in a criteria combo:
    QString proposeListItem(const QString &item);
    // Enter in the size combo: its text, and a head that upper-cases the field once more.
    QString proposeSizeComboText(const QString &text);

    // Puts the head of a condition on field SearchFieldNo into the statement and returns the
    // whole proposed line (head and LIKE part) for the user to correct. For a typed value,
    // SearchValue takes `typedValue` first. Raises florasta::Error on an empty statement, before
    // anything changes.
    QString propose(ValueSource source, const QString &typedValue = {});
    bool isProposing() const { return m_proposing; }
    // The head's line takes `line` (the proposal as the user left it); a line with "(" but no
    // ")" gets one ")" at its end.
    void accept(QString line);
    // Removes the head again.
    void cancel();

    // Removes line `index` when it is a condition (2 or later), then turns a first condition
    // that begins "AND" into "WHERE". The head of a proposal under way is not removed. Returns
    // whether a line was removed.
    bool removeLine(int index);

    // Free-text edit: the lines to edit; Store takes the edited lines as the statement, but only
    // while an edit is under way; Drop leaves the statement as it is.
    QStringList beginEdit();
    bool store(const QStringList &edited);
    void drop() { m_editing = false; }
    bool isEditing() const { return m_editing; }

    // The part after the head: a blank, LIKE and the value as a double-quoted literal. A double
    // quote inside the value is doubled, so the value is searched for as it was written.
    static QString likePart(int field, ValueSource source, const QString &value);
    // An edited text as lines: CR, LF or CR LF end a line; a final line end adds no empty line.
    static QStringList textLines(const QString &text);

private:
    void detachProposal();

    CompositionState &m_state;
    QStringList m_fieldNames;
    QStringList m_lines;
    bool m_proposing = false;
    // Whether ProposedLine still indexes the proposal's head (the statement was not replaced).
    bool m_headInStatement = false;
    bool m_editing = false;
};

} // namespace florasta::query
