#pragma once

#include "error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace florasta::platform {

class TextFileError : public Error {
public:
    using Error::Error;
};

// Windows-1252, the single-byte code page of the files the program shares with its users
// (language, criteria and query files). Every one of the 256 bytes decodes to one character and
// encodes back to the same byte.
QString decodeAnsi(QByteArrayView bytes);
// Returns false, leaving `out` unspecified, when `text` holds a character the code page lacks.
bool encodeAnsi(const QString &text, QByteArray &out);
bool isAnsiRepresentable(const QString &text);

// Splits at CR, LF or CR LF (one break each); a final line end adds no empty line; a NUL byte
// ends the text.
QStringList splitAnsiLines(const QByteArray &bytes);

// Raise TextFileError with the path and the reason.
QStringList readAnsiLines(const QString &path);
// Writes every line followed by CR LF and replaces the file atomically. A character that
// Windows-1252 cannot hold is refused before anything is written.
void writeAnsiLines(const QString &path, const QStringList &lines);

} // namespace florasta::platform
