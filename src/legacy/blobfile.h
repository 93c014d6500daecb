#pragma once

#include "paradoxtable.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace florasta::legacy {

// What a memo or graphic field holds in the record: the first bytes of the value (the leader),
// then where the whole value lies in the blob file, its length and modification number.
struct BlobPointer {
    QByteArrayView leader;
    quint32 offset = 0; // file position of the block, and the value's slot in its lowest byte
    quint32 length = 0;
    // Raises LegacyError when the field is too small to hold a pointer.
    static BlobPointer of(QByteArrayView field);
};

// The blob file (.mb) beside a table: the values of memo and graphic fields that do not fit
// their record. Blocks of 4 KB: a value of its own (type 2) or up to 64 small values
// suballocated in 16-byte steps (type 3). Each pointer, length and slot is checked against
// the block and the file's size before a byte is read. Opened read-only.
class BlobFile {
public:
    // No blob file: every value must then lie in its leader. Raises LegacyError when the file
    // exists but cannot be opened.
    explicit BlobFile(const QString &path);

    bool exists() const { return m_file.isOpen(); }

    // The value a field points at. Raises LegacyError naming the damage.
    QByteArray read(const BlobPointer &pointer);

private:
    QByteArray readAt(qint64 at, qint64 length);
    QByteArray readOwnBlock(qint64 block, quint32 length);
    QByteArray readSlot(qint64 block, int slot, quint32 length);
    LegacyError damaged(const QString &what) const;

    QFile m_file;
    qint64 m_size = 0;
};

} // namespace florasta::legacy
