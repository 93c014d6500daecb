#include "textcodec.h"

namespace florasta::engine {

namespace {

bool isContinuation(uchar byte) {
    return (byte & 0xC0) == 0x80;
}

} // namespace

bool isWellFormedUtf8(const QByteArray &bytes) {
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const uchar lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        uchar low = 0x80;  // allowed range of the second byte, which rules out overlong forms,
        uchar high = 0xBF; // surrogates and code points past U+10FFFF
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (i + length > n || p[i + 1] < low || p[i + 1] > high)
            return false;
        for (int k = 2; k < length; ++k) {
            if (!isContinuation(p[i + k]))
                return false;
        }
        i += length;
    }
    return true;
}

QByteArray encodeUtf8Cut(const QString &text, int maxBytes) {
    QByteArray utf8 = text.toUtf8();
    if (maxBytes <= 0 || utf8.size() <= maxBytes)
        return utf8;
    qsizetype cut = maxBytes;
    // Byte `cut` is the first one dropped; back off while it continues the character before it.
    while (cut > 0 && isContinuation(uchar(utf8.at(cut))))
        --cut;
    utf8.truncate(cut);
    return utf8;
}

QString decodeUtf8Strict(const QByteArray &bytes) {
    if (!isWellFormedUtf8(bytes))
        return QString();
    return QString::fromUtf8(bytes);
}

} // namespace florasta::engine
