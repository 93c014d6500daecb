#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace florasta::legacy {

// The values of a record's fields as the old files store them. Numbers are big-endian with the
// sign bit flipped, so that bytes sort as numbers do; all bytes zero means no value.

// A whole number field (short, long or auto-increment) of 2 or 4 bytes; nullopt for no value
// or another size.
std::optional<qint64> integerValue(QByteArrayView field);
// A logical field: 0x81 true, 0x80 false; nullopt for no value or a byte that means neither.
std::optional<bool> logicalValue(QByteArrayView field);
// An alpha field: its bytes up to the first NUL.
QByteArray alphaValue(QByteArrayView field);

// Text in one of the code pages the old tables declare: 1252, or the DOS pages 437, 850 and
// 865. nullopt for any other code page, or when this system has no converter for it.
std::optional<QString> decodeCodePage(QByteArrayView bytes, int codePage);
// Whether decodeCodePage knows `codePage`.
bool isKnownCodePage(int codePage);

} // namespace florasta::legacy
