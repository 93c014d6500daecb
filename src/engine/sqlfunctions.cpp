#include "sqlfunctions.h"

#include <QString>

#include <sqlite3.h>

namespace florasta::engine {

namespace {

enum class Fold { Upper, Lower };

void foldCase(sqlite3_context *context, int argc, sqlite3_value **argv) {
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int size = sqlite3_value_bytes(argv[0]);
    const QString value = QString::fromUtf8(text, size);
    const auto fold = *static_cast<const Fold *>(sqlite3_user_data(context));
    const QByteArray result = (fold == Fold::Upper ? value.toUpper() : value.toLower()).toUtf8();
    sqlite3_result_text(context, result.constData(), int(result.size()), SQLITE_TRANSIENT);
}

const Fold upperFold = Fold::Upper;
const Fold lowerFold = Fold::Lower;

} // namespace

void registerTextFunctions(sqlite3 *db) {
    sqlite3_create_function_v2(db, "upper", 1, SQLITE_UTF8, const_cast<Fold *>(&upperFold),
                               foldCase, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "lower", 1, SQLITE_UTF8, const_cast<Fold *>(&lowerFold),
                               foldCase, nullptr, nullptr, nullptr);
}

} // namespace florasta::engine
