#pragma once

#include <QChar>
#include <QSet>
#include <QString>
#include <QStringList>

class QMenuBar;

namespace florasta::platform {

// The access key a caption carries ("E&xit" -> 'X'), upper-cased as the keyboard's shortcut
// compares it; null when it carries none. "&&" is a literal ampersand, not a key.
QChar accessKey(const QString &caption);

// The captions of one menu bar or one menu with an access key each, none the same: a caption
// that carries one keeps it; the others take the first free letter or digit that starts a word,
// else any free one, letter case ignored, in the order given. A caption with nothing free, or
// nothing to take, is left as it was. `taken` holds keys the window uses elsewhere.
QStringList withAccessKeys(const QStringList &captions, const QSet<QChar> &taken = {});

// Keeps `bar`'s titles and the items of each of its menus keyed as withAccessKeys does, now and
// whenever a caption changes (a language put in force sets the texts again, and the keys are
// chosen again for the new texts). The bar's titles keep clear of the keys that buttons and
// labels of its window carry. F10 opens the first menu. The caption as it was given stays in the
// action's property "givenText".
void keepAccessKeys(QMenuBar *bar);

} // namespace florasta::platform
