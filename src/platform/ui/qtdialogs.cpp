#include "qtdialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace florasta::platform {

namespace {

QMessageBox::Icon toQt(Dialogs::Icon icon) {
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Stop:
        return QMessageBox::Critical;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

void prepare(QFileDialog &dialog, const FileDialogRequest &request) {
    dialog.setWindowTitle(request.title);
    dialog.setNameFilter(toQtFilter(request.filter));
    if (!request.directory.isEmpty())
        dialog.setDirectory(request.directory);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.acceptLabel.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.acceptLabel);
    // Our own dialog keeps the filter syntax and behaviour the same on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
}

} // namespace

void QtDialogs::message(QWidget *parent, const QString &title, const QString &text, Icon icon) {
    QMessageBox box(toQt(icon), title, text, QMessageBox::Ok, parent);
    box.exec();
}

Dialogs::Button QtDialogs::ask(QWidget *parent, const QString &title, const QString &text,
                               int buttons, Icon icon, Button defaultButton) {
    QMessageBox box(toQt(icon), title, text, QMessageBox::NoButton, parent);
    const std::pair<Button, QMessageBox::StandardButton> map[] = {
        {Button::Yes, QMessageBox::Yes},         {Button::No, QMessageBox::No},
        {Button::Ok, QMessageBox::Ok},           {Button::Save, QMessageBox::Save},
        {Button::Discard, QMessageBox::Discard}, {Button::Cancel, QMessageBox::Cancel},
    };
    for (const auto &[ours, theirs] : map) {
        if (!(buttons & int(ours)))
            continue;
        QPushButton *button = box.addButton(theirs);
        if (ours == defaultButton)
            box.setDefaultButton(button);
    }
    const auto pressed = QMessageBox::StandardButton(box.exec());
    for (const auto &[ours, theirs] : map)
        if (pressed == theirs)
            return ours;
    return (buttons & int(Button::Cancel)) ? Button::Cancel : Button::No;
}

QString QtDialogs::openFile(QWidget *parent, const FileDialogRequest &request) {
    QFileDialog dialog(parent);
    prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtDialogs::saveFile(QWidget *parent, const FileDialogRequest &request) {
    QFileDialog dialog(parent);
    prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtDialogs::directory(QWidget *parent, const QString &title, const QString &start) {
    return QFileDialog::getExistingDirectory(
        parent, title, start, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

int QtDialogs::runModal(QDialog *dialog) {
    // The window system's word that the new window has the keyboard is waiting once the window
    // shows, but the window's own event loop runs the program's timers first: on a busy machine
    // a timer due by then would find the keyboard still on the window below. Taken here, before
    // the loop starts (and before any key: those wait for the loop).
    dialog->setAttribute(Qt::WA_ShowModal, true);
    dialog->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::X11ExcludeTimers);
    const int result = dialog->exec();
    // Without a window manager (a bare X server, a kiosk session) nobody gives the keyboard
    // back to the window below, and its shortcuts go dead until a click; a manager that
    // has already done so is not disturbed.
    QWidget *below = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (below && below->isVisible() && !QApplication::activeWindow())
        below->activateWindow();
    return result;
}

void QtDialogs::beep() {
    QApplication::beep();
}

} // namespace florasta::platform
