// The Search command: the query builder, which keeps its composition between openings; the quick
// search; identification by characteristics; and the picture grid.
#include "tmain1.h"

#include "grid/tpicturegrid.h"
#include "identify/tidentify.h"
#include "query/tpquery.h"
#include "search/tquicksearch.h"

namespace florasta::shell {

void TMain1::Search1Click() {
    query::runQueryBuilder(context());
}

void TMain1::QuickSearch1Click() {
    search::runQuickSearch(context(), this);
}

void TMain1::Identify1Click() {
    identify::runIdentify(context(), this);
}

void TMain1::PictureGrid1Click() {
    grid::runPictureGrid(context(), this);
}

} // namespace florasta::shell
