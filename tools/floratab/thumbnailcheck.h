#pragma once

#include "atlasdb.h"

#include <QByteArray>

namespace florasta::engine {
class Connection;
}

namespace florasta::tools {

// Adds to `result` every thumbnail that does not match its picture: one made from other bytes,
// one whose picture is gone, one that does not decode to the picture's fitted size. Pictures
// without a thumbnail yet are only noted: the program makes them when they are shown.
void checkThumbnails(engine::Connection &db, CheckResult &result);

// The pollen table's picture columns by name.
QStringList pictureColumns();

// What is wrong with one thumbnail (`jpeg`, `fingerprint`) of the picture `stored` (empty when
// the record holds none), in words; empty when it matches.
QString thumbnailProblem(const QByteArray &jpeg, const QByteArray &fingerprint,
                         const QByteArray &stored);

// Makes every picture's thumbnail afresh in one transaction; returns how many pictures have one.
int rebuildThumbnails(const QString &path);

} // namespace florasta::tools
