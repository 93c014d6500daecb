/*
 * Checks how a session's aliases pass between memory, the configuration file and later sessions.
 * The typical case builds a Session on a path in a shared temporary directory, adds or deletes
 * aliases, calls saveConfigFile, and then compares the file's bytes or opens a second Session on
 * the same path. The directory is not emptied between cases, so each case keeps to a file name of
 * its own. Other cases stay in memory and resolve a name to a directory or to a libpq connection
 * string, where a name of the wrong kind raises EngineError.
 */
#include "engine/engineerror.h"
#include "engine/session.h"
#include "platform/registry.h"
#include "support/files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace florasta::engine;
using florasta::platform::Registry;
using florasta::platform::RootKey;
using florasta::support::fileBytes;
using florasta::support::writeFile;

namespace {

// The registry case writes CONFIGFILE01 under this key and expects Session to find it there, so
// the text has to stay equal to the key the session reads.
const QString engineKey = QStringLiteral("\\SOFTWARE\\Borland\\Database Engine");

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot ending in _data is no
// case of its own: it fills the rows for the slot of the same name, which then runs once per row.
// There is no init slot, so nothing is reset between rows or cases.
class TstSession : public QObject {
    Q_OBJECT
private slots:
    void deleteAbsentFails();
    void addDuplicateFails();
    void savedAliasSurvivesInFreshSession();
    void aliasPointingElsewhereIsReplaced();
    void foreignEntriesAreKept();
    void sessionOnlyAliasIsNotSaved();
    void saveKeepsForeignBytes_data();
    void saveKeepsForeignBytes();
    void unchangedAliasKeepsItsPlace();
    void saveFailureNamesFile();
    void configFileFromRegistry();
    void databaseDirectory_data();
    void databaseDirectory();
    void serverAliasIsSaved();
    void serverConnInfo_data();
    void serverConnInfo();

private:
    // Lives as long as the test object, so the path that databaseDirectory_data puts into its rows
    // is still the one databaseDirectory looks up.
    QTemporaryDir m_dir;
};

void TstSession::deleteAbsentFails() {
    // The file does not exist. Building a session on a missing file must succeed, because only the
    // deletion is expected to throw.
    Session session(m_dir.filePath(QStringLiteral("absent.cfg")));
    QVERIFY_THROWS_EXCEPTION(EngineError, session.deleteAlias(QStringLiteral("Florasta")));
}

void TstSession::addDuplicateFails() {
    Session session(m_dir.filePath(QStringLiteral("dup.cfg")));
    session.addStandardAlias(QStringLiteral("Florasta"), QStringLiteral("/a"));
    // Alias names are compared without regard to letter case, so FLORASTA collides with Florasta.
    // The refused call must leave the first alias as it was, which is why the path is still /a
    // afterwards.
    QVERIFY_THROWS_EXCEPTION(
        EngineError, session.addStandardAlias(QStringLiteral("FLORASTA"), QStringLiteral("/b")));
    QCOMPARE(session.aliasPath(QStringLiteral("florasta")), QStringLiteral("/a"));
    // No driver was passed to addStandardAlias, so this also pins its default.
    QCOMPARE(session.aliasDriver(QStringLiteral("Florasta")), QStringLiteral("PARADOX"));
}

void TstSession::savedAliasSurvivesInFreshSession() {
    // Neither sub nor sub/dir exists at this point, so the save has to create the missing
    // directories before it can write the file.
    const QString path = m_dir.filePath(QStringLiteral("sub/dir/survive.cfg"));
    {
        Session session(path);
        session.addStandardAlias(QStringLiteral("Florasta"), QStringLiteral("/data/atlas"));
        session.saveConfigFile();
    }
    // A new Session has only the file to go by, so what it reports was really written and is not
    // left over in memory.
    Session fresh(path);
    QVERIFY(fresh.isAlias(QStringLiteral("Florasta")));
    QCOMPARE(fresh.aliasPath(QStringLiteral("Florasta")), QStringLiteral("/data/atlas"));
    QCOMPARE(fresh.aliasDriver(QStringLiteral("Florasta")), QStringLiteral("PARADOX"));
}

void TstSession::aliasPointingElsewhereIsReplaced() {
    const QString path = m_dir.filePath(QStringLiteral("replace.cfg"));
    writeFile(path, "[ALIAS Florasta]\nTYPE=STANDARD\nPATH=/old/place\nDEFAULT DRIVER=PARADOX\n");
    {
        // What the program does at every start.
        Session session(path);
        session.setConfigMode(Session::AllModes);
        // The alias is already in the file, so adding it without this deletion would raise the
        // duplicate error that addDuplicateFails checks.
        session.deleteAlias(QStringLiteral("Florasta"));
        session.addStandardAlias(QStringLiteral("Florasta"), QStringLiteral("/new/place"),
                                 QStringLiteral("PARADOX"));
        session.saveConfigFile();
    }
    Session fresh(path);
    QCOMPARE(fresh.aliasPath(QStringLiteral("Florasta")), QStringLiteral("/new/place"));
    // Comparing the whole list shows that the old section was replaced. A second section appended
    // beside it could pass the path check alone.
    QCOMPARE(fresh.aliasNames(), QStringList{QStringLiteral("Florasta")});
}

void TstSession::foreignEntriesAreKept() {
    const QString path = m_dir.filePath(QStringLiteral("foreign.cfg"));
    const QByteArray foreign = "; written by another tool\n"
                               "[DRIVERS PARADOX]\nLANGDRIVER=ascii\n"
                               "[ALIAS Other]\nPATH=/other\nOPEN MODE=READ ONLY\n";
    writeFile(path, foreign);
    Session session(path);
    // The alias is added before the other session saves, so this session's picture of the file is
    // out of date by the time it saves too.
    session.addStandardAlias(QStringLiteral("Florasta"), QStringLiteral("/data"));
    // Meanwhile another program adds an alias of its own.
    {
        Session other(path);
        other.addStandardAlias(QStringLiteral("Late"), QStringLiteral("/late"));
        other.saveConfigFile();
    }
    // The save must merge its own change into the file as it is now. Writing back what the session
    // read at its start would drop the alias Late.
    session.saveConfigFile();
    const QByteArray saved = fileBytes(path);
    // Only the beginning is compared, since the sections of Late and Florasta follow it. The
    // comment line, the driver section and the unknown OPEN MODE entry must all come through byte
    // for byte.
    QVERIFY2(saved.startsWith(foreign), saved.constData());
    Session fresh(path);
    QCOMPARE(fresh.aliasPath(QStringLiteral("Late")), QStringLiteral("/late"));
    QCOMPARE(fresh.aliasPath(QStringLiteral("Florasta")), QStringLiteral("/data"));
}

void TstSession::sessionOnlyAliasIsNotSaved() {
    const QString path = m_dir.filePath(QStringLiteral("sessiononly.cfg"));
    Session session(path);
    // The mode is set before the alias is added, which makes the alias visible to lookups in this
    // session but leaves it out of the save.
    session.setConfigMode(Session::SessionOnly);
    session.addStandardAlias(QStringLiteral("Temp"), QStringLiteral("/tmp/x"));
    QCOMPARE(session.aliasPath(QStringLiteral("Temp")), QStringLiteral("/tmp/x"));
    session.saveConfigFile();
    QVERIFY(!Session(path).isAlias(QStringLiteral("Temp")));
}

// Each row is a file that a parse and rewrite could easily damage. The case expects the original
// bytes back with one section appended, whatever the reader made of them.
void TstSession::saveKeepsForeignBytes_data() {
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QByteArray>("lineEnd");  // what the appended section's lines end with
    QTest::addColumn<QStringList>("aliases"); // as read, before and after the save
    QTest::addColumn<QString>("otherPath");   // PATH of alias "Other" as read; null: absent

    // A lone 0xF8 is not valid UTF-8, so it reads as U+FFFD, whose UTF-8 bytes are EF BF BD. On
    // disk the 0xF8 must stay; writing the decoded text back would lose it.
    QTest::addRow("byte of another alias that is not UTF-8")
        << QByteArray("[ALIAS Other]\nPATH=/data/Bj\xf8rn\n") << QByteArray("\n")
        << QStringList{"Other"} << QString::fromUtf8("/data/Bj\xEF\xBF\xBDrn");
    // The empty header still ends the section of Other, so the PATH below it must not be taken for
    // that alias's path.
    QTest::addRow("empty section header")
        << QByteArray("[ALIAS Other]\nPATH=/other\n[]\nPATH=/not/the/other\n") << QByteArray("\n")
        << QStringList{"Other"} << QStringLiteral("/other");
    // Only one mark is skipped at the start. The second stays in front of the bracket, so the
    // first line is no header and Hidden is not listed, while Other on its own line is.
    QTest::addRow("doubled byte-order mark")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[ALIAS Hidden]\nPATH=/h\n[ALIAS Other]\nPATH=/o\n")
        << QByteArray("\n") << QStringList{"Other"} << QStringLiteral("/o");
    QTest::addRow("one byte-order mark")
        << QByteArray("\xEF\xBB\xBF[ALIAS Other]\nPATH=/o\n") << QByteArray("\n")
        << QStringList{"Other"} << QStringLiteral("/o");
    // The appended lines have to take over the CR LF of the file, not the plain LF that a new file
    // gets.
    QTest::addRow("CR LF line ends")
        << QByteArray("; comment\r\n[ALIAS Other]\r\nPATH=/o\r\n") << QByteArray("\r\n")
        << QStringList{"Other"} << QStringLiteral("/o");
    // The save must first end the open line. Otherwise the new header would run on as
    // PATH=/o[ALIAS Florasta] and spoil both aliases.
    QTest::addRow("last line without its end")
        << QByteArray("[ALIAS Other]\nPATH=/o") << QByteArray("\n") << QStringList{"Other"}
        << QStringLiteral("/o");
    // Blanks around a header, a key and a value are ignored, so the indented PATH line still gives
    // /o. The line with the unclosed bracket is not a header.
    QTest::addRow("lines nobody understands")
        << QByteArray("garbage without equals\n  [ALIAS Other]  \n\tPATH = /o \n[open\n=\n")
        << QByteArray("\n") << QStringList{"Other"} << QStringLiteral("/o");
    // The length is given because the constructor would otherwise stop at the NUL: 14 bytes of
    // header line, 8 of PATH line and 6 of the X line make 28.
    QTest::addRow("a NUL byte") << QByteArray("[ALIAS Other]\nPATH=/o\nX=a\0b\n", 28)
                                << QByteArray("\n") << QStringList{"Other"} << QStringLiteral("/o");
}

void TstSession::saveKeepsForeignBytes() {
    QFETCH(QByteArray, original);
    QFETCH(QByteArray, lineEnd);
    QFETCH(QStringList, aliases);
    QFETCH(QString, otherPath);
    const QString path = m_dir.filePath(QStringLiteral("bytes.cfg"));
    // Overwrites what the previous row left in bytes.cfg, including the Florasta section, which
    // would make the add below fail as a duplicate.
    writeFile(path, original);
    {
        Session session(path);
        QCOMPARE(session.aliasNames(), aliases);
        session.addStandardAlias(QStringLiteral("Florasta"), QStringLiteral("/data"));
        session.saveConfigFile();
    }
    QByteArray expected = original;
    if (!expected.endsWith('\n'))
        expected += lineEnd;
    expected += "[ALIAS Florasta]" + lineEnd + "TYPE=STANDARD" + lineEnd + "PATH=/data" + lineEnd +
                "DEFAULT DRIVER=PARADOX" + lineEnd;
    QCOMPARE(fileBytes(path), expected);
    Session fresh(path);
    QCOMPARE(fresh.aliasNames(), aliases + QStringList{QStringLiteral("Florasta")});
    QCOMPARE(fresh.aliasPath(QStringLiteral("Other")), otherPath);
    QCOMPARE(fresh.aliasPath(QStringLiteral("Florasta")), QStringLiteral("/data"));
}

// Deleting and adding the same alias at each start must not churn the file. With equal values the
// save leaves the bytes alone; with a new path it rewrites the section where it stands.
void TstSession::unchangedAliasKeepsItsPlace() {
    const QString path = m_dir.filePath(QStringLiteral("place.cfg"));
    const QByteArray original = "[ALIAS Florasta]\r\nTYPE=STANDARD\r\nPATH=/data\r\n"
                                "DEFAULT DRIVER=PARADOX\r\nOPEN MODE=READ/WRITE\r\n"
                                "[ALIAS Other]\r\nPATH=/o\r\n";
    writeFile(path, original);
    const auto restart = [&](const QString &dataPath) {
        // What the program does at every start.
        Session session(path);
        session.deleteAlias(QStringLiteral("Florasta"));
        session.addStandardAlias(QStringLiteral("Florasta"), dataPath, QStringLiteral("PARADOX"));
        session.saveConfigFile();
    };
    restart(QStringLiteral("/data"));
    // The extra OPEN MODE line survives here because the alias added again equals the one in the
    // file.
    QCOMPARE(fileBytes(path), original);
    restart(QStringLiteral("/moved"));
    // The path differs now, so the section is written anew: OPEN MODE is gone, but the section
    // still stands before Other and keeps its CR LF ends.
    QCOMPARE(fileBytes(path), QByteArray("[ALIAS Florasta]\r\nTYPE=STANDARD\r\nPATH=/moved\r\n"
                                         "DEFAULT DRIVER=PARADOX\r\n[ALIAS Other]\r\nPATH=/o\r\n"));
}

void TstSession::saveFailureNamesFile() {
    // A plain file where the configuration's directory should be.
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    writeFile(blocker, "x");
    const QString path = blocker + QStringLiteral("/idapi32.cfg");
    // Neither building the session nor adding the alias may fail on the impossible path; the error
    // belongs to the save, the first step that must write.
    Session session(path);
    session.addStandardAlias(QStringLiteral("Florasta"), QStringLiteral("/data"));
    try {
        session.saveConfigFile();
        QFAIL("no error raised");
    } catch (const EngineError &error) {
        QVERIFY2(error.message().contains(path), qPrintable(error.message()));
    }
}

// Goes through three states of the value: absent, naming a file, and present but blank. The first
// and last must both give the default path. Each Registry object is destroyed before the session
// code looks the value up.
void TstSession::configFileFromRegistry() {
    const QString defaultPath = florasta::platform::registryDirectory() + "/idapi32.cfg";
    {
        Registry registry(RootKey::LocalMachine);
        // The key itself may be missing, which is fine here, as there is then no value to delete.
        if (registry.openKey(engineKey, false))
            registry.deleteValue(QStringLiteral("CONFIGFILE01"));
    }
    QCOMPARE(Session::configFilePathFromRegistry(), defaultPath);

    const QString named = m_dir.filePath(QStringLiteral("named.cfg"));
    {
        Registry registry(RootKey::LocalMachine);
        QVERIFY(registry.openKey(engineKey, true));
        registry.writeString(QStringLiteral("CONFIGFILE01"), named);
    }
    // A Session built without a path takes it from the registry, unlike those of the other cases.
    QCOMPARE(Session().configFilePath(), named);

    {
        Registry registry(RootKey::LocalMachine);
        QVERIFY(registry.openKey(engineKey, false));
        registry.writeString(QStringLiteral("CONFIGFILE01"), QString());
    }
    QCOMPARE(Session::configFilePathFromRegistry(), defaultPath);
}

void TstSession::databaseDirectory_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("directory"); // empty: raises

    const QString dir = m_dir.path();
    QTest::addRow("alias") << QStringLiteral("Atlas") << dir;
    QTest::addRow("alias, other letter case") << QStringLiteral("ATLAS") << dir;
    QTest::addRow("directory") << dir << dir;
    // The expected directory has no trailing separator, so the lookup has to strip it. The Atlas
    // alias is stored with one as well, so the alias rows test the same thing.
    QTest::addRow("directory with separator") << dir + QLatin1Char('/') << dir;
    QTest::addRow("unknown name") << QStringLiteral("Nowhere") << QString();
    QTest::addRow("no name") << QString() << QString();
    QTest::addRow("server alias") << QStringLiteral("Club") << QString();
    QTest::addRow("server address") << QStringLiteral("postgresql://ann@/atlas") << QString();
}

void TstSession::databaseDirectory() {
    QFETCH(QString, name);
    QFETCH(QString, directory);
    // dirs.cfg is never saved, so each row starts without aliases. A save here would make the adds
    // of the next row fail as duplicates.
    Session session(m_dir.filePath(QStringLiteral("dirs.cfg")));
    session.addStandardAlias(QStringLiteral("Atlas"), m_dir.path() + QLatin1Char('/'));
    session.addServerAlias(QStringLiteral("Club"), QString(), QString(), QStringLiteral("atlas"),
                           QString());
    if (directory.isEmpty())
        QVERIFY_THROWS_EXCEPTION(EngineError, session.databaseDirectory(name));
    else
        QCOMPARE(session.databaseDirectory(name), directory);
}

void TstSession::serverAliasIsSaved() {
    const QString path = m_dir.filePath(QStringLiteral("server.cfg"));
    {
        Session session(path);
        session.addStandardAlias(QStringLiteral("Local"), QStringLiteral("/data"));
        session.addServerAlias(QStringLiteral("Club"), QStringLiteral("atlas.example.org"),
                               QStringLiteral("5433"), QStringLiteral("atlas"),
                               QStringLiteral("ann"));
        // The name check covers server aliases too, again ignoring letter case. The refused alias
        // must leave no trace in the bytes compared below.
        QVERIFY_THROWS_EXCEPTION(EngineError, session.addServerAlias(QStringLiteral("club"), {}, {},
                                                                     QStringLiteral("other"), {}));
        session.saveConfigFile();
    }
    QCOMPARE(fileBytes(path), QByteArray("[ALIAS Local]\nTYPE=STANDARD\nPATH=/data\n"
                                         "DEFAULT DRIVER=PARADOX\n"
                                         "[ALIAS Club]\nTYPE=POSTGRESQL\n"
                                         "DEFAULT DRIVER=POSTGRESQL\nHOST=atlas.example.org\n"
                                         "PORT=5433\nDATABASE NAME=atlas\nUSER NAME=ann\n"));
    Session session(path);
    QVERIFY(session.isServerDatabase(QStringLiteral("CLUB")));
    QVERIFY(!session.isServerDatabase(QStringLiteral("Local")));
    // A plain directory is a valid database name, but not one on a server.
    QVERIFY(!session.isServerDatabase(m_dir.path()));
    // A server alias has no directory; the file aliases keep theirs.
    QCOMPARE(session.aliasPath(QStringLiteral("Club")), QString());
    QCOMPARE(session.aliasPath(QStringLiteral("Local")), QStringLiteral("/data"));
    QCOMPARE(session.serverConnInfo(QStringLiteral("Club")),
             QStringLiteral("host=atlas.example.org port=5433 dbname=atlas user=ann"));
}

void TstSession::serverConnInfo_data() {
    QTest::addColumn<QString>("database"); // the alias's database name, or the database itself
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("connInfo"); // empty: raises

    QTest::addRow("plain names") << "atlas"
                                 << "ann"
                                 << "host=/run/pg dbname=atlas user=ann";
    QTest::addRow("no user: libpq's default") << "atlas"
                                              << ""
                                              << "host=/run/pg dbname=atlas";
    // A value with a blank or a quote goes into single quotes, and a quote inside it gets a
    // backslash: o'hara becomes 'o\'hara'. The C++ literal doubles that backslash.
    QTest::addRow("spaces and quotes are quoted")
        << "bee club"
        << "o'hara"
        << "host=/run/pg dbname='bee club' user='o\\'hara'";
    // The name a\b holds one backslash, which the connection string must carry as two, inside
    // quotes.
    QTest::addRow("backslash escaped") << "a\\b"
                                       << ""
                                       << "host=/run/pg dbname='a\\\\b'";
    // A full address wins over the alias's other fields: it is returned unchanged, and neither the
    // alias's host nor the user bob is added.
    QTest::addRow("an address as the alias's database") << "postgresql://ann@/atlas?host=/run/pg"
                                                        << "bob"
                                                        << "postgresql://ann@/atlas?host=/run/pg";
}

void TstSession::serverConnInfo() {
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(QString, connInfo);
    Session session(m_dir.filePath(QStringLiteral("conninfo.cfg")));
    session.setConfigMode(Session::SessionOnly);
    // The port is a null string, so no expected connection string contains a port entry.
    session.addServerAlias(QStringLiteral("Club"), QStringLiteral("/run/pg"), QString(), database,
                           user);
    QCOMPARE(session.serverConnInfo(QStringLiteral("Club")), connInfo);
    // An address is a server database of its own, used as it is.
    const QString address = QStringLiteral("postgres://ann@db.example.org:5433/atlas");
    QVERIFY(session.isServerDatabase(address));
    QCOMPARE(session.serverConnInfo(address), address);
    QVERIFY_THROWS_EXCEPTION(EngineError, session.serverConnInfo(m_dir.path()));
}

// The class is declared in a source file, so moc's output has to be included after it.
QTEST_GUILESS_MAIN(TstSession)
#include "tst_session.moc"
