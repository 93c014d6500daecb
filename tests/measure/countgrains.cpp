// Counts one grain after another into a sample of an atlas and prints each count once it is
// committed, until killed. Usage: countgrains ATLAS_FILE SAMPLE_ID
#include "engine/atlaslink.h"
#include "engine/engineerror.h"
#include "measure/samples.h"

#include <cstdio>

using namespace florasta;

int main(int argc, char **argv) {
    if (argc != 3)
        return 2;
    try {
        auto db = engine::AtlasLink::openFile(QString::fromLocal8Bit(argv[1]),
                                              engine::AtlasLink::Access::ReadWrite);
        measure::SampleStore store(*db);
        const qint64 sample = QByteArray(argv[2]).toLongLong();
        const measure::GrainKind heather{7, QString(), QStringLiteral("Calluna vulgaris")};
        for (;;) {
            const qint64 grains = store.addGrains(sample, heather, 1);
            std::printf("%lld\n", static_cast<long long>(grains));
            std::fflush(stdout);
        }
    } catch (const engine::EngineError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
}
