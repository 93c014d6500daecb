/*
 * Checks a settings store that keeps its values as text in a registry file inside a temporary
 * directory: the defaults for absent values, the reading of numbers, the key under which values
 * land, and the behaviour when the file cannot be parsed. Each test opens its own store on the one
 * shared directory, so the file must be removed between tests. The key test reads the values back
 * through a separate Registry object and so does not rely on what the store itself holds.
 */
#include "platform/registry.h"
#include "platform/settingsstore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace florasta::platform;

class TstSettingsStore : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and each data row. Without it, a Country written by one row
    // would still be there for the next. When there is no file yet, remove() just returns false.
    void init() { QFile::remove(m_dir.filePath(QStringLiteral("HKEY_LOCAL_MACHINE.reg"))); }

    void absentValuesGiveDefaults() {
        SettingsStore store(m_dir.path());
        QVERIFY(store.open());
        QCOMPARE(store.readText(QStringLiteral("LangFile"), QStringLiteral("Error")),
                 QStringLiteral("Error"));
        QCOMPARE(store.readNumber(QStringLiteral("Country"), 0), 0);
    }

    void numbersAreReadFromText_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        QTest::addRow("plain") << QStringLiteral("45") << 45;
        // Read as decimal; taken as octal, 044 would give 36.
        QTest::addRow("leading zero") << QStringLiteral("044") << 44;
        QTest::addRow("negative") << QStringLiteral("-3") << -3;
        QTest::addRow("spaces around") << QStringLiteral(" 45 ") << 45;
        QTest::addRow("zero") << QStringLiteral("0") << 0;
        // From here on the -1 is the default handed to readNumber, not a parsed value: 45a is
        // refused as a whole rather than cut to 45, and 99999999999 is beyond the 2147483647 of a
        // 32-bit int.
        QTest::addRow("letters") << QStringLiteral("DK") << -1;
        QTest::addRow("trailing letters") << QStringLiteral("45a") << -1;
        QTest::addRow("empty") << QString() << -1;
        QTest::addRow("too large") << QStringLiteral("99999999999") << -1;
    }
    void numbersAreReadFromText() {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        SettingsStore store(m_dir.path());
        QVERIFY(store.open());
        store.writeText(QStringLiteral("Country"), stored);
        QCOMPARE(store.readNumber(QStringLiteral("Country"), -1), expected);
    }

    void valuesLandUnderTheSettingsKey() {
        SettingsStore store(m_dir.path());
        QVERIFY(store.open());
        store.writeNumber(QStringLiteral("Country"), 45);
        store.writeText(QStringLiteral("Picpath"), QStringLiteral("/home/bee/pictures/"));
        store.close();

        Registry reg(RootKey::LocalMachine, m_dir.path());
        QVERIFY(reg.openKey(QStringLiteral("SOFTWARE\\Torvik Vardel\\Florasta\\2.0\\Init"), false));
        // Written with writeNumber, yet read back as a string: numbers and texts share one stored
        // form.
        QCOMPARE(reg.readString(QStringLiteral("Country")), QStringLiteral("45"));
        QCOMPARE(reg.readString(QStringLiteral("Picpath")), QStringLiteral("/home/bee/pictures/"));
    }

    void anUnusableRegistryGivesDefaultsAndRefusesWrites() {
        QFile f(m_dir.filePath(QStringLiteral("HKEY_LOCAL_MACHINE.reg")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not a registry file");
        f.close();

        SettingsStore store(m_dir.path());
        // Reads on a store that failed to open still give the default, but a write throws, so a
        // value that cannot be kept is not lost in silence.
        QVERIFY(!store.open());
        QVERIFY(store.lastError().contains(QStringLiteral("REGEDIT4")));
        QCOMPARE(store.readText(QStringLiteral("PlantField"), QStringLiteral("Plant")),
                 QStringLiteral("Plant"));
        QVERIFY_THROWS_EXCEPTION(
            RegistryError, store.writeText(QStringLiteral("PlantField"), QStringLiteral("x")));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TstSettingsStore)
#include "tst_settingsstore.moc"
