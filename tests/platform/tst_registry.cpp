/*
 * Checks a registry that is kept as a REGEDIT4 text file. Most tests write through one Registry
 * and read through a second one, so that the values must have passed through the file; others
 * start from a file written by hand. They share the directory m_dir, and init() removes the file
 * left by the test before. The program also serves as its own helper: twoProcessesLoseNothing()
 * starts it twice with WriterVariable set, and main() then runs a writer in place of the tests.
 */
#include "platform/registry.h"
#include "support/files.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace florasta::platform;
using florasta::support::fileBytes;
using florasta::support::writeFile;

namespace {

// The value of this variable is the prefix of the names a writer uses, so that two writers never
// write the same name.
constexpr auto WriterVariable = "TST_REGISTRY_WRITER";
constexpr int WritesPerWriter = 40;

// Child mode: writes its own values one by one into the shared key, each write a full
// read-modify-replace of the file.
int runWriter(const QString &prefix) {
    // No directory is passed here: the parent test names its own in FLORASTA_REGISTRY_DIR.
    Registry reg(RootKey::LocalMachine);
    if (!reg.openKey(QStringLiteral("SOFTWARE\\Shared"), true))
        return 1;
    for (int i = 0; i < WritesPerWriter; ++i)
        reg.writeString(prefix + QString::number(i), QStringLiteral("v%1").arg(i));
    return 0;
}

} // namespace

class TstRegistry : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so no row sees values
    // written by an earlier one.
    void init() {
        QVERIFY(m_dir.isValid());
        QFile::remove(m_dir.filePath(QStringLiteral("HKEY_LOCAL_MACHINE.reg")));
    }

    void stringsRoundTrip_data() {
        QTest::addColumn<QString>("value");
        QTest::addRow("plain") << QStringLiteral("C:\\BDE\\idapi32.cfg");
        QTest::addRow("quotes") << QStringLiteral("say \"hi\" \\\"");
        // Written without escaping, this backslash would escape the closing quote of the value.
        QTest::addRow("backslash at end") << QStringLiteral("dir\\");
        QTest::addRow("empty") << QString();
        // The file is made of lines, so each kind of break must be escaped in some way and come
        // back as the same kind.
        QTest::addRow("line breaks") << QStringLiteral("one\r\ntwo\nthree\r");
        QTest::addRow("Danish letters") << QStringLiteral("Blåbær æøå ÆØÅ");
        QTest::addRow("outside Windows-1252") << QStringLiteral("γύρη 花粉 ✓");
        QTest::addRow("equals and brackets") << QStringLiteral("[a]=\"b\"; c");
    }
    void stringsRoundTrip() {
        QFETCH(QString, value);
        {
            // The inner block ends the life of the writing Registry before the file is read back.
            Registry reg(RootKey::LocalMachine, m_dir.path());
            QVERIFY(reg.openKey(QStringLiteral("SOFTWARE\\Test"), true));
            reg.writeString(QStringLiteral("Value \"1\""), value);
            // A badly escaped value could swallow the entry that follows it; this one shows that
            // it did not.
            reg.writeString(QStringLiteral("After"), QStringLiteral("still here"));
        }
        Registry fresh(RootKey::LocalMachine, m_dir.path());
        // Key and value names are asked for in another case than they were written in, since
        // lookup ignores case.
        QVERIFY(fresh.openKey(QStringLiteral("software\\test"), false));
        QCOMPARE(fresh.readString(QStringLiteral("VALUE \"1\"")), value);
        QCOMPARE(fresh.readString(QStringLiteral("after")), QStringLiteral("still here"));
    }

    void typedValuesRoundTrip() {
        Registry reg(RootKey::LocalMachine, m_dir.path());
        QVERIFY(reg.openKey(QStringLiteral("SOFTWARE\\Types"), true));
        // The blob holds a zero byte and a CR LF, which would cut or split it if it were treated
        // as text.
        const QByteArray blob = QByteArray::fromHex("00ff10200d0a") + QByteArray(100, 'x');
        reg.writeDWord(QStringLiteral("Count"), 0xdeadbeef);
        reg.writeBinary(QStringLiteral("Blob"), blob);
        // The first Registry is still open here, so a write must reach the file at once and not
        // wait for closeKey() or the destructor.
        Registry fresh(RootKey::LocalMachine, m_dir.path());
        QVERIFY(fresh.openKey(QStringLiteral("SOFTWARE\\Types"), false));
        QCOMPARE(fresh.readDWord(QStringLiteral("count")), 0xdeadbeefu);
        QCOMPARE(fresh.readBinary(QStringLiteral("BLOB")), blob);
        // Names are listed in the case and order in which they were written.
        QCOMPARE(fresh.valueNames(),
                 (QStringList{QStringLiteral("Count"), QStringLiteral("Blob")}));
    }

    void readingAnotherTypeFails() {
        Registry reg(RootKey::LocalMachine, m_dir.path());
        QVERIFY(reg.openKey(QStringLiteral("SOFTWARE\\Types"), true));
        reg.writeDWord(QStringLiteral("Number"), 7);
        try {
            reg.readString(QStringLiteral("Number"));
            QFAIL("reading a dword as text must fail");
        } catch (const RegistryError &e) {
            QCOMPARE(e.message(), QStringLiteral("Invalid data type for 'Number'"));
        }
        // A missing value is no error: it reads as an empty string, unlike a value of the wrong
        // type, which throws.
        QCOMPARE(reg.readString(QStringLiteral("Missing")), QString());
    }

    void openingRespectsExistence() {
        Registry reg(RootKey::LocalMachine, m_dir.path());
        QVERIFY(!reg.openKey(QStringLiteral("SOFTWARE\\Nope"), false));
        // A failed look must leave no trace, not even an empty file.
        QVERIFY(!QFile::exists(reg.filePath()));
        QVERIFY(reg.openKey(QStringLiteral("SOFTWARE\\A\\B"), true));
        reg.closeKey();
        // Only A\B was created by name, but its parent A counts as a key too.
        QVERIFY(reg.keyExists(QStringLiteral("software\\a")));
        // The leading backslash makes the path start at the root, whatever key is open.
        QVERIFY(reg.openKey(QStringLiteral("\\SOFTWARE"), false));
        QCOMPARE(reg.keyNames(), QStringList{QStringLiteral("A")});
        QVERIFY(reg.openKey(QStringLiteral("A\\B"), false)); // relative to the open key
        QCOMPARE(reg.currentPath(), QStringLiteral("SOFTWARE\\A\\B"));
    }

    void writingWithoutAnOpenKeyFails() {
        Registry reg(RootKey::LocalMachine, m_dir.path());
        try {
            reg.writeString(QStringLiteral("CONFIGFILE01"), QStringLiteral("x"));
            QFAIL("writing without an open key must fail");
        } catch (const RegistryError &e) {
            QCOMPARE(e.message(), QStringLiteral("Failed to set data for 'CONFIGFILE01'"));
        }
    }

    void unusableFilesAreNeverRewritten_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("readOnly");
        // This content is well formed, so in the read-only row nothing but the file's permissions
        // can cause the refusal.
        const QByteArray valid = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kept]\r\n"
                                 "\"Name\"=\"value\"\r\n";
        QTest::addRow("not REGEDIT4")
            << QByteArray("Windows Registry Editor Version 5.00\r\n") << false;
        QTest::addRow("broken value") << QByteArray("REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\S]\r\n"
                                                    "\"Name\"=unquoted\r\n")
                                      << false;
        QTest::addRow("other root")
            << QByteArray("REGEDIT4\r\n[HKEY_CURRENT_USER\\S]\r\n") << false;
        QTest::addRow("read-only") << valid << true;
    }
    void unusableFilesAreNeverRewritten() {
        QFETCH(QByteArray, content);
        QFETCH(bool, readOnly);
        Registry reg(RootKey::LocalMachine, m_dir.path());
        writeFile(reg.filePath(), content);
        if (readOnly)
            QFile::setPermissions(reg.filePath(), QFileDevice::ReadOwner | QFileDevice::ReadUser);

        // Even with creation allowed, openKey() must refuse rather than replace what it cannot
        // read or write.
        QVERIFY(!reg.openKey(QStringLiteral("SOFTWARE\\Kept"), true));
        QVERIFY(!reg.lastError().isEmpty());
        QVERIFY(reg.lastError().contains(reg.filePath()));
        // The failed openKey() left no key open, so the write must throw instead of starting a new
        // file.
        QVERIFY_THROWS_EXCEPTION(RegistryError,
                                 reg.writeString(QStringLiteral("Name"), QStringLiteral("new")));
        QCOMPARE(fileBytes(reg.filePath()), content);
        // Gives write permission back so that the file can also be removed on platforms that do
        // not delete read-only files.
        QFile::setPermissions(reg.filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void readsFilesWrittenByHand() {
        Registry reg(RootKey::LocalMachine, m_dir.path());
        // The text has bare LF line ends, a comment, a default value, hex bytes continued on a
        // second line and no final line end. The dword 0000002d is 2 * 16 + 13 = 45.
        writeFile(reg.filePath(), "REGEDIT4\n\n; a comment\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Hand]\n"
                                  "@=\"default\"\n\"Bin\"=hex:01,02,\\\n  03\n"
                                  "\"Multi\"=hex(7):41,00,00\n\"Dw\"=dword:0000002d");
        QVERIFY(reg.openKey(QStringLiteral("SOFTWARE\\Hand"), false));
        // An empty name stands for the default value, written as @ in the file.
        QCOMPARE(reg.readString(QString()), QStringLiteral("default"));
        QCOMPARE(reg.readBinary(QStringLiteral("Bin")), QByteArray::fromHex("010203"));
        QCOMPARE(reg.readDWord(QStringLiteral("Dw")), 45u);
        QCOMPARE(reg.valueType(QStringLiteral("Multi")), Registry::ValueType::Other);

        reg.writeString(QStringLiteral("New"), QStringLiteral("n"));
        Registry fresh(RootKey::LocalMachine, m_dir.path());
        QVERIFY(fresh.openKey(QStringLiteral("SOFTWARE\\Hand"), false));
        // The five are the default value, Bin, Multi, Dw and New. The write replaced the whole
        // file, so Multi had to be carried over although its type is not decoded.
        QCOMPARE(fresh.valueNames().size(), 5); // nothing of another type was dropped
        QCOMPARE(fresh.valueType(QStringLiteral("Multi")), Registry::ValueType::Other);
    }

    // Each write reads, changes and replaces the file, so two processes without mutual exclusion
    // would overwrite each other's values. With 40 distinct names from each, any lost write leaves
    // fewer than 80.
    void twoProcessesLoseNothing() {
        QProcess a, b;
        for (auto [process, prefix] : {std::pair{&a, "A"}, std::pair{&b, "B"}}) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QLatin1String(WriterVariable), QLatin1String(prefix));
            env.insert(QStringLiteral("FLORASTA_REGISTRY_DIR"), m_dir.path());
            env.insert(QStringLiteral("FLORASTA_TEST_KEEP_REGISTRY_DIR"), QStringLiteral("1"));
            process->setProcessEnvironment(env);
            // Both children are started before either is waited for, so that their writes can
            // overlap.
            process->start(QCoreApplication::applicationFilePath(), {});
        }
        QVERIFY(a.waitForFinished(60000));
        QVERIFY(b.waitForFinished(60000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);

        Registry reg(RootKey::LocalMachine, m_dir.path());
        QVERIFY(reg.openKey(QStringLiteral("SOFTWARE\\Shared"), false));
        QCOMPARE(reg.valueNames().size(), 2 * WritesPerWriter);
    }

private:
    QTemporaryDir m_dir;
};

int main(int argc, char **argv) {
    // This must come before the tests: a child that ran them would start children of its own, and
    // so on without end.
    if (qEnvironmentVariableIsSet(WriterVariable))
        return runWriter(qEnvironmentVariable(WriterVariable));
    QCoreApplication app(argc, argv);
    TstRegistry test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_registry.moc"
