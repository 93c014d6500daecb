/*
 * Quotes a field just when its content calls for it; bytes above ASCII pass through unchanged.
 */
#include "csvwriter.h"

namespace florasta::tools {

void appendCsvField(QByteArray &out, QByteArrayView utf8) {
    bool quote = false;
    for (const char c : utf8) {
        if (c == ',' || c == '"' || c == '\n' || c == '\r') {
            quote = true;
            break;
        }
    }
    if (!quote) {
        out.append(utf8);
        return;
    }
    out.append('"');
    qsizetype start = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        // Copies up to and including the quote, then adds its double: a"b goes out as "a""b".
        if (utf8[i] == '"') {
            out.append(utf8.sliced(start, i + 1 - start));
            out.append('"');
            start = i + 1;
        }
    }
    out.append(utf8.sliced(start));
    out.append('"');
}

} // namespace florasta::tools
