#include "platform/error.h"
#include "platform/errorreport.h"
#include "regedit/mainform.h"

#include <QApplication>

#include <exception>

namespace {

// The handlers report their own failures; this is the last net, so that nothing a handler lets
// slip ends the program.
class DravellApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const florasta::Error &error) {
            florasta::platform::reportError(error.message());
        } catch (const std::exception &error) {
            florasta::platform::reportError(QString::fromLocal8Bit(error.what()));
        }
        return false;
    }
};

} // namespace

int main(int argc, char *argv[]) {
    DravellApplication app(argc, argv);
    florasta::platform::setApplicationTitle(QStringLiteral("Dravell"));
    florasta::regedit::TMainForm window;
    window.show();
    return app.exec();
}
