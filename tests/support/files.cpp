/*
 * Reads and writes whole files for tests, reporting failure through a marker value or a failed
 * check.
 */
#include "files.h"

#include <QFile>
#include <QtTest>

namespace florasta::support {

QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path + u' ' + file.errorString()));
    // A write that stores fewer bytes than given fails too.
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace florasta::support
