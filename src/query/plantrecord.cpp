#include "plantrecord.h"

#include "app/programcontext.h"
#include "data/datamodule.h"
#include "data/pollenschema.h"
#include "records/tpollen.h"

namespace florasta::query {

void openPlantRecord(app::ProgramContext &context, QWidget *parent, const QStringList &names,
                     const QString &name, const std::function<void()> &beforeShow) {
    records::showRecordWindowWithPlants(
        context, names,
        [&] {
            engine::Table &table = context.dataModule().Florasta();
            context.dataModule().openFlorasta();
            const QString index = data::indexForPlantField(context.values().plantField);
            if (!index.isEmpty())
                table.setIndexName(index);
            table.edit();
            table.findKey(name);
            beforeShow();
        },
        parent);
}

} // namespace florasta::query
