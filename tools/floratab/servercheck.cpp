/*
 * Checks a server atlas in stages, each relying on the one before: an atlas must exist, its layout
 * must match, and then the records and thumbnails are read. The later queries name tables and
 * columns directly, so they run only after the layout check found nothing. Everything happens in
 * one read-only transaction, which the cursor in forEachRow() also needs. Findings gather in one
 * CheckResult, where problems mean a failed check and notes do not.
 */
#include "servercheck.h"

#include "thumbnailcheck.h"

#include "data/pollenschema.h"
#include "engine/server/pgconnection.h"
#include "server/serverlayoutcheck.h"
#include "server/serverschema.h"

namespace florasta::tools {

using engine::pg::PgConnection;
using engine::pg::PgResult;

namespace {

// Bounds how many rows are in memory at once, which matters because the thumbnail rows bring whole
// pictures with them.
constexpr int PageRows = 64;

// Hands every row of `sql` to `row`, a page at a time, inside the caller's transaction.
void forEachRow(PgConnection &db, const QString &sql,
                const std::function<void(const PgResult &, int)> &row) {
    // A cursor declared without WITH HOLD works only inside a transaction. Its name is fixed, so
    // `row` must not call forEachRow() again on the same connection.
    db.exec(QStringLiteral("DECLARE checked NO SCROLL CURSOR FOR ") + sql);
    for (;;) {
        const PgResult page = db.exec(QStringLiteral("FETCH %1 FROM checked").arg(PageRows));
        for (int r = 0; r < page.rowCount(); ++r)
            row(page, r);
        // A short page marks the end: 130 rows come as 64, 64 and 2, while 128 come as 64, 64 and
        // an empty page.
        if (page.rowCount() < PageRows)
            break;
    }
    // Frees the name for the next walk in the same transaction.
    db.exec(QStringLiteral("CLOSE checked"));
}

// Reads every record; text the engine could not have written (more bytes than the column holds:
// the server counts characters) is a problem.
void checkRecords(PgConnection &db, CheckResult &result) {
    // The select list follows pollenColumns() in order, so result column c belongs to all[c].
    // Column 0 supplies the record number and the sort order, and the loop over text starts at 1.
    QStringList columns;
    for (const data::PollenColumn &column : data::pollenColumns())
        columns << server::quoted(column.name);
    const auto all = data::pollenColumns();
    forEachRow(db,
               QStringLiteral("SELECT %1 FROM %2 ORDER BY 1")
                   .arg(columns.join(u", "), server::quoted(data::PollenTableName)),
               [&](const PgResult &page, int r) {
                   for (int c = 1; c < page.columnCount(); ++c) {
                       const data::PollenColumn &column = all[size_t(c)];
                       if (column.kind != data::ColumnKind::Text)
                           continue;
                       // Ten letters of two bytes each fit a column of ten characters on the
                       // server, yet count as 20 bytes here.
                       const qsizetype bytes = page.bytes(r, c).size();
                       if (bytes > column.size)
                           result.problems
                               << QStringLiteral("record %1, %2: %3 bytes of text where the "
                                                 "column holds %4")
                                      .arg(page.integer(r, 0))
                                      .arg(QLatin1String(column.name))
                                      .arg(bytes)
                                      .arg(column.size);
                   }
               });
}

void checkServerThumbnails(PgConnection &db, CheckResult &result) {
    const QString pollen = server::quoted(data::PollenTableName);
    const QString record = server::quoted(data::RecordNumberColumn);
    const QStringList pictures = pictureColumns();
    qint64 missing = 0;
    QStringList cases;
    for (const QString &column : pictures) {
        // Counts pictures without a thumbnail, one query per column. Field names are compared
        // without regard to letter case, as in the CASE below.
        missing += db.exec(QStringLiteral("SELECT count(*) FROM %1 f WHERE f.%2 IS NOT NULL AND "
                                          "NOT EXISTS (SELECT 1 FROM \"Thumbnails\" t WHERE "
                                          "t.record = f.%3 AND lower(t.field) = lower($1))")
                               .arg(pollen, server::quoted(column), record),
                           {engine::SqlValue::fromText(column.toUtf8())})
                       .integer(0, 0);
        // Builds one CASE branch per picture column, so a single query returns each thumbnail
        // beside the picture it belongs to. An unknown field matches no branch and gets NULL.
        cases
            << QStringLiteral("WHEN '%1' THEN f.%2").arg(column.toLower(), server::quoted(column));
    }
    if (missing > 0)
        result.notes << QStringLiteral("%1 pictures have no thumbnail yet; they are made when "
                                       "shown")
                            .arg(missing);
    // The LEFT JOIN keeps thumbnails whose record is gone, so they are judged too instead of
    // dropping out of the result.
    forEachRow(
        db,
        QStringLiteral("SELECT t.record, t.field, t.jpeg, t.fingerprint, "
                       "CASE lower(t.field) %1 END FROM \"Thumbnails\" t "
                       "LEFT JOIN %2 f ON f.%3 = t.record ORDER BY 1, 2")
            .arg(cases.join(u' '), pollen, record),
        [&](const PgResult &page, int r) {
            const QString field = page.text(r, 1);
            const QString where =
                QStringLiteral("thumbnail of record %1, %2: ").arg(page.integer(r, 0)).arg(field);
            if (!pictures.contains(field, Qt::CaseInsensitive)) {
                result.problems << where + QStringLiteral("there is no such picture column");
                // Leaves just this row; the walk goes on with the next one.
                return;
            }
            const QString problem =
                thumbnailProblem(page.bytes(r, 2), page.bytes(r, 3), page.bytes(r, 4));
            if (!problem.isEmpty())
                result.problems << where + problem;
        });
}

} // namespace

CheckResult checkServerAtlas(const QString &uri, QString *where) {
    const auto db = PgConnection::open(uri);
    *where = db->location();
    CheckResult result;
    // Declared after the connection, so it is destroyed before it. Nothing is written, hence no
    // commit.
    PgConnection::Transaction reading(*db, PgConnection::Transaction::Mode::ReadOnly);
    if (!server::hasServerLayout(*db)) {
        result.problems << QStringLiteral("the database holds no atlas");
        return result;
    }
    result.problems << server::checkServerLayout(*db);
    if (!result.problems.isEmpty()) {
        result.notes << QStringLiteral("the records were not read, as the layout differs");
        return result;
    }
    checkRecords(*db, result);
    checkServerThumbnails(*db, result);
    return result;
}

} // namespace florasta::tools
