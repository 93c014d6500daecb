#pragma once

#include "platform/ui/dialogs.h"

#include <QList>
#include <QQueue>
#include <functional>

namespace florasta::platform {

// A dialogs service for tests: answers from queues filled beforehand and records every request.
// An unexpected question is answered with Cancel/No and an unexpected file dialog as cancelled,
// both recorded, so a test can assert on what was asked.
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        QString kind; // "message", "ask", "openFile", "saveFile", "directory", "modal", "beep"
        QString title;
        QString text;
        Icon icon = Icon::None;
        FileDialogRequest request;
        Button defaultButton = Button::None; // of a question
    };

    ScriptedDialogs() { installDialogs(this); }
    ~ScriptedDialogs() override { installDialogs(nullptr); }

    QQueue<Button> answers;
    QQueue<QString> files; // for openFile, saveFile and directory
    // Called with each modal window instead of running it; returns its result code.
    std::function<int(QDialog *)> modal;
    QList<Shown> shown;

    void message(QWidget *, const QString &title, const QString &text, Icon icon) override;
    Button ask(QWidget *, const QString &title, const QString &text, int buttons, Icon icon,
               Button defaultButton) override;
    QString openFile(QWidget *, const FileDialogRequest &request) override;
    QString saveFile(QWidget *, const FileDialogRequest &request) override;
    QString directory(QWidget *, const QString &title, const QString &start) override;
    int runModal(QDialog *dialog) override;
    void beep() override;

    QStringList messages() const; // texts of every message box, in order
};

} // namespace florasta::platform
