#include "plantrecord.h"

#include "app/programcontext.h"
#include "data/datamodule.h"
#include "data/pollenschema.h"
#include "platform/error.h"

namespace florasta::query {

void openPlantRecord(app::ProgramContext &context, QWidget *parent, const QStringList &names,
                     const QString &name, const std::function<void()> &beforeShow) {
    Q_UNUSED(parent);
    Q_UNUSED(names);
    engine::Table &table = context.dataModule().Florasta();
    context.dataModule().openFlorasta();
    const QString index = data::indexForPlantField(context.values().plantField);
    if (!index.isEmpty())
        table.setIndexName(index);
    table.edit();
    table.findKey(name);
    beforeShow();
    throw Error(QStringLiteral("The record window is not part of this build yet"));
}

} // namespace florasta::query
