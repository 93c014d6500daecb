#pragma once

#include <QByteArrayView>

namespace florasta::legacy {

// Little-endian numbers of the files' own structures (headers, block links, blob pointers).
// The caller has checked that the bytes are there.
inline quint32 le16(QByteArrayView bytes, qsizetype at) {
    return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8;
}
inline quint32 le32(QByteArrayView bytes, qsizetype at) {
    return le16(bytes, at) | le16(bytes, at + 2) << 16;
}

} // namespace florasta::legacy
