#pragma once

#include <QString>

class QWidget;

namespace florasta::platform {

// The application title, set once at program start; error boxes carry it.
void setApplicationTitle(const QString &title);
QString applicationTitle();

// The message as the error report shows it: a full stop is added when the last character sorts
// after "." (so "Failed" gains one and "Failed." or "Failed!" do not).
QString withFullStop(const QString &message);

// The application's general error report: a message box with the application title, a stop icon
// and the message; the program then goes on.
void reportError(const QString &message, QWidget *parent = nullptr);

} // namespace florasta::platform
