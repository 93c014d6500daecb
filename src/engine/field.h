#pragma once

#include "engineerror.h"
#include "sqlvalue.h"
#include "tableschema.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace florasta::engine {

class Table;

// A stored value as text, decoded as a field of `kind` reads it: text bytes that are not
// well-formed UTF-8 read as empty, logical values as "True"/"False", pictures as empty.
QString valueText(const SqlValue &value, FieldKind kind);

// One column of the table's current record. Reading works in every state of an open table;
// writing needs the edit or insert state and marks the record modified.
class Field {
public:
    const QString &name() const { return m_column.name; }
    FieldKind kind() const { return m_column.kind; }
    // Declared size in bytes of a text field; 0 for the other kinds.
    int size() const { return m_column.size; }
    bool isReadOnly() const { return m_column.kind == FieldKind::AutoIncrement; }
    Table *table() const { return m_table; }

    bool isNull() const;
    // Text: the stored UTF-8 decoded, empty when not well-formed. Memo: the text. Logical:
    // "True", "False" or "" for no value. Numbers in decimal. Graphic: empty.
    QString asString() const;
    // Text: UTF-8 cut to the declared size at a character boundary; empty text stores "no
    // value". Logical: "True"/"False" in any letter case, "" for no value. Numbers: decimal
    // text. Raises EngineError for text a logical or number field cannot hold.
    void setAsString(const QString &text);

    bool asBoolean() const; // false for no value
    void setAsBoolean(bool value);
    qint64 asInteger() const;
    void setAsInteger(qint64 value);
    void clear(); // stores "no value"

    // The stored bytes as they are (a graphic value is read from the file on first call).
    QByteArray asBytes() const;
    void setAsBytes(const QByteArray &bytes);

    // Graphic fields: the bitmap file inside an old stored value, and the picture (setImage
    // stores it as PNG).
    QByteArray bitmapFile() const;
    void setBitmapFile(const QByteArray &bmpFile);
    QImage image() const;
    void setImage(const QImage &image);
    // A stored picture value and the thumbnail made from it (see makeThumbnail), which the post
    // then stores beside it without decoding the picture again.
    void setPicture(const QByteArray &stored, const QByteArray &thumbnail);

    const SqlValue &value() const;
    void setValue(const SqlValue &value);

private:
    friend class Table;
    Field(Table *table, int column, ColumnInfo info)
        : m_table(table)
        , m_column(std::move(info))
        , m_index(column) {}
    EngineError cannotHold(const QString &text) const;

    Table *m_table;
    ColumnInfo m_column;
    int m_index; // column number in the table
};

} // namespace florasta::engine
