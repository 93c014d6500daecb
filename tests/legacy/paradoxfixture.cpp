/*
 * Builds Paradox table files for the import tests through pxlib, and changes single bytes of
 * finished ones. A test takes a field list, fills rows made by emptyRow() and hands both to
 * writeParadoxTable(), which lays each record out in a buffer and stores it with its blobs. Field
 * positions come from adding up the field sizes, both when writing and in firstRecordFieldAt(), so
 * the same list must be used for both. The patching functions work only on a table already written
 * and closed.
 */
#include "paradoxfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

#include <cstdlib>
#include <cstring>

namespace florasta::testing {

QList<ParadoxColumn> oldPollenFields() {
    return {
        {"Lbr", pxfAutoInc, 4},         {"plant", pxfAlpha, 30},
        {"Botname", pxfAlpha, 50},      {"Finname", pxfAlpha, 40},
        {"Psize", pxfAlpha, 60},        {"Pollenplant", pxfLogical, 1},
        {"Nectarplant", pxfLogical, 1}, {"NoPollenNectar", pxfLogical, 1},
        {"shape", pxfAlpha, 60},        {"apertures", pxfAlpha, 60},
        {"type", pxfAlpha, 60},         {"surface", pxfAlpha, 60},
        {"exine", pxfAlpha, 60},        {"structure", pxfAlpha, 60},
        {"Pictref", pxfAlpha, 10},      {"colour", pxfAlpha, 60},
        {"comments", pxfMemoBLOb, 110}, {"PlantPic", pxfGraphic, 11},
        {"FlowerPic", pxfGraphic, 11},  {"PollenPic", pxfGraphic, 11},
        {"Pollendraw", pxfGraphic, 11}, {"Ppict", pxfAlpha, 10},
        {"FPict", pxfAlpha, 10},        {"Dpict", pxfAlpha, 10},
    };
}

QList<ParadoxColumn> without(QList<ParadoxColumn> fields, const QByteArray &name) {
    // The name has to be in the list: fieldIndex() gives -1 for an unknown one, and removeAt()
    // needs a valid index. The list was passed by value, so the caller's stays whole.
    fields.removeAt(fieldIndex(fields, name));
    return fields;
}

int fieldIndex(const QList<ParadoxColumn> &fields, const QByteArray &name) {
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].name == name)
            return i;
    }
    return -1;
}

ParadoxRow emptyRow(const QList<ParadoxColumn> &fields) {
    return ParadoxRow(fields.size());
}

namespace {

void putValue(pxdoc_t *px, char *at, const ParadoxColumn &field, const QVariant &value) {
    if (value.isNull())
        return; // all zero bytes: no value
    switch (field.type) {
    case pxfAlpha: {
        QByteArray bytes = value.toByteArray();
        PX_put_data_alpha(px, at, field.size, bytes.data());
        break;
    }
    case pxfLogical:
        // False is stored as a value too; only a null QVariant leaves the field without one.
        PX_put_data_byte(px, at, 1, value.toBool() ? 1 : 0);
        break;
    case pxfShort:
        PX_put_data_short(px, at, 2, short(value.toInt()));
        break;
    case pxfAutoInc:
    case pxfLong:
        PX_put_data_long(px, at, 4, value.toInt());
        break;
    default: { // memo and graphic
        QByteArray bytes = value.toByteArray();
        // The field size tells pxlib how much of the blob fits in the record itself: a memo field
        // of 110 bytes has a leader of 100.
        PX_put_data_blob(px, at, field.size, bytes.data(), int(bytes.size()));
        break;
    }
    }
}

} // namespace

bool writeParadoxTable(const QString &dbPath, const QList<ParadoxColumn> &fields,
                       const QList<ParadoxRow> &rows) {
    // Files left by an earlier call are removed first, so that no old blobs remain beside the new
    // table. For "old/FLORATAB.DB" the blob file is "old/FLORATAB.mb".
    QFile::remove(dbPath);
    const QFileInfo info(dbPath);
    const QString mbPath = info.dir().filePath(info.completeBaseName() + QStringLiteral(".mb"));
    QFile::remove(mbPath);
    pxdoc_t *px = PX_new();
    // pxlib keeps the field list and frees it with the document.
    auto *list = static_cast<pxfield_t *>(std::calloc(fields.size(), sizeof(pxfield_t)));
    for (int i = 0; i < fields.size(); ++i) {
        // The names are copied with strdup() because pxlib frees them along with the list; they
        // may not point into the QByteArrays.
        list[i].px_fname = strdup(fields[i].name.constData());
        list[i].px_ftype = char(fields[i].type);
        list[i].px_flen = fields[i].size;
    }
    if (PX_create_file(px, list, int(fields.size()), QFile::encodeName(dbPath).constData(),
                       pxfFileTypNonIndexDB) < 0)
        return false;
    PX_set_parameter(px, "tablename", "Floratab");
    // The blob file must be set before the first record, since putValue() already writes memos and
    // pictures into it.
    if (PX_set_blob_file(px, QFile::encodeName(mbPath).constData()) < 0)
        return false;
    const int recordSize = PX_get_recordsize(px);
    QByteArray record(recordSize, '\0');
    for (const ParadoxRow &row : rows) {
        // The buffer is shared by all rows. Without clearing it, a null value would show what the
        // row before had stored there.
        record.fill('\0');
        int offset = 0;
        for (int i = 0; i < fields.size(); ++i) {
            // value() gives a null QVariant past the end of a short row. The offset grows by the
            // declared sizes: Lbr at 0, plant at 4, Botname at 34.
            putValue(px, record.data() + offset, fields[i], row.value(i));
            offset += fields[i].size;
        }
        if (PX_put_record(px, record.data()) < 0)
            return false;
    }
    PX_close(px);
    PX_delete(px);
    return true;
}

void patchFile(const QString &path, qint64 at, const QByteArray &bytes) {
    QFile file(path);
    // ReadWrite keeps the existing content, which WriteOnly would truncate.
    if (!file.open(QIODevice::ReadWrite) || !file.seek(at) || file.write(bytes) != bytes.size())
        qFatal("cannot patch %s", qPrintable(path));
}

void setCodePage(const QString &dbPath, int codePage) {
    // Low byte first: 1252 is 0x04E4 and is written as E4 04.
    const char bytes[] = {char(codePage & 0xFF), char(codePage >> 8)};
    patchFile(dbPath, 0x6A, QByteArray(bytes, 2));
}

qint64 firstRecordFieldAt(const QString &dbPath, const QList<ParadoxColumn> &fields, int field) {
    QFile file(dbPath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(dbPath));
    const QByteArray head = file.read(4);
    // Bytes 2 and 3 hold the header size, low byte first: 00 08 means 2048. The casts to quint8
    // keep a byte above 0x7F from turning negative.
    const qint64 headerSize = quint8(head[2]) | quint8(head[3]) << 8;
    qint64 at = headerSize + 6; // the block's own header
    for (int i = 0; i < field; ++i)
        at += fields[i].size;
    return at;
}

} // namespace florasta::testing
