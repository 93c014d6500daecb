/*
 * Converts between the stored values of a table's current record and the text, numbers, bytes and
 * pictures that callers work with. A field holds no data itself: reads go through value() and
 * writes through setValue(), which pass the column index to the table. Setters turn empty text or
 * bytes into null, so "no value" has a single stored form.
 */
#include "field.h"

#include "engineerror.h"
#include "graphiccodec.h"
#include "table.h"
#include "textcodec.h"

namespace florasta::engine {

namespace {

const QString trueText = QStringLiteral("True");
const QString falseText = QStringLiteral("False");

} // namespace

QString valueText(const SqlValue &v, FieldKind kind) {
    switch (kind) {
    case FieldKind::Graphic:
        return QString();
    case FieldKind::Logical:
        if (v.isNull())
            return QString();
        // Logical values may be stored as text: "true" in any letter case or "1" is true, and
        // other text is false.
        if (v.type == SqlValue::Type::Text)
            return v.bytes.compare("true", Qt::CaseInsensitive) == 0 || v.bytes == "1" ? trueText
                                                                                       : falseText;
        return (v.type == SqlValue::Type::Float ? v.real != 0 : v.integer != 0) ? trueText
                                                                                : falseText;
    case FieldKind::Text:
        // Text is decoded strictly here. A memo takes the general path below, where malformed
        // bytes become replacement characters and the rest stays readable.
        if (v.type == SqlValue::Type::Text || v.type == SqlValue::Type::Blob)
            return decodeUtf8Strict(v.bytes);
        break;
    default:
        break;
    }
    switch (v.type) {
    case SqlValue::Type::Null:
        return QString();
    case SqlValue::Type::Integer:
        return QString::number(v.integer);
    case SqlValue::Type::Float:
        // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 reads as "0.3".
        return QString::number(v.real, 'g', 15);
    case SqlValue::Type::Text:
    case SqlValue::Type::Blob:
        return QString::fromUtf8(v.bytes);
    }
    return QString();
}

const SqlValue &Field::value() const {
    return m_table->recordValue(m_index);
}

void Field::setValue(const SqlValue &value) {
    m_table->setRecordValue(m_index, value);
}

EngineError Field::cannotHold(const QString &text) const {
    return EngineError(QStringLiteral("'%1' is not a valid value for field %2 of table %3")
                           .arg(text, name(), m_table->tableName()));
}

bool Field::isNull() const {
    return value().isNull();
}

QString Field::asString() const {
    return valueText(value(), kind());
}

void Field::setAsString(const QString &text) {
    switch (kind()) {
    case FieldKind::Text:
    case FieldKind::Memo: {
        const QByteArray utf8 = encodeUtf8Cut(text, size());
        // Null is tested on the encoded bytes, so text that the cut leaves empty is also stored as
        // no value.
        setValue(utf8.isEmpty() ? SqlValue::null() : SqlValue::fromText(utf8));
        return;
    }
    case FieldKind::Logical:
        if (text.isEmpty())
            clear();
        else if (text.compare(trueText, Qt::CaseInsensitive) == 0)
            setAsBoolean(true);
        else if (text.compare(falseText, Qt::CaseInsensitive) == 0)
            setAsBoolean(false);
        else
            throw cannotHold(text);
        return;
    case FieldKind::Integer:
    case FieldKind::AutoIncrement: {
        if (text.trimmed().isEmpty()) {
            clear();
            return;
        }
        bool ok = false;
        // The whole text must be an integer in the 64-bit range: " 12 " is accepted, "12.5" is
        // refused rather than rounded.
        const qint64 number = text.trimmed().toLongLong(&ok);
        if (!ok)
            throw cannotHold(text);
        setAsInteger(number);
        return;
    }
    case FieldKind::Float: {
        if (text.trimmed().isEmpty()) {
            clear();
            return;
        }
        bool ok = false;
        SqlValue number;
        number.type = SqlValue::Type::Float;
        number.real = text.trimmed().toDouble(&ok);
        if (!ok)
            throw cannotHold(text);
        setValue(number);
        return;
    }
    case FieldKind::Graphic:
        throw cannotHold(text);
    }
}

bool Field::asBoolean() const {
    // Goes through valueText so that values stored as integer, float or text give the same answer
    // as asString.
    return valueText(value(), FieldKind::Logical) == trueText;
}

void Field::setAsBoolean(bool value) {
    setValue(SqlValue::fromInteger(value ? 1 : 0));
}

qint64 Field::asInteger() const {
    const SqlValue &v = value();
    if (v.type == SqlValue::Type::Integer)
        return v.integer;
    // The fraction is dropped toward zero, so 2.9 gives 2 and -2.9 gives -2.
    if (v.type == SqlValue::Type::Float)
        return qint64(v.real);
    // Null reads as empty text, and text that is no integer fails to convert; both give 0.
    return asString().toLongLong();
}

void Field::setAsInteger(qint64 value) {
    setValue(SqlValue::fromInteger(value));
}

void Field::clear() {
    setValue(SqlValue::null());
}

QByteArray Field::asBytes() const {
    return value().bytes;
}

void Field::setAsBytes(const QByteArray &bytes) {
    if (bytes.isEmpty())
        clear();
    else
        setValue(kind() == FieldKind::Graphic ? SqlValue::fromBlob(bytes)
                                              : SqlValue::fromText(bytes));
}

QByteArray Field::bitmapFile() const {
    return unwrapBitmapFile(asBytes());
}

void Field::setBitmapFile(const QByteArray &bmpFile) {
    setAsBytes(wrapBitmapFile(bmpFile));
}

QImage Field::image() const {
    return decodeGraphic(asBytes());
}

void Field::setImage(const QImage &image) {
    setAsBytes(encodeGraphic(image));
}

void Field::setPicture(const QByteArray &stored, const QByteArray &thumbnail) {
    // The value is set first, then the thumbnail made from it is handed to the table under the
    // same column.
    setAsBytes(stored);
    if (kind() == FieldKind::Graphic)
        m_table->setThumbnailMade(m_index, thumbnail);
}

} // namespace florasta::engine
