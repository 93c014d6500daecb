#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace florasta::platform {

// What a file dialog is asked to show. `filter` uses the program's own "Description|*.EXT|..."
// form; the service turns it into whatever the toolkit needs.
struct FileDialogRequest {
    QString title;
    QString directory;
    QString fileName;
    QString filter;
    QString defaultSuffix;
    bool mustExist = false;
    // The accept button's text; empty: the dialog's own ("Open" or "Save").
    QString acceptLabel;
};

// Every message box, confirmation, file or directory dialog and modal window run (a print
// dialog among them) goes through this one interface. The Qt implementation shows real dialogs;
// tests install a scripted one, so no handler ever blocks a test on a real dialog.
class Dialogs {
public:
    enum class Icon { None, Information, Warning, Stop, Question };
    enum class Button { None = 0, Ok = 1, Cancel = 2, Yes = 4, No = 8, Save = 16, Discard = 32 };

    virtual ~Dialogs() = default;

    virtual void message(QWidget *parent, const QString &title, const QString &text, Icon icon) = 0;
    // `buttons` is an OR of Button values; returns the one pressed (Cancel/No when closed).
    // `defaultButton` is the one Enter presses (the toolkit's choice when None).
    virtual Button ask(QWidget *parent, const QString &title, const QString &text, int buttons,
                       Icon icon = Icon::Question, Button defaultButton = Button::None) = 0;
    // Empty when cancelled.
    virtual QString openFile(QWidget *parent, const FileDialogRequest &request) = 0;
    virtual QString saveFile(QWidget *parent, const FileDialogRequest &request) = 0;
    virtual QString directory(QWidget *parent, const QString &title, const QString &start) = 0;
    // Runs a modal window to its end and returns its result code.
    virtual int runModal(QDialog *dialog) = 0;
    virtual void beep() = 0;
};

// The service in force; a Qt one unless something else was installed.
Dialogs &dialogs();
// Installs `service` (not owned) for the rest of the run, or until another is installed;
// nullptr goes back to the Qt one.
void installDialogs(Dialogs *service);

// "Bitmaps|*.bmp|All files|*.*" -> "Bitmaps (*.bmp);;All files (*)".
QString toQtFilter(const QString &filter);

} // namespace florasta::platform
