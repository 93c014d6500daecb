/*
 * Adds the records of a CSV file to the pollen table of an atlas in a file or on a server. The
 * whole CSV is parsed and its header matched to columns before the atlas is opened; then an
 * Inserter turns each record into typed values and runs one INSERT for it. All inserts share one
 * transaction, committed after the last record, so an error or a cancel on the way adds nothing.
 * Record numbers from the CSV are kept only when the atlas is empty, and on a server the sequence
 * is then moved to match.
 */
#include "csvimport.h"

#include "atlasdb.h"
#include "csvreader.h"
#include "data/pollenschema.h"
#include "engine/atlaslink.h"
#include "engine/connection.h"
#include "engine/engineerror.h"
#include "engine/graphiccodec.h"
#include "engine/tableschema.h"
#include "engine/textcodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace florasta::tools {
namespace {

using data::ColumnKind;
using data::PollenColumn;

// Gives messages the form file:line: text, so that a user can go straight to the place in the CSV.
ToolError inputError(const QString &file, int line, const QString &message) {
    return ToolError(ToolError::Io, QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message));
}

// The result's order is the file's order: field i of each later record belongs to column i, and
// the schema's own order does not matter.
QList<const PollenColumn *> headerColumns(const QString &file, const CsvRecord &header) {
    QList<const PollenColumn *> columns;
    for (const QString &name : header.fields) {
        const PollenColumn *column = data::findPollenColumn(name.trimmed());
        if (!column)
            throw inputError(file, header.line, QStringLiteral("unknown column \"%1\"").arg(name));
        // Compares the columns found, not the spellings, so a name repeated with extra spaces
        // around it is still caught.
        if (columns.contains(column)) {
            throw inputError(file, header.line,
                             QStringLiteral("column \"%1\" is named twice").arg(name));
        }
        columns << column;
    }
    if (columns.isEmpty())
        throw inputError(file, header.line, QStringLiteral("the header names no column"));
    return columns;
}

// An empty result has two meanings, which ok tells apart: true for an empty cell, false for text
// that is no logical value. " TRUE " gives 1, an empty cell gives nothing with ok true, and "yes"
// gives nothing with ok false.
std::optional<int> parseLogical(const QString &text, bool *ok) {
    const QString value = text.trimmed();
    *ok = true;
    if (value.isEmpty())
        return std::nullopt;
    if (value == u"1" || value.compare(u"true", Qt::CaseInsensitive) == 0)
        return 1;
    if (value == u"0" || value.compare(u"false", Qt::CaseInsensitive) == 0)
        return 0;
    *ok = false;
    return std::nullopt;
}

// A picture cell names a file by its path from the CSV file's folder, as the export writes it.
QByteArray readPicture(const QString &file, int line, const QString &path) {
    const QString full = QFileInfo(file).absoluteDir().filePath(path);
    QFile picture(full);
    if (!picture.open(QIODevice::ReadOnly))
        throw inputError(file, line, QStringLiteral("%1: %2").arg(full, picture.errorString()));
    const QByteArray stored = engine::wrapGraphic(picture.readAll());
    // The size itself is not used. The call is there because it raises EngineError for content it
    // cannot read, which stops such a file from being stored.
    try {
        engine::graphicSize(stored);
    } catch (const engine::EngineError &error) {
        throw inputError(
            file, line,
            QStringLiteral("%1: not a picture the atlas reads: %2").arg(full, error.message()));
    }
    return stored;
}

// Prepares two INSERT texts, with and without the record number, and picks one for each record,
// since a file may number some records and leave others blank. It keeps references to the link and
// the column list, so both must outlive it.
class Inserter {
public:
    // `keepNumbers`: the record number column's values are stored; otherwise the atlas gives
    // its own.
    Inserter(engine::AtlasLink &db, const QList<const PollenColumn *> &columns, bool keepNumbers)
        : m_db(db)
        , m_columns(columns)
        , m_keepNumbers(keepNumbers)
        , m_sql(insertSql(columns, true))
        , m_sqlUnnumbered(insertSql(columns, false)) {}

    void insert(const QString &file, const CsvRecord &record, ImportResult &result);

private:
    // `numbered`: with the record number column; without it, the atlas gives the number (a
    // server refuses a NULL there rather than giving one).
    static QString insertSql(const QList<const PollenColumn *> &columns, bool numbered) {
        QStringList names;
        QStringList marks;
        for (const PollenColumn *column : columns) {
            if (!numbered && column->kind == ColumnKind::AutoInc)
                continue;
            names << engine::sqlIdentifier(QLatin1StringView(column->name));
            // Counted from the marks so far, not from the column's position, so leaving out the
            // record number leaves no gap. For the record number and two more columns, the texts
            // use ?1 to ?3 and ?1 to ?2.
            marks << QStringLiteral("?%1").arg(marks.size() + 1);
        }
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(engine::sqlIdentifier(QLatin1StringView(data::PollenTableName)), names.join(u','),
                 marks.join(u','));
    }

    engine::AtlasLink &m_db;
    const QList<const PollenColumn *> &m_columns;
    bool m_keepNumbers;
    QString m_sql;
    QString m_sqlUnnumbered;
};

void Inserter::insert(const QString &file, const CsvRecord &record, ImportResult &result) {
    // Fields are matched to columns by position alone, so a missing or extra one would shift
    // values into the wrong column. The check also keeps the index below in range.
    if (record.fields.size() != m_columns.size()) {
        throw inputError(file, record.line,
                         QStringLiteral("%1 fields where the header names %2 columns")
                             .arg(record.fields.size())
                             .arg(m_columns.size()));
    }
    // Entries start without a value, and each continue below that assigns nothing leaves its
    // column that way.
    QVector<engine::SqlValue> values(m_columns.size());
    bool numbered = false;
    for (int i = 0; i < m_columns.size(); ++i) {
        const PollenColumn &column = *m_columns[i];
        const QString &value = record.fields[i];
        if (column.kind == ColumnKind::AutoInc) {
            // When numbers are not kept, the cell is not even parsed, so odd text in it raises no
            // error.
            if (!m_keepNumbers || value.trimmed().isEmpty())
                continue;
            bool ok = false;
            const qint64 number = value.trimmed().toLongLong(&ok);
            if (!ok || number <= 0) {
                throw inputError(file, record.line,
                                 QStringLiteral("%1 must be a whole number above 0, not \"%2\"")
                                     .arg(QLatin1StringView(column.name), value));
            }
            values[i] = engine::SqlValue::fromInteger(number);
            numbered = true;
            continue;
        }
        if (column.kind == ColumnKind::Graphic) {
            // Not trimmed, unlike the number and logical cells: a cell holding just a space is
            // taken for a path.
            if (value.isEmpty())
                continue;
            values[i] = engine::SqlValue::fromBlob(readPicture(file, record.line, value));
            ++result.pictures;
            continue;
        }
        if (column.kind == ColumnKind::Logical) {
            bool ok = false;
            const std::optional<int> flag = parseLogical(value, &ok);
            if (!ok) {
                throw inputError(file, record.line,
                                 QStringLiteral("%1 must be 1, 0, true, false or empty, not \"%2\"")
                                     .arg(QLatin1StringView(column.name), value));
            }
            if (flag)
                values[i] = engine::SqlValue::fromInteger(*flag);
            continue;
        }
        if (value.isEmpty())
            continue; // an empty cell stores no value, as an emptied field does
        // The limit counts UTF-8 bytes, not characters, and 0 stands for no limit, which is what
        // memo columns get.
        const int limit = column.kind == ColumnKind::Text ? column.size : 0;
        const QByteArray bytes = engine::encodeUtf8Cut(value, limit);
        // A result shorter than the full encoding means that text was lost. Twelve plain letters
        // against a limit of 10 give 10 bytes against 12, so a note is added and the import goes
        // on.
        if (limit > 0 && bytes.size() < value.toUtf8().size()) {
            result.notes << QStringLiteral("%1:%2: %3 cut to %4 bytes: \"%5\"")
                                .arg(file)
                                .arg(record.line)
                                .arg(QLatin1StringView(column.name))
                                .arg(limit)
                                .arg(QString::fromUtf8(bytes));
        }
        values[i] = engine::SqlValue::fromText(bytes);
    }
    try {
        if (numbered) {
            m_db.run(m_sql, values);
        } else {
            // Drops the record number's entry so that the values line up with the parameters of
            // m_sqlUnnumbered, which skips the same columns.
            QVector<engine::SqlValue> unnumbered;
            for (int i = 0; i < m_columns.size(); ++i) {
                if (m_columns[i]->kind != ColumnKind::AutoInc)
                    unnumbered.append(values[i]);
            }
            m_db.run(m_sqlUnnumbered, unnumbered);
        }
    } catch (const engine::EngineError &error) {
        // Covers what only the database can tell, such as a record number the file gives twice,
        // and ties it to the record's line.
        throw inputError(file, record.line,
                         QStringLiteral("cannot add the record: %1").arg(error.message()));
    }
    ++result.records;
}

// Asks for the constant 1, so that a row's existence is all that counts, not a stored value that
// might be null.
bool isEmpty(engine::AtlasLink &db) {
    return !db.firstValue(
        QStringLiteral("SELECT 1 FROM %1 LIMIT 1")
            .arg(engine::sqlIdentifier(QLatin1StringView(data::PollenTableName))));
}

// A server numbers new records from a sequence, which numbers kept from the file must not meet:
// it is moved past the largest stored and `atLeast`.
void moveServerNumbersPast(engine::AtlasLink &db, qint64 atLeast) {
    const QString table = engine::sqlIdentifier(QLatin1StringView(data::PollenTableName));
    const QString record = engine::sqlIdentifier(QLatin1StringView(data::RecordNumberColumn));
    // PostgreSQL reads the first argument of pg_get_serial_sequence as an identifier, so the table
    // goes in quoted, but takes the column name literally. greatest() skips a null, so in an empty
    // table with atLeast 40 the sequence is set to 40 and the next number is 41.
    db.firstValue(
        QStringLiteral("SELECT setval(pg_get_serial_sequence(?1, ?2), "
                       "greatest((SELECT max(%1) FROM %2), CAST(?3 AS bigint)))")
            .arg(record, table),
        {engine::SqlValue::fromText(table.toUtf8()),
         engine::SqlValue::fromText(QByteArrayView(data::RecordNumberColumn).toByteArray()),
         engine::SqlValue::fromInteger(atLeast)});
}

// The largest record number the file gives (0 for none).
qint64 largestNumber(const QList<CsvRecord> &records, const QList<const PollenColumn *> &columns) {
    qint64 largest = 0;
    for (qsizetype column = 0; column < columns.size(); ++column) {
        if (columns[column]->kind != ColumnKind::AutoInc)
            continue;
        // Starts at 1 to pass over the header.
        for (qsizetype i = 1; i < records.size(); ++i) {
            // Records that are too short are passed over, and text that is no number counts as 0;
            // insert() reports both later with their lines.
            if (column < records[i].fields.size())
                largest = std::max(largest, records[i].fields[column].trimmed().toLongLong());
        }
    }
    return largest;
}

} // namespace

ImportResult importCsv(const QString &atlasFile, const QString &csvFile,
                       const TransferProgress &progress) {
    return importCsv(engine::AtlasLink::Address{false, atlasFile}, csvFile, progress);
}

ImportResult importCsv(const engine::AtlasLink::Address &atlas, const QString &csvFile,
                       const TransferProgress &progress) {
    QFile csv(csvFile);
    if (!csv.open(QIODevice::ReadOnly))
        throw ToolError(ToolError::Io, QStringLiteral("%1: %2").arg(csvFile, csv.errorString()));
    // Read whole, since the largest number and the total must be known before the first record is
    // inserted.
    const QByteArray bytes = csv.readAll();

    QList<CsvRecord> records;
    try {
        CsvReader reader(bytes);
        CsvRecord record;
        while (reader.next(record))
            records << record;
    } catch (const CsvError &error) {
        throw inputError(csvFile, error.line(), error.message());
    }
    if (records.isEmpty())
        throw inputError(csvFile, 1, QStringLiteral("the file is empty; a header row is needed"));
    const QList<const PollenColumn *> columns = headerColumns(csvFile, records.first());

    // Opened only now, so that a malformed CSV or an unknown column is reported without touching
    // the atlas.
    const auto db = openPollenAtlas(atlas, engine::AtlasLink::Access::ReadWrite);

    ImportResult result;
    engine::AtlasLink::Transaction transaction(*db);
    const bool numbered = std::any_of(columns.cbegin(), columns.cend(), [](const PollenColumn *c) {
        return c->kind == ColumnKind::AutoInc;
    });
    // Numbers from another atlas would clash with the ones this atlas has given.
    const bool keepNumbers = numbered && isEmpty(*db);
    // Reached only when the file has a number column but the atlas already holds records; without
    // that column there is nothing to tell the user.
    if (numbered && !keepNumbers) {
        result.notes << QStringLiteral("%1: the atlas holds records, so the imported ones are "
                                       "numbered after them, not as in the file")
                            .arg(csvFile);
    }
    // A record without a number in a file that numbers others gets one after all of them, so
    // that no number the file gives later is taken already.
    const qint64 largest = keepNumbers ? largestNumber(records, columns) : 0;
    // Comes before the first insert because a sequence does not notice numbers that are given
    // explicitly. If the file's largest is 40, a blank first record gets 41, and the file's own 1
    // to 40 stay free.
    if (largest > 0 && db->onServer())
        moveServerNumbersPast(*db, largest);
    Inserter inserter(*db, columns, keepNumbers);
    const qint64 total = records.size() - 1;
    if (progress && !progress(0, total))
        throw TransferCancelled();
    for (qsizetype i = 1; i < records.size(); ++i) {
        inserter.insert(csvFile, records[i], result);
        // Index 0 is the header, so i equals the number of records done. For 100 records the
        // reports come at 64 and 100.
        if (progress && (i % 64 == 0 || i == total) && !progress(i, total))
            throw TransferCancelled();
    }
    // Sets the sequence by what was really stored. The 1 matters when the CSV held only a header:
    // the largest number is then null, and setval needs a value within the sequence's range.
    if (keepNumbers && db->onServer())
        moveServerNumbersPast(*db, 1);
    transaction.commit();
    return result;
}

} // namespace florasta::tools
