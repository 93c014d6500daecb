// The Search command: the query builder, which keeps its composition between openings.
#include "tmain1.h"

#include "query/tpquery.h"

namespace florasta::shell {

void TMain1::Search1Click() {
    query::runQueryBuilder(context());
}

} // namespace florasta::shell
