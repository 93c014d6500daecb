/*
 * Decodes the raw bytes of single record fields into numbers, truth values and text. Numbers and
 * logicals that are blank or malformed come back as nullopt, not as errors. Text takes two steps,
 * cutting at the first NUL and then decoding by code page; the importer calls isKnownCodePage
 * beforehand to settle which page to use.
 */
#include "fieldvalues.h"

#include "platform/ansitext.h"

#include <QStringDecoder>

namespace florasta::legacy {

std::optional<qint64> integerValue(QByteArrayView field) {
    if (field.size() != 2 && field.size() != 4)
        return std::nullopt;
    quint32 raw = 0;
    bool any = false;
    for (char byte : field) {
        raw = raw << 8 | quint8(byte);
        any = any || byte != 0;
    }
    // Tested on the stored bytes: 80 00 is the number 0, while 00 00 is no value and would
    // otherwise come out as -32768.
    if (!any)
        return std::nullopt;
    const int bits = int(field.size()) * 8;
    const quint32 sign = quint32(1) << (bits - 1);
    // Flipping the sign bit back turns 80 05 into 5, and 7F FF into 0xFFFF, whose set sign bit
    // then gives 65535 - 65536 = -1.
    raw ^= sign;
    // What is left is two's complement in `bits` bits.
    return (raw & sign) ? qint64(raw) - (qint64(1) << bits) : qint64(raw);
}

std::optional<bool> logicalValue(QByteArrayView field) {
    if (field.size() != 1)
        return std::nullopt;
    switch (quint8(field[0])) {
    case 0x81:
        return true;
    case 0x80:
        return false;
    default:
        return std::nullopt;
    }
}

QByteArray alphaValue(QByteArrayView field) {
    const qsizetype end = field.indexOf('\0');
    return (end < 0 ? field : field.first(end)).toByteArray();
}

namespace {

const char *converterName(int codePage) {
    switch (codePage) {
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 865:
        return "IBM865";
    default:
        return nullptr;
    }
}

} // namespace

bool isKnownCodePage(int codePage) {
    if (codePage == 1252)
        return true;
    const char *name = converterName(codePage);
    return name && QStringDecoder(name).isValid();
}

std::optional<QString> decodeCodePage(QByteArrayView bytes, int codePage) {
    if (codePage == 1252)
        return platform::decodeAnsi(bytes);
    const char *name = converterName(codePage);
    if (!name)
        return std::nullopt;
    QStringDecoder decoder(name);
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    // Asked after decoding, since the error state belongs to the bytes just decoded; a text with
    // any error is dropped whole.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace florasta::legacy
