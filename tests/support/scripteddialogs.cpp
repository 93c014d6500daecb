/*
 * Answers the program's dialog requests from queues and a callback instead of showing anything.
 * Each request is recorded before its answer is fetched, so whatever a modal callback triggers
 * follows that window's own entry. The file and directory methods draw on one queue, which a test
 * must fill in the order the program will ask.
 */
#include "scripteddialogs.h"

namespace florasta::platform {

void ScriptedDialogs::message(QWidget *, const QString &title, const QString &text, Icon icon) {
    shown.append({QStringLiteral("message"), title, text, icon, {}});
}

Dialogs::Button ScriptedDialogs::ask(QWidget *, const QString &title, const QString &text,
                                     int buttons, Icon icon, Button defaultButton) {
    shown.append({QStringLiteral("ask"), title, text, icon, {}, defaultButton});
    if (!answers.isEmpty())
        return answers.dequeue();
    // The buttons are bit flags: a question that offers Cancel gets Cancel, and others get No
    // without a check that No was offered.
    return (buttons & int(Button::Cancel)) ? Button::Cancel : Button::No;
}

QString ScriptedDialogs::openFile(QWidget *, const FileDialogRequest &request) {
    shown.append({QStringLiteral("openFile"), request.title, {}, Icon::None, request});
    return files.isEmpty() ? QString() : files.dequeue();
}

QString ScriptedDialogs::saveFile(QWidget *, const FileDialogRequest &request) {
    shown.append({QStringLiteral("saveFile"), request.title, {}, Icon::None, request});
    return files.isEmpty() ? QString() : files.dequeue();
}

QString ScriptedDialogs::directory(QWidget *, const QString &title, const QString &start) {
    // Puts the title and start folder into a request, so the record has the same form as a file
    // dialog's.
    FileDialogRequest request;
    request.title = title;
    request.directory = start;
    shown.append({QStringLiteral("directory"), title, {}, Icon::None, request});
    return files.isEmpty() ? QString() : files.dequeue();
}

int ScriptedDialogs::runModal(QDialog *dialog) {
    shown.append({QStringLiteral("modal"), {}, {}, Icon::None, {}});
    return modal ? modal(dialog) : 0;
}

void ScriptedDialogs::beep() {
    shown.append({QStringLiteral("beep"), {}, {}, Icon::None, {}});
}

QStringList ScriptedDialogs::messages() const {
    QStringList texts;
    for (const auto &s : shown)
        if (s.kind == QLatin1String("message"))
            texts.append(s.text);
    return texts;
}

} // namespace florasta::platform
