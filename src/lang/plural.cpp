#include "plural.h"

namespace florasta::lang {

namespace {

// Languages that count zero as one thing, known by their own names. The other shipped languages
// (and any language file a user writes) use the singular for one alone.
bool zeroIsSingular(const QString &languageName) {
    return languageName.trimmed().compare(QStringLiteral("Français"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool takesSingular(qint64 n, const QString &languageName) {
    return n == 1 || n == -1 || (n == 0 && zeroIsSingular(languageName));
}

QString countText(qint64 n, Added one, Added many) {
    return text(takesSingular(n, text(Added(0))) ? one : many);
}

} // namespace florasta::lang
