#include "program.h"

#include "mainform.h"

#include <QApplication>
#include <QPointer>

namespace florasta::regedit {

int runProgram() {
    // The window is a tool window, and Qt does not count a tool window as the last window: the
    // program ends when this one is gone rather than when Qt sees no window left.
    QPointer<TMainForm> window = new TMainForm;
    window->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(window, &QObject::destroyed, qApp, &QCoreApplication::quit);
    window->show();
    const int code = QApplication::exec();
    delete window;
    return code;
}

} // namespace florasta::regedit
