// Linked into every test program: before main() runs, the registry stand-in is pointed at a
// folder of the test's own, so a test started by hand (outside CTest) never reads or deletes
// the user's real settings. A test that starts itself as a child process with a registry
// folder of its choosing says so with FLORASTA_TEST_KEEP_REGISTRY_DIR.
#include <QByteArray>
#include <QtGlobal>

namespace {

void isolateRegistry() {
    if (qEnvironmentVariableIsSet("FLORASTA_TEST_KEEP_REGISTRY_DIR"))
        return;
    qputenv("FLORASTA_REGISTRY_DIR", QByteArray(FLORASTA_TEST_REGISTRY_DIR));
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(isolateRegistry)
