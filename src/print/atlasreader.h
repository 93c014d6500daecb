#pragma once

#include "plantsheet.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace florasta::engine {
class Connection;
class Statement;
} // namespace florasta::engine

namespace florasta::print {

// Reads the records of an atlas file one at a time for printing, on a read-only connection of
// its own, so it can work off the GUI thread while the program keeps its table open.
class AtlasReader {
public:
    // Raises EngineError when the file is missing or is not a pollen atlas.
    explicit AtlasReader(const QString &atlasFile);
    ~AtlasReader();

    // Every record number, lowest first.
    QList<qint64> allRecords();
    // One record; its pictures only when asked for (else only which are stored). Empty when the
    // atlas has no such record (any more).
    std::optional<PlantSheet> read(qint64 record, bool pictures);

private:
    std::unique_ptr<engine::Connection> m_db;
    std::unique_ptr<engine::Statement> m_withPictures;
    std::unique_ptr<engine::Statement> m_withoutPictures;
};

} // namespace florasta::print
