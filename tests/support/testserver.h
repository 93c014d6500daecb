#pragma once

#include <QString>

namespace florasta::support {

// The throw-away PostgreSQL cluster CTest starts for every florasta_server_test() (fixture
// florasta_pgcluster; scripts/pg-cluster). FLORASTA_TEST_PGCLUSTER_DIR in the environment names
// another cluster folder. A program run without the cluster stops at once and says how to
// start it: a server test never passes by skipping its work.

// The URI of `database` on the test cluster.
QString testServerUri(const QString &database);

// Drops the database `name` if it exists (closing its connections) and creates it empty.
// Returns its URI.
QString freshServerDatabase(const QString &name);

// The same, with the atlas layout created in it.
QString freshServerAtlas(const QString &name);

} // namespace florasta::support
