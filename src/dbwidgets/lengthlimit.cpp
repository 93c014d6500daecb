#include "lengthlimit.h"

#include <QLineEdit>

namespace florasta::dbwidgets {

LengthLimit::LengthLimit(QLineEdit *edit, std::function<int()> limit, std::function<bool()> exempt)
    : QValidator(edit)
    , m_limit(std::move(limit))
    , m_exempt(std::move(exempt)) {
    connect(edit, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_acceptedLength = text.size(); });
}

QValidator::State LengthLimit::validate(QString &input, int &) const {
    // A text refused here would leave the edit marked invalid, and an invalid edit takes any
    // typing; so a stored text, whatever its length, is always accepted.
    if (m_exempt())
        return Acceptable;
    const int limit = m_limit();
    if (limit <= 0 || input.size() <= limit || input.size() <= m_acceptedLength)
        return Acceptable;
    return Invalid;
}

} // namespace florasta::dbwidgets
