#pragma once

#include "addedtexts.h"

#include <QString>

namespace florasta::lang {

// Whether a language says `n` things in the singular ("1 plant", and in French "0 plante").
// `languageName` is the language's own name, row 0 of its table.
bool takesSingular(qint64 n, const QString &languageName);

// The text of a count of `n` in the language in force: row `one` where the language uses the
// singular for n, row `many` elsewhere; the caller fills in the number and the rest.
QString countText(qint64 n, Added one, Added many);

} // namespace florasta::lang
