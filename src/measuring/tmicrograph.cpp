/*
 * Opens a picture file in a dialog with a view and an active measuring panel. The picture is
 * decoded before anything is shown, so a bad file raises an Error from the constructor and
 * openMicrograph passes it on to its caller. The panel gets no table, so its figures are shown but
 * cannot be kept.
 */
#include "tmicrograph.h"

#include "measuretool.h"

#include "dbwidgets/pictureview.h"
#include "engine/engineerror.h"
#include "engine/graphiccodec.h"
#include "lang/addedtexts.h"
#include "platform/error.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/helpviewer.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>

namespace florasta::measuring {

// The view is created before the tool, which takes it as an argument and connects to its viewport.
TMicrograph::TMicrograph(const QString &path, QWidget *parent)
    : QDialog(parent)
    , m_view(new dbwidgets::PictureView(this))
    , m_tool(new MeasureTool(m_view, this)) {
    setObjectName(QStringLiteral("Micrograph"));
    platform::setHelpPage(this, QStringLiteral("micrograph.html"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    QImage picture;
    try {
        picture = engine::decodePictureFile(file.readAll());
    } catch (const engine::EngineError &error) {
        // Turned into the Error type promised to callers, with the path added to say which file
        // failed.
        throw Error(QStringLiteral("%1: %2").arg(path, error.message()));
    }
    setWindowTitle(lang::text(lang::Added::MicrographTitle).arg(QFileInfo(path).fileName()));
    m_view->setObjectName(QStringLiteral("MicrographPicture"));
    m_view->setAccessibleName(QFileInfo(path).fileName());
    m_view->showPicture(picture);
    m_view->setFitted(true);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_tool);
    m_tool->setActive(true);
    resize(1000, 700);
}

void openMicrograph(const QString &startDirectory, QWidget *parent) {
    platform::FileDialogRequest request;
    request.title = QString(lang::text(lang::Added::OpenMicrographItem))
                        .remove(u'&')
                        .remove(QStringLiteral("..."));
    request.directory = startDirectory;
    request.filter = QStringLiteral("*.jpg;*.jpeg;*.png;*.bmp;*.tif;*.tiff;*.webp|*.jpg;*.jpeg;"
                                    "*.png;*.bmp;*.tif;*.tiff;*.webp|*.*|*.*");
    request.mustExist = true;
    const QString path = platform::dialogs().openFile(parent, request);
    if (path.isEmpty())
        return;
    // The dialog lives on the stack, so it is gone when runModal returns.
    TMicrograph window(path, parent);
    platform::dialogs().runModal(&window);
}

} // namespace florasta::measuring
