/*
 * Checks the stored thumbnails of an atlas file against their pictures and can make them all
 * afresh. A thumbnail is tied to its picture by record number, column name and a fingerprint of
 * the picture's bytes. thumbnailProblem() holds the verdict on a single thumbnail and needs no
 * database, which lets the server check use it as well. The rebuild stores an empty JPEG for a
 * picture it cannot render, and the check accepts that as a valid entry.
 */
#include "thumbnailcheck.h"

#include "data/pollenschema.h"
#include "engine/connection.h"
#include "engine/databasefile.h"
#include "engine/engineerror.h"
#include "engine/graphiccodec.h"
#include "engine/statement.h"
#include "engine/tableschema.h"
#include "engine/thumbnails.h"

#include <QImage>

namespace florasta::tools {

using engine::Connection;
using engine::Statement;

// Derived from the schema, so a new graphic column is covered by the checks and the rebuild
// without a change here.
QStringList pictureColumns() {
    QStringList columns;
    for (const data::PollenColumn &column : data::pollenColumns())
        if (column.kind == data::ColumnKind::Graphic)
            columns << QLatin1String(column.name);
    return columns;
}

namespace {

// The column name becomes part of the SQL, as a name cannot be bound, so callers pass a known
// picture column. A missing record gives an empty array, which thumbnailProblem() reports as no
// picture.
QByteArray storedPicture(Connection &db, const QString &column, qint64 record) {
    Statement query(db,
                    QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
                        .arg(engine::sqlIdentifier(column), QLatin1String(data::PollenTableName),
                             QLatin1String(data::RecordNumberColumn)));
    query.bindInt64(1, record);
    return query.step() ? query.value(0).bytes : QByteArray();
}

// Gives the size a thumbnail should have; small pictures are not enlarged. With a side of 100, 400
// x 300 would become 100 x 75, and 1000 x 5 would come to 100 x 0, which is raised to 100 x 1. The
// result is compared exactly, so the rounding has to agree with makeThumbnail().
QSize fitted(QSize picture) {
    const QSize box(engine::thumbnailSide, engine::thumbnailSide);
    if (picture.width() <= box.width() && picture.height() <= box.height())
        return picture;
    return picture.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

} // namespace

void checkThumbnails(Connection &db, CheckResult &result) {
    engine::Thumbnails thumbnails(db);
    const QStringList columns = pictureColumns();
    int missing = 0;
    for (const QString &column : columns) {
        Statement pictures(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 IS NOT NULL")
                                   .arg(QLatin1String(data::RecordNumberColumn),
                                        QLatin1String(data::PollenTableName),
                                        engine::sqlIdentifier(column)));
        while (pictures.step())
            if (!thumbnails.find(pictures.int64(0), column))
                ++missing;
    }
    if (missing > 0)
        result.notes << QStringLiteral("%1 pictures have no thumbnail yet; they are made when "
                                       "shown, or all at once by floratab thumbnails")
                            .arg(missing);
    // The query below would fail without the table; the missing thumbnails have been counted by
    // then.
    if (!thumbnails.hasTable())
        return;
    Statement rows(db, QStringLiteral("SELECT record, field, jpeg, fingerprint FROM Thumbnails"));
    while (rows.step()) {
        const qint64 record = rows.int64(0);
        const QString field = QString::fromUtf8(rows.value(1).bytes);
        const QByteArray jpeg = rows.value(2).bytes;
        const QString where = QStringLiteral("thumbnail of record %1, %2: ").arg(record).arg(field);
        // Must come before storedPicture(), which uses the field as a column name.
        if (!columns.contains(field, Qt::CaseInsensitive)) {
            result.problems << where + QStringLiteral("there is no such picture column");
            continue;
        }
        const QString problem =
            thumbnailProblem(jpeg, rows.value(3).bytes, storedPicture(db, field, record));
        if (!problem.isEmpty())
            result.problems << where + problem;
    }
}

// Returns an empty string when nothing is wrong. The fingerprint is compared before the empty JPEG
// is accepted, so an empty entry left from an earlier picture is still reported.
QString thumbnailProblem(const QByteArray &jpeg, const QByteArray &fingerprint,
                         const QByteArray &stored) {
    if (stored.isEmpty())
        return QStringLiteral("the record holds no such picture");
    if (fingerprint != engine::pictureFingerprint(stored))
        return QStringLiteral("it was made from another picture");
    if (jpeg.isEmpty())
        return QString(); // the picture cannot be shown; its thumbnail says so
    QSize want;
    try {
        // Reached only with a JPEG present, so a picture whose size cannot be read contradicts its
        // thumbnail.
        want = fitted(engine::graphicSize(stored));
    } catch (const engine::EngineError &) {
        return QStringLiteral("its picture cannot be shown");
    }
    // Data that does not decode gives a null image of 0 x 0, so a damaged JPEG is reported as a
    // wrong size.
    const QSize got = QImage::fromData(jpeg, "JPEG").size();
    if (got != want)
        return QStringLiteral("it is %1 x %2 pixels where %3 x %4 are expected")
            .arg(got.width())
            .arg(got.height())
            .arg(want.width())
            .arg(want.height());
    return QString();
}

int rebuildThumbnails(const QString &path) {
    engine::checkTableFile(path);
    const auto db = Connection::openFile(path, Connection::Mode::ReadWrite);
    // Removal and refilling share one transaction, so the emptied table is not committed on its
    // own.
    Connection::Transaction transaction(*db);
    engine::Thumbnails thumbnails(*db);
    thumbnails.ensureTable();
    thumbnails.removeAll();
    int made = 0;
    for (const QString &column : pictureColumns()) {
        Statement pictures(*db, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL")
                                    .arg(QLatin1String(data::RecordNumberColumn),
                                         engine::sqlIdentifier(column),
                                         QLatin1String(data::PollenTableName)));
        while (pictures.step()) {
            const QByteArray stored = pictures.value(1).bytes;
            // A value can be empty without being NULL; it gets no thumbnail and is not counted.
            if (stored.isEmpty())
                continue;
            QByteArray jpeg;
            try {
                // On failure `jpeg` stays empty and is stored and counted all the same, which
                // records that this picture cannot be shown.
                jpeg = engine::makeThumbnail(stored);
            } catch (const engine::EngineError &) {
            }
            thumbnails.store(pictures.int64(0), column, stored, jpeg);
            ++made;
        }
    }
    transaction.commit();
    return made;
}

} // namespace florasta::tools
