/*
 * Cuts a path in two right after its last separator, so the directory part and the file name part
 * joined give the whole path again.
 */
#include "pathparts.h"

namespace florasta::regedit {

namespace {

qsizetype lastSeparator(const QString &path) {
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (c == u'/' || c == u'\\' || c == u':')
            return i;
    }
    // With -1 both callers cut at 0: an empty directory part, the whole text as the name.
    return -1;
}

} // namespace

QString directoryPart(const QString &path) {
    return path.left(lastSeparator(path) + 1);
}

QString fileNamePart(const QString &path) {
    return path.mid(lastSeparator(path) + 1);
}

} // namespace florasta::regedit
