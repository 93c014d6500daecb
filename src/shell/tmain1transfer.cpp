#include "tmain1.h"

#include "app/programcontext.h"
#include "data/datamodule.h"
#include "data/pollenschema.h"
#include "engine/table.h"
#include "records/pendingedit.h"
#include "transfer/csvcommands.h"

#include <QDir>

namespace florasta::shell {
namespace {

QString atlasFile(const app::RunValues &values) {
    return QDir(values.dataDir).filePath(QLatin1StringView(data::PollenTableFile));
}

} // namespace

void TMain1::ExportCsv1Click() {
    // A record being edited is posted first, so the file holds what the user sees.
    if (!records::settlePendingEdit(m_context.dataModule().Florasta(), this))
        return;
    transfer::exportCsvCommand(this, atlasFile(values()));
}

void TMain1::ImportCsv1Click() {
    engine::Table &table = m_context.dataModule().Florasta();
    if (!records::settlePendingEdit(table, this))
        return;
    if (transfer::importCsvCommand(this, atlasFile(values())) && table.isActive())
        table.refresh();
}

} // namespace florasta::shell
