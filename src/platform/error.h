#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace florasta {

// Base of every failure the program raises. Handlers catch it and hand the message to the
// application's error report; storage code never shows a dialog itself.
class Error : public std::exception {
public:
    explicit Error(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8()) {}
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace florasta
