/*
 * Makes JPEG thumbnails of stored pictures and keeps them in a table of the same database.
 * makeThumbnail decodes, flattens and encodes without touching the database, so it can run before
 * a write begins; the Thumbnails methods then do the storing. Lookups and removals ask hasTable
 * first and take a missing table to mean no thumbnails, while store creates it through
 * ensureTable. Statements with bound values come from the connection's cache and are held by a
 * Statement::Use while they run.
 */
#include "thumbnails.h"

#include "connection.h"
#include "engineerror.h"
#include "graphiccodec.h"
#include "statement.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageWriter>
#include <QPainter>

namespace florasta::engine {

namespace {

// The layout of the file's own tables beside the pollen table: 1 = the thumbnails.
constexpr int thumbnailLayout = 1;
constexpr int thumbnailQuality = 85;

} // namespace

QByteArray makeThumbnail(const QByteArray &stored) {
    QImage picture = decodeGraphic(stored, QSize(thumbnailSide, thumbnailSide));
    if (picture.isNull())
        return QByteArray();
    // JPEG has no alpha channel, so transparent pixels need a defined background before encoding.
    if (picture.hasAlphaChannel()) {
        QImage onWhite(picture.size(), QImage::Format_RGB32);
        onWhite.fill(Qt::white);
        QPainter painter(&onWhite);
        painter.drawImage(0, 0, picture);
        // Ended before the assignment, since QImage makes a deep copy of an image that still has
        // an active painter.
        painter.end();
        picture = onWhite;
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(thumbnailQuality);
    if (!writer.write(picture))
        throw EngineError(
            QStringLiteral("Cannot make the picture's thumbnail: %1").arg(writer.errorString()));
    return jpeg;
}

// Hashes the whole stored value, not the decoded pixels, so the same image saved in another
// encoding gets a different fingerprint. The result is 20 bytes whatever the picture's size.
QByteArray pictureFingerprint(const QByteArray &stored) {
    return QCryptographicHash::hash(stored, QCryptographicHash::Sha1);
}

bool Thumbnails::hasTable() const {
    Statement &query = m_connection.cached(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'Thumbnails'"));
    Statement::Use use(query);
    return query.step();
}

void Thumbnails::ensureTable() {
    if (hasTable())
        return;
    // NOCASE makes Photo and photo the same column, and the primary key is what lets INSERT OR
    // REPLACE in store() find the row to replace.
    m_connection.exec(QStringLiteral(
        "CREATE TABLE Thumbnails (record INTEGER NOT NULL, field TEXT NOT NULL COLLATE NOCASE, "
        "jpeg BLOB, fingerprint BLOB NOT NULL, PRIMARY KEY (record, field)) WITHOUT ROWID"));
    Statement version(m_connection, QStringLiteral("PRAGMA user_version"));
    const qint64 layout = version.step() ? version.int64(0) : 0;
    version.reset();
    // The number is only ever raised: 0 becomes 1, while a file already marked 2 keeps its 2.
    if (layout < thumbnailLayout)
        m_connection.exec(QStringLiteral("PRAGMA user_version = %1").arg(thumbnailLayout));
}

// No entry and an entry with empty JPEG bytes differ: the first means nothing was kept, the second
// that the picture was tried and could not be shown.
std::optional<Thumbnails::Entry> Thumbnails::find(qint64 record, const QString &column) const {
    if (!hasTable())
        return std::nullopt;
    Statement &query = m_connection.cached(QStringLiteral(
        "SELECT jpeg, fingerprint FROM Thumbnails WHERE record = ?1 AND field = ?2"));
    Statement::Use use(query);
    query.bindInt64(1, record);
    query.bind(2, SqlValue::fromText(column.toUtf8()));
    if (!query.step())
        return std::nullopt;
    return Entry{query.value(0).bytes, query.value(1).bytes};
}

void Thumbnails::store(qint64 record, const QString &column, const QByteArray &stored,
                       const QByteArray &jpeg) {
    // Comes first because both statements below name the table, and SQLite cannot prepare a
    // statement on a table that does not exist.
    ensureTable();
    if (stored.isEmpty()) {
        Statement &remove = m_connection.cached(
            QStringLiteral("DELETE FROM Thumbnails WHERE record = ?1 AND field = ?2"));
        Statement::Use use(remove);
        remove.bindInt64(1, record);
        remove.bind(2, SqlValue::fromText(column.toUtf8()));
        remove.step();
        return;
    }
    Statement &write = m_connection.cached(
        QStringLiteral("INSERT OR REPLACE INTO Thumbnails (record, field, jpeg, fingerprint) "
                       "VALUES (?1, ?2, ?3, ?4)"));
    Statement::Use use(write);
    write.bindInt64(1, record);
    write.bind(2, SqlValue::fromText(column.toUtf8()));
    // NULL marks a picture that could not be shown; its fingerprint is still written, as that
    // column is NOT NULL.
    write.bind(3, jpeg.isEmpty() ? SqlValue::null() : SqlValue::fromBlob(jpeg));
    write.bind(4, SqlValue::fromBlob(pictureFingerprint(stored)));
    write.step();
}

// Drops the thumbnails of all the record's picture columns at once; `record` leads the primary
// key, so the rows are found without a full scan.
void Thumbnails::removeRecord(qint64 record) {
    if (!hasTable())
        return;
    Statement &remove =
        m_connection.cached(QStringLiteral("DELETE FROM Thumbnails WHERE record = ?1"));
    Statement::Use use(remove);
    remove.bindInt64(1, record);
    remove.step();
}

void Thumbnails::removeAll() {
    if (hasTable())
        m_connection.exec(QStringLiteral("DELETE FROM Thumbnails"));
}

} // namespace florasta::engine
