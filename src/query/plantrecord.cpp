#include "plantrecord.h"

#include "app/programcontext.h"
#include "data/datamodule.h"
#include "records/plantlistjump.h"
#include "records/tpollen.h"

namespace florasta::query {

void openPlantRecord(app::ProgramContext &context, QWidget *parent,
                     const QList<records::PlantEntry> &plants, const records::PlantEntry &chosen,
                     const std::function<void()> &beforeShow) {
    records::showRecordWindowWithPlants(
        context, plants,
        [&] {
            data::TDataModule1 &module = context.dataModule();
            module.openFlorasta();
            // A plant no record has leaves the table where the search left it.
            records::PlantListJump(module.Florasta()).jump(context.values().plantField, chosen);
            beforeShow();
        },
        parent);
}

} // namespace florasta::query
