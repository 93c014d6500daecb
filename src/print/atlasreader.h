#pragma once

#include "plantsheet.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace florasta::engine {
class AtlasLink;
} // namespace florasta::engine

namespace florasta::print {

// Reads the records of an atlas one at a time for printing, on a read-only link of its own (to
// the file or the server), so it can work off the GUI thread while the program keeps its table
// open.
class AtlasReader {
public:
    // Raises EngineError when the file is missing or is not a pollen atlas.
    explicit AtlasReader(const QString &atlasFile);
    // On a link to either kind of atlas; a server atlas's layout was checked when it was made.
    explicit AtlasReader(std::unique_ptr<engine::AtlasLink> link);
    ~AtlasReader();

    // Every record number, lowest first.
    QList<qint64> allRecords();
    // One record; its pictures only when asked for (else only which are stored). Empty when the
    // atlas has no such record (any more).
    std::optional<PlantSheet> read(qint64 record, bool pictures);

private:
    std::unique_ptr<engine::AtlasLink> m_db;
    QString m_withPictures;
    QString m_withoutPictures;
};

} // namespace florasta::print
