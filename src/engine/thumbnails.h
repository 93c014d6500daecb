#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace florasta::engine {

class Connection;

// The longest side of a thumbnail, in pixels.
constexpr int thumbnailSide = 256;

// The thumbnail of a stored picture: JPEG bytes, the picture upright and fitted into 256 x 256
// keeping its proportions (a smaller picture keeps its size), transparency laid on white. Empty
// for an empty value. Raises EngineError as decodeGraphic does for a value that cannot be shown.
QByteArray makeThumbnail(const QByteArray &stored);

// What tells whether a thumbnail was made from a stored picture: a hash of its bytes.
QByteArray pictureFingerprint(const QByteArray &stored);

// The thumbnails of one file's pictures, in the table "Thumbnails" beside the file's own table:
// one row per record and picture column (record number, column name, JPEG bytes, the picture's
// fingerprint). A picture that cannot be shown has a row with no JPEG bytes, so it is not tried
// again at every look; an empty picture has no row.
//
// Every write belongs inside the caller's transaction, so a thumbnail is stored, replaced or
// removed together with its picture.
class Thumbnails {
public:
    struct Entry {
        QByteArray jpeg; // empty: the picture cannot be shown
        QByteArray fingerprint;
    };

    explicit Thumbnails(Connection &connection)
        : m_connection(connection) {}

    bool hasTable() const;
    // Creates the table when it is missing and notes the file's layout in PRAGMA user_version.
    void ensureTable();

    std::optional<Entry> find(qint64 record, const QString &column) const;
    // Stores `jpeg` (made from `stored`) for the column of the record; an empty picture removes
    // the row. Creates the table when missing.
    void store(qint64 record, const QString &column, const QByteArray &stored,
               const QByteArray &jpeg);
    void removeRecord(qint64 record);
    void removeAll();

private:
    Connection &m_connection;
};

} // namespace florasta::engine
