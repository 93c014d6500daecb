#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace florasta::testing {

// Old table files written as the old desktop program left them, for the import's tests and
// benchmark. pxlib writes them (each value put with its own call: its whole-record writer
// leaves graphic fields empty); what it cannot write (another code page, damage) is patched
// into the bytes afterwards.

struct ParadoxColumn {
    QByteArray name;
    quint8 type;
    int size; // bytes in the record; a memo or graphic field: leader + 10
};

// The pollen table's 24 fields as the old program declared them, in its order.
QList<ParadoxColumn> oldPollenFields();
// `fields` without the one named `name`.
QList<ParadoxColumn> without(QList<ParadoxColumn> fields, const QByteArray &name);
// The field's position in `fields`.
int fieldIndex(const QList<ParadoxColumn> &fields, const QByteArray &name);

// One value per field: QByteArray for alpha, memo and graphic fields (the stored bytes), bool
// for logical ones, an integer for numbers; a null QVariant stores no value.
using ParadoxRow = QList<QVariant>;
// An empty row for `fields`.
ParadoxRow emptyRow(const QList<ParadoxColumn> &fields);

// Writes the table file `dbPath` and, beside it, the blob file with the same name and ".mb".
// Fails the calling test (QFAIL-style, through the return value) when pxlib refuses.
bool writeParadoxTable(const QString &dbPath, const QList<ParadoxColumn> &fields,
                       const QList<ParadoxRow> &rows);

// Declares another code page in the header of a written table.
void setCodePage(const QString &dbPath, int codePage);
// The file position of field `field` of the first record (in a table of one data block).
qint64 firstRecordFieldAt(const QString &dbPath, const QList<ParadoxColumn> &fields, int field);
// Overwrites bytes of a file.
void patchFile(const QString &path, qint64 at, const QByteArray &bytes);

} // namespace florasta::testing
