/*
 * Turns one raw record of an old table into a row of atlas values, in the order of the field map's
 * columns. convert cuts out each field's bytes and hands them on by column kind: short text is
 * decoded from the record itself, while memos and pictures are fetched through the pointer the
 * field holds. Oddities that still leave a usable value become notes, which pile up until
 * takeNotes empties them; a blob that cannot be read ends the conversion with an exception.
 */
#include "recordvalues.h"

#include "fieldvalues.h"

#include "engine/engineerror.h"
#include "engine/graphiccodec.h"
#include "engine/textcodec.h"
#include "platform/ansitext.h"

namespace florasta::legacy {

using data::ColumnKind;
using engine::SqlValue;

namespace {

QString where(qint64 number, const data::PollenColumn &column) {
    return QStringLiteral("record %1, %2").arg(number).arg(QLatin1StringView(column.name));
}

} // namespace

QList<SqlValue> RecordValues::convert(QByteArrayView record, qint64 number) {
    QList<SqlValue> values;
    values.reserve(m_map.columns.size());
    for (const ColumnSource &source : m_map.columns) {
        // A column without a source field still gets a null, so that each value stays at its
        // column's position.
        if (!source.field) {
            values << SqlValue::null();
            continue;
        }
        const QByteArrayView field = record.sliced(source.field->offset, source.field->size);
        switch (source.column->kind) {
        case ColumnKind::AutoInc:
            // The number passed in becomes the value; the one stored in the field is not looked
            // at.
            values << SqlValue::fromInteger(number);
            break;
        case ColumnKind::Text:
            values << text(*source.column, field, number);
            break;
        case ColumnKind::Logical: {
            const std::optional<bool> flag = logicalValue(field);
            // A first byte of zero means a blank field, which becomes null without a note; only
            // other unknown bytes are reported.
            if (!flag && field[0] != 0) {
                m_notes << QStringLiteral("%1: the byte %2 means neither true nor false; left "
                                          "empty")
                               .arg(where(number, *source.column))
                               .arg(quint8(field[0]));
            }
            values << (flag ? SqlValue::fromInteger(*flag ? 1 : 0) : SqlValue::null());
            break;
        }
        case ColumnKind::Memo:
            values << memo(*source.column, field, number);
            break;
        case ColumnKind::Graphic:
            values << picture(*source.column, field, number);
            break;
        }
    }
    return values;
}

QString RecordValues::decode(QByteArrayView bytes) const {
    // The code page was checked before the first record; 1252 stands in for one unknown here.
    return decodeCodePage(bytes, m_codePage).value_or(platform::decodeAnsi(bytes));
}

SqlValue RecordValues::text(const data::PollenColumn &column, QByteArrayView field, qint64 number) {
    const QByteArray stored = alphaValue(field);
    if (stored.isEmpty())
        return SqlValue::null();
    const bool utf8 = engine::isWellFormedUtf8(stored);
    const QString value = utf8 ? QString::fromUtf8(stored) : decode(stored);
    const QByteArray bytes = engine::encodeUtf8Cut(value, column.size);
    if (!utf8) {
        m_notes << QStringLiteral("%1: not UTF-8; read in code page %2 as \"%3\"")
                       .arg(where(number, column))
                       .arg(m_codePage)
                       .arg(QString::fromUtf8(bytes));
    }
    // Compared in UTF-8 bytes, since text can grow when converted: "é" is one byte in code page
    // 1252 but two in UTF-8, so a field that filled its old column may need cutting here.
    if (bytes.size() < value.toUtf8().size()) {
        m_notes << QStringLiteral("%1: cut to %2 bytes: \"%3\"")
                       .arg(where(number, column))
                       .arg(column.size)
                       .arg(QString::fromUtf8(bytes));
    }
    return bytes.isEmpty() ? SqlValue::null() : SqlValue::fromText(bytes);
}

// Puts the record and column in front of the blob reader's message, which has no knowledge of
// either.
QByteArray RecordValues::blob(QByteArrayView field, const QString &where) {
    try {
        return m_blobs.read(BlobPointer::of(field));
    } catch (const LegacyError &error) {
        throw LegacyError(QStringLiteral("%1: %2").arg(where, error.message()));
    }
}

SqlValue RecordValues::memo(const data::PollenColumn &column, QByteArrayView field, qint64 number) {
    const QByteArray stored = blob(field, where(number, column));
    if (stored.isEmpty())
        return SqlValue::null();
    // Unlike text(), this neither tests for UTF-8 nor cuts to a column size, and adds no note.
    return SqlValue::fromText(decode(stored).toUtf8());
}

SqlValue RecordValues::picture(const data::PollenColumn &column, QByteArrayView field,
                               qint64 number) {
    const QByteArray stored = blob(field, where(number, column));
    if (stored.isEmpty())
        return SqlValue::null();
    // Counted before the check below, so pictures that the atlas cannot show are included.
    ++m_pictures;
    try {
        // Called only to see whether it throws; the size is dropped and the bytes are stored
        // either way.
        engine::graphicSize(stored);
    } catch (const engine::EngineError &error) {
        m_notes << QStringLiteral("%1: kept as it is, but the atlas cannot show it: %2")
                       .arg(where(number, column), error.message());
    }
    return SqlValue::fromBlob(stored);
}

} // namespace florasta::legacy
