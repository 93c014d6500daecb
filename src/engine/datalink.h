#pragma once

#include <QString>

namespace florasta::engine {

class Field;
class Table;

// The bond between a table and something that shows or edits its current record (a data-aware
// control). The table tells every link when it opens or closes, when its state changes, when
// another record becomes current and when a field's value changes; before it posts or leaves a
// record it asks each link to write the text it holds but has not yet written (updateData).
class DataLink {
public:
    DataLink() = default;
    virtual ~DataLink();
    DataLink(const DataLink &) = delete;
    DataLink &operator=(const DataLink &) = delete;

    void setTable(Table *table);
    Table *table() const { return m_table; }
    bool isActive() const;
    // Puts the table into edit state (a new record when it is empty) and says whether it is
    // now editing; what a control calls when the user starts typing.
    bool edit();

protected:
    friend class Table;
    virtual void activeChanged() {}
    virtual void stateChanged() {}
    // `field` is null when the whole record changed (a move, cancel, post, insert, refresh).
    virtual void recordChanged(Field *field) { (void)field; }
    virtual void updateData() {}

private:
    Table *m_table = nullptr;
};

// A link bound to one field by name; the field is looked up on every use, so the link
// survives the table closing and opening again.
class FieldDataLink : public DataLink {
public:
    void setFieldName(const QString &name) { m_fieldName = name; }
    const QString &fieldName() const { return m_fieldName; }
    // The bound field of the open table, or null.
    Field *field() const;

private:
    QString m_fieldName;
};

} // namespace florasta::engine
