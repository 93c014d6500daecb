/*
 * Keeps one language table for the whole program, the built-in one until putInForce copies another
 * over it; callers of inForce must hold the mutex.
 */
#include "addedtexts.h"

#include "languagetable.h"

#include <QMutex>

namespace florasta::lang {

namespace {

QMutex mutex;

LanguageTable &inForce() {
    static LanguageTable table = LanguageTable::builtin();
    return table;
}

} // namespace

QString text(Added row) {
    const QMutexLocker lock(&mutex);
    return inForce().row(int(row));
}

void putInForce(const LanguageTable &table) {
    const QMutexLocker lock(&mutex);
    inForce() = table;
}

} // namespace florasta::lang
