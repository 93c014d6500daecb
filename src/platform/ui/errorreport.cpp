/*
 * Keeps the application title in one place and shows error messages under it, each finished by
 * withFullStop before it goes to the dialogs service.
 */
#include "errorreport.h"

#include "dialogs.h"

#include <QCoreApplication>

namespace florasta::platform {

namespace {

QString &title() {
    static QString value;
    return value;
}

} // namespace

void setApplicationTitle(const QString &value) {
    title() = value;
    QCoreApplication::setApplicationName(value);
}

QString applicationTitle() {
    return title();
}

QString withFullStop(const QString &message) {
    // The empty test comes first because back() needs at least one character.
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void reportError(const QString &message, QWidget *parent) {
    dialogs().message(parent, applicationTitle(), withFullStop(message), Dialogs::Icon::Stop);
}

} // namespace florasta::platform
