#pragma once

#include <QByteArray>
#include <QString>

namespace florasta::engine {

// Text columns hold UTF-8 bytes, at most their declared size.

// True when `bytes` is well-formed UTF-8: no stray continuation byte, no truncated sequence, no
// overlong form, no surrogate, nothing above U+10FFFF.
bool isWellFormedUtf8(const QByteArray &bytes);

// The UTF-8 form of `text`, shortened to at most `maxBytes` bytes without cutting a character in
// two. `maxBytes` <= 0 means no limit.
QByteArray encodeUtf8Cut(const QString &text, int maxBytes);

// The text of stored bytes; bytes that are not well-formed UTF-8 read as empty text.
QString decodeUtf8Strict(const QByteArray &bytes);

} // namespace florasta::engine
