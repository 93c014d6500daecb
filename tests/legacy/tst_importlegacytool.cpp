/*
 * Runs the floratab program as a separate process and checks its output and exit codes for the
 * legacy import. initTestCase() writes one old table of three records, which the tests share. The
 * tests build on each other in their order: the first row of runs() creates the atlas in "new",
 * the second row needs it to be there already, and importedAtlasChecksWhole() checks it
 * afterwards.
 */
#include "paradoxfixture.h"
#include "support/files.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace florasta::testing;

namespace {

struct Run {
    // Stays -1 for a program that crashed, so a crash cannot pass for one of the expected exit
    // codes.
    int code = -1;
    QString out;
    QString err;
};

Run floratab(const QStringList &args) {
    QProcess process;
    process.start(QStringLiteral(FLORATAB_EXE), args);
    // Waits up to a minute. A program that still runs then ends the whole test, as its output
    // would be incomplete.
    if (!process.waitForFinished(60000))
        qFatal("floratab did not finish");
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

// floratab import-legacy as users run it: what it says, and its exit code.
class TstImportLegacyTool : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        // As the old program left it on Windows: upper-case names.
        QVERIFY(QDir().mkpath(dir.filePath("old")));
        // Leaving out Dpict brings about the first note that the "imported" row expects.
        const QList<ParadoxColumn> fields = without(oldPollenFields(), "Dpict");
        QList<ParadoxRow> rows;
        for (int i = 1; i <= 3; ++i) {
            ParadoxRow row = emptyRow(fields);
            row[fieldIndex(fields, "Lbr")] = i;
            // The literal is split after \xE6 because "d" and "e" are hexadecimal digits too and
            // would be read as part of the escape. The lone byte E6 is not valid UTF-8, which
            // leads to the note on record 2.
            row[fieldIndex(fields, "plant")] = i == 2 ? QByteArray("Hv\xE6"
                                                                   "de") // Windows-1252
                                                      : QByteArray("Lime");
            rows << row;
        }
        QVERIFY(writeParadoxTable(dir.filePath("old/FLORATAB.DB"), fields, rows));
    }

    void runs_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QString old = dir.filePath("old");
        QTest::addRow("imported")
            << QStringList{"import-legacy", old, dir.filePath("new")} << 0
            << QStringLiteral("Imported 3 records and 0 pictures from %1 into %2\n")
                   .arg(dir.filePath("old/FLORATAB.DB"), dir.filePath("new/Floratab.db"))
            << QStringLiteral("floratab: note: the old table has no field \"Dpict\"; it is left "
                              "empty\nfloratab: note: record 2, plant: not UTF-8; read in code "
                              "page 1252 as \"Hvæde\"\n");
        // The same arguments as in the row before. This one passes only after that import has
        // succeeded, so the two must keep their order.
        QTest::addRow("the atlas is there now")
            << QStringList{"import-legacy", old, dir.filePath("new")} << 3 << QString()
            << QStringLiteral("floratab: %1: an atlas is there already; it is left as it is. "
                              "Choose another folder for the imported atlas\n")
                   .arg(dir.filePath("new/Floratab.db"));
        // The old table lies in the subfolder "old", so the temporary directory itself holds none.
        QTest::addRow("no old atlas")
            << QStringList{"import-legacy", dir.path(), dir.filePath("x")} << 3 << QString()
            << QStringLiteral("floratab: %1: no Floratab.db there\n").arg(dir.path());
        QTest::addRow("one argument") << QStringList{"import-legacy", old} << 2 << QString()
                                      << QStringLiteral("floratab: import-legacy takes the old "
                                                        "atlas's folder and a directory\n");
    }
    void runs() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Run run = floratab(args);
        QCOMPARE(run.out, out);
        // For wrong usage only the beginning is compared, as more text may follow the message.
        // Other runs must match to the last character.
        if (code == 2)
            QVERIFY2(run.err.startsWith(err), qPrintable(run.err));
        else
            QCOMPARE(run.err, err);
        QCOMPARE(run.code, code);
    }

    // Built without a journal, in pages larger than a new atlas's, and synced once: the
    // checker still finds the imported atlas whole.
    void importedAtlasChecksWhole() {
        const Run run = floratab({"check", dir.filePath("new")});
        QVERIFY2(run.code == 0, qPrintable(run.out + run.err));
    }

    void damagedTableNamesTheDamage() {
        const QString damaged = dir.filePath("damaged/Floratab.db");
        QVERIFY(QDir().mkpath(dir.filePath("damaged")));
        // Works on a copy, so the shared table stays whole for the other tests. Here the tool gets
        // the path of the table itself, not that of its folder.
        QVERIFY(QFile::copy(dir.filePath("old/FLORATAB.DB"), damaged));
        // 3000 bytes keep the header but not the whole first block, so the error can name block 1.
        QVERIFY(QFile::resize(damaged, 3000));
        const Run run = floratab({"import-legacy", damaged, dir.filePath("fromdamaged")});
        QCOMPARE(run.code, 3);
        QVERIFY2(run.err.contains("the file is cut short in block 1"), qPrintable(run.err));
        QVERIFY(!QFile::exists(dir.filePath("fromdamaged/Floratab.db")));
    }

private:
    QTemporaryDir dir;
};

QTEST_GUILESS_MAIN(TstImportLegacyTool)
#include "tst_importlegacytool.moc"
