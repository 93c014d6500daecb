#pragma once

#include <QValidator>

#include <functional>

class QLineEdit;

namespace florasta::dbwidgets {

// Refuses a change that makes an edit's text longer than the limit, but lets a text that is
// already longer (a stored value the user did not type) be shown and shortened. A limit of 0
// allows any length. The limit is asked for on every check, so it can follow the bound field.
// (QLineEdit's own maxLength would cut such a stored value as soon as it is shown.)
class LengthLimit : public QValidator {
public:
    // `exempt` says when the edit is being given a text rather than typed into.
    LengthLimit(QLineEdit *edit, std::function<int()> limit, std::function<bool()> exempt);
    State validate(QString &input, int &pos) const override;

private:
    std::function<int()> m_limit;
    std::function<bool()> m_exempt;
    qsizetype m_acceptedLength = 0; // length of the text the edit held before the change
};

} // namespace florasta::dbwidgets
