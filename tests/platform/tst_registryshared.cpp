// What other programs do to a registry file between two calls: change it in every way a program
// can, or die while changing it and leave their lock and half-written save behind.

#include "platform/registry.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

using namespace florasta::platform;

namespace {

constexpr auto DieLockedVariable = "TST_REGISTRY_DIE_LOCKED";
const QString Key = QStringLiteral("SOFTWARE\\Shared");

QByteArray withName(const QByteArray &value) {
    return "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Shared]\r\n\"Name\"=\"" + value +
           "\"\r\n";
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Overwrites the file's bytes in place and sets its modification time back to what it was.
void overwriteInPlace(const QString &path, const QByteArray &bytes) {
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    QCOMPARE(::stat(name.constData(), &before), 0);
    const int fd = ::open(name.constData(), O_WRONLY);
    QVERIFY(fd >= 0);
    QCOMPARE(::pwrite(fd, bytes.constData(), std::size_t(bytes.size()), 0), ssize_t(bytes.size()));
    const timespec times[2] = {before.st_atim, before.st_mtim};
    QCOMPARE(::futimens(fd, times), 0);
    ::close(fd);
}

void setModified(const QString &path, const QDateTime &when) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// Child mode: takes the lock of the registry file and dies holding it.
[[noreturn]] void dieLocked(const QString &file) {
    QLockFile lock(file + QStringLiteral(".lock"));
    std::_Exit(lock.tryLock(0) ? 0 : 1);
}

} // namespace

class TstRegistryShared : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(m_dir.isValid());
        const QStringList names = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
        for (const QString &name : names)
            QFile::remove(m_dir.filePath(name));
    }

    // A reader that keeps what it read sees every change another program makes, also one made
    // in place within the same tick of the file system's clock and one that sets the
    // modification time back.
    void anotherProgramsChangeIsSeen_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("settled"); // the file's last change lies a second back
        QTest::addColumn<QString>("expected");
        for (const bool settled : {true, false}) {
            const char *age = settled ? "settled" : "just written";
            QTest::addRow("another Registry object writes, %s", age)
                << "registry" << settled << "new";
            QTest::addRow("written in place, same size and time, %s", age)
                << "in place" << settled << "new";
        }
        QTest::addRow("replaced by a longer file") << "longer" << true << "newer";
        QTest::addRow("removed") << "removed" << true << "<key gone>";
        QTest::addRow("made invalid") << "invalid" << true << "<unusable>";
    }
    void anotherProgramsChangeIsSeen() {
        QFETCH(QString, change);
        QFETCH(bool, settled);
        QFETCH(QString, expected);
        writeFile(path(), withName("old"));
        if (settled)
            QThread::msleep(1100);
        Registry reader(RootKey::LocalMachine, m_dir.path());
        QVERIFY(reader.openKey(Key, false));
        QCOMPARE(reader.readString(QStringLiteral("Name")), QStringLiteral("old"));

        if (change == "registry") {
            Registry writer(RootKey::LocalMachine, m_dir.path());
            QVERIFY(writer.openKey(Key, false));
            writer.writeString(QStringLiteral("Name"), QStringLiteral("new"));
        } else if (change == "in place") {
            overwriteInPlace(path(), withName("new"));
        } else if (change == "longer") {
            QTemporaryFile replacement(path() + QStringLiteral(".XXXXXX"));
            QVERIFY(replacement.open());
            replacement.write(withName("newer"));
            replacement.close();
            QVERIFY(::rename(QFile::encodeName(replacement.fileName()).constData(),
                             QFile::encodeName(path()).constData()) == 0);
            replacement.setAutoRemove(false);
        } else if (change == "removed") {
            QVERIFY(QFile::remove(path()));
        } else if (change == "invalid") {
            overwriteInPlace(path(), QByteArray("REGEDIT5"));
        }

        if (expected == "<key gone>") {
            QVERIFY(!reader.keyExists(QStringLiteral("\\") + Key));
        } else if (expected == "<unusable>") {
            QVERIFY(!reader.openKey(Key, false));
            QCOMPARE(reader.lastFailure(), Registry::Failure::Unusable);
        } else {
            QCOMPARE(reader.readString(QStringLiteral("Name")), expected);
            QVERIFY(reader.openKey(QStringLiteral("\\") + Key, false));
            QCOMPARE(reader.readString(QStringLiteral("Name")), expected);
        }
    }

    // A writer killed while it held the lock blocks nobody for long, and the save it was
    // writing is cleared away; a file that was there before it took the lock stays.
    void abandonedLockIsBroken_data() {
        QTest::addColumn<QString>("lock");
        QTest::addRow("its process is gone") << "dead process";
        QTest::addRow("empty, two minutes old") << "empty, old";
        QTest::addRow("empty, just made") << "empty, new";
    }
    void abandonedLockIsBroken() {
        QFETCH(QString, lock);
        writeFile(path(), withName("old"));
        const QString lockPath = path() + QStringLiteral(".lock");
        const QString userCopy = path() + QStringLiteral(".backup");
        writeFile(userCopy, withName("kept by the user"));
        setModified(userCopy, QDateTime::currentDateTime().addSecs(-3600));

        if (lock == "dead process") {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QLatin1String(DieLockedVariable), path());
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(child.waitForFinished(30000));
            QCOMPARE(child.exitCode(), 0);
            QVERIFY(QFileInfo(lockPath).size() > 0);
        } else {
            writeFile(lockPath, {});
            if (lock == "empty, old")
                setModified(lockPath, QDateTime::currentDateTime().addSecs(-120));
        }
        const QString leftover = path() + QStringLiteral(".aBcXyZ");
        writeFile(leftover, "REGEDIT4\r\n\r\n[HKEY_LOCAL_");

        Registry reg(RootKey::LocalMachine, m_dir.path());
        QVERIFY(reg.openKey(Key, false));
        reg.writeString(QStringLiteral("Name"), QStringLiteral("new"));

        Registry fresh(RootKey::LocalMachine, m_dir.path());
        QVERIFY(fresh.openKey(Key, false));
        QCOMPARE(fresh.readString(QStringLiteral("Name")), QStringLiteral("new"));
        QVERIFY(!QFile::exists(leftover));
        QVERIFY(!QFile::exists(lockPath));
        QVERIFY(QFile::exists(userCopy));
    }

    // An empty lock file whose maker still holds it (between creating and filling it) is never
    // broken, however old it looks, and nothing beside it is touched.
    void heldEmptyLockIsKept() {
        writeFile(path(), withName("old"));
        const QString lockPath = path() + QStringLiteral(".lock");
        writeFile(lockPath, {});
        setModified(lockPath, QDateTime::currentDateTime().addSecs(-120));
        const QString save = path() + QStringLiteral(".aBcXyZ");
        writeFile(save, "REGEDIT4\r\n");
        const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);

        Registry reg(RootKey::LocalMachine, m_dir.path());
        QVERIFY(reg.openKey(Key, false));
        QString message;
        try {
            reg.writeString(QStringLiteral("Name"), QStringLiteral("new"));
        } catch (const RegistryError &e) {
            message = e.message();
        }
        ::close(fd);
        QVERIFY2(message.endsWith(QStringLiteral("is locked by another program")),
                 qPrintable(message));
        QVERIFY(QFile::exists(lockPath));
        QVERIFY(QFile::exists(save));
        QCOMPARE(reg.readString(QStringLiteral("Name")), QStringLiteral("old"));
    }

private:
    QString path() const { return m_dir.filePath(QStringLiteral("HKEY_LOCAL_MACHINE.reg")); }

    QTemporaryDir m_dir;
};

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsSet(DieLockedVariable))
        dieLocked(qEnvironmentVariable(DieLockedVariable));
    QCoreApplication app(argc, argv);
    TstRegistryShared test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_registryshared.moc"
