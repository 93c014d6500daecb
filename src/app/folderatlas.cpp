#include "folderatlas.h"

#include "atlasoperations.h"
#include "programcontext.h"
#include "sharedatlas.h"

#include "atlasdb.h"
#include "data/pollenschema.h"
#include "engine/databasefile.h"
#include "engine/session.h"
#include "platform/error.h"
#include "platform/settingsstore.h"

#include <QFileInfo>

namespace florasta::app {

bool holdsAtlas(const QString &dir) {
    return QFileInfo::exists(engine::findTableFile(dir, QLatin1String(data::PollenTableFile)));
}

QString createEmptyAtlas(const QString &dir) {
    // The check comes first so the user reads that the folder holds an atlas, not that a file
    // of another letter case could not be made beside it.
    if (holdsAtlas(dir))
        throw Error(QStringLiteral("%1 already holds an atlas; it is left as it is").arg(dir));
    return tools::createAtlas(dir);
}

void useFolderAtlas(ProgramContext &context, const QString &dir) {
    // An idle connection would keep the old folder's table file in use.
    context.session().dropConnections();
    const QString folder = dir.endsWith(u'/') ? dir : dir + u'/';
    AtlasOperations(context).moveTo(folder, context.values().dataDir);
    context.values().dataDir = folder;
    SharedAtlas(context).leave();
    platform::SettingsStore settings;
    settings.open(); // when it cannot be used, the write below raises the reason
    settings.writeText(QStringLiteral("Maindatadir"), folder);
    settings.close();
}

} // namespace florasta::app
