/*
 * Declares the Dialogs implementation that puts messages, questions, file choices and modal
 * windows on the screen through Qt.
 */
#pragma once

#include "dialogs.h"

namespace florasta::platform {

// The dialogs service that shows real Qt dialogs.
class QtDialogs : public Dialogs {
public:
    void message(QWidget *parent, const QString &title, const QString &text, Icon icon) override;
    // `buttons` is a set of Button bits; a result that matches no button counts as Cancel if that
    // was offered, otherwise as No.
    Button ask(QWidget *parent, const QString &title, const QString &text, int buttons, Icon icon,
               Button defaultButton) override;
    // Empty when the user cancels, as with saveFile.
    QString openFile(QWidget *parent, const FileDialogRequest &request) override;
    QString saveFile(QWidget *parent, const FileDialogRequest &request) override;
    QString directory(QWidget *parent, const QString &title, const QString &start) override;
    int runModal(QDialog *dialog) override;
    void beep() override;
};

} // namespace florasta::platform
