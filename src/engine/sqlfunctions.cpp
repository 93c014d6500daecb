/*
 * Supplies the upper and lower functions that SQL statements call. registerTextFunctions binds
 * both names to foldCase and passes the direction as user data. foldCase takes the argument as
 * UTF-8 and offers it to foldAscii first; text with a byte above 0x7F comes back refused and is
 * folded through QString instead.
 */
#include "sqlfunctions.h"

#include <QString>

#include <sqlite3.h>

#include <cstring>

namespace florasta::engine {

namespace {

enum class Fold { Upper, Lower };

// Plain ASCII, by far the most common text, is folded byte by byte: no UTF-16 round trip.
// Returns false, having set no result, when the text holds anything beyond ASCII.
bool foldAscii(sqlite3_context *context, sqlite3_value *argument, const unsigned char *text,
               int size, Fold fold) {
    const unsigned char first = fold == Fold::Upper ? 'a' : 'A';
    int firstChange = -1;
    for (int i = 0; i < size; ++i) {
        const unsigned char c = text[i];
        if (c >= 0x80)
            return false;
        if (firstChange < 0 && c >= first && c <= first + 25)
            firstChange = i;
    }
    // Nothing needs folding, which includes empty text, so no buffer is allocated here.
    if (firstChange < 0) {
        if (sqlite3_value_type(argument) == SQLITE_TEXT)
            sqlite3_result_value(context, argument);
        else
            sqlite3_result_text(context, reinterpret_cast<const char *>(text), size,
                                SQLITE_TRANSIENT);
        return true;
    }
    auto *out = static_cast<char *>(sqlite3_malloc(size > 0 ? size : 1));
    if (!out) {
        sqlite3_result_error_nomem(context);
        return true;
    }
    // The bytes before firstChange are known to stay as they are. From there on, flipping bit 0x20
    // switches the case of an ASCII letter: 'a' is 0x61 and becomes 0x41, 'A'.
    std::memcpy(out, text, size_t(firstChange));
    for (int i = firstChange; i < size; ++i) {
        const unsigned char c = text[i];
        out[i] = char(c >= first && c <= first + 25 ? c ^ 0x20 : c);
    }
    // SQLite takes over the buffer and releases it with sqlite3_free, so it must not be freed
    // here.
    sqlite3_result_text(context, out, size, sqlite3_free);
    return true;
}

void foldCase(sqlite3_context *context, int argc, sqlite3_value **argv) {
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto fold = *static_cast<const Fold *>(sqlite3_user_data(context));
    // The text is fetched before its size: sqlite3_value_text may convert the value to UTF-8, and
    // the byte count has to be that of the converted text.
    const auto *text = sqlite3_value_text(argv[0]);
    const int size = sqlite3_value_bytes(argv[0]);
    if (!text) {
        sqlite3_result_error_nomem(context);
        return;
    }
    if (foldAscii(context, argv[0], text, size, fold))
        return;
    const QString value = QString::fromUtf8(reinterpret_cast<const char *>(text), size);
    const QByteArray result = (fold == Fold::Upper ? value.toUpper() : value.toLower()).toUtf8();
    sqlite3_result_text(context, result.constData(), int(result.size()), SQLITE_TRANSIENT);
}

// SQLite keeps the addresses of these two for as long as the functions are registered, so they
// need static lifetime.
const Fold upperFold = Fold::Upper;
const Fold lowerFold = Fold::Lower;

} // namespace

void registerTextFunctions(sqlite3 *db, Determinism determinism) {
    const int flags =
        SQLITE_UTF8 |
        (determinism == Determinism::Deterministic ? SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS : 0);
    sqlite3_create_function_v2(db, "upper", 1, flags, const_cast<Fold *>(&upperFold), foldCase,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "lower", 1, flags, const_cast<Fold *>(&lowerFold), foldCase,
                               nullptr, nullptr, nullptr);
}

} // namespace florasta::engine
