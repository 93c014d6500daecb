#include "engine/session.h"
#include "engine/table.h"
#include "lang/addedtexts.h"
#include "platform/ansitext.h"
#include "probedprogram.h"
#include "support/files.h"
#include "support/storedsettings.h"
#include "support/testserver.h"

#include "paradoxfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace florasta;

namespace {

const QString ProgramDir = QFileInfo(QStringLiteral(FLORAVIEW_EXE)).absolutePath() + u'/';

// The record window opened from the quick search: its place among the plants found, and in the
// atlas, where Next steps on.
const QString PhaceliaTitle = QStringLiteral(
    "title=Florasta - Phacelia - plant 1 of 1 in the list - record 28 of 45 in the atlas");

// The menu captions of each "[label]" block the probe wrote, by item name.
QHash<QString, QHash<QString, QString>> readDumps(const QString &file, QStringList &other) {
    QHash<QString, QHash<QString, QString>> dumps;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return dumps;
    QString label;
    for (const QString &line : QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u'[') && line.endsWith(u']'))
            label = line.mid(1, line.size() - 2);
        else if (!label.isEmpty() && line.contains(u'='))
            dumps[label][line.section(u'=', 0, 0)] = line.section(u'=', 1);
        else
            other << line;
    }
    return dumps;
}

} // namespace

// The real floraview, worked through its menu by the probe plug-in in a process of its own,
// on a registry folder and an atlas copy of the test's own.
class TstProgramCommands : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_registry = std::make_unique<QTemporaryDir>();
        m_data = std::make_unique<QTemporaryDir>();
        m_out = m_data->filePath(QStringLiteral("probe.txt"));
        m_atlas = testing::placeSampleAtlas(m_registry->path(), m_data->path());
        QVERIFY(!m_atlas.isEmpty());
        testing::useShippedLanguage(m_registry->path(), QStringLiteral("44"));
    }

    void languageSwitchLastsAndTheAtlasCanBeEmptied() {
        const QString danishFile = ProgramDir + QStringLiteral("Wlang32.45");
        const QStringList danish = platform::readAnsiLines(danishFile);
        const QByteArray atlas = support::fileBytes(m_atlas);

        runFloraview(QStringLiteral("dump:before;language:Dansk;dump:after;empty;quit"));
        QStringList other;
        auto dumps = readDumps(m_out, other);
        // The one box besides the confirmation: where the records went, in the language chosen.
        QCOMPARE(other, QStringList{QStringLiteral("message: ") +
                                    danish.at(int(lang::Added::AtlasEmptiedBackup))
                                        .arg(m_atlas + QStringLiteral(".bak"))});
        QCOMPARE(dumps[QStringLiteral("before")][QStringLiteral("File1")], QStringLiteral("File"));
        QCOMPARE(dumps[QStringLiteral("after")][QStringLiteral("File1")], danish.at(2));
        QCOMPARE(dumps[QStringLiteral("after")][QStringLiteral("Config1")], danish.at(74));
        QCOMPARE(dumps[QStringLiteral("after")][QStringLiteral("Change1")],
                 QStringLiteral("Change"));
        QCOMPARE(setting(QStringLiteral("LangFile")), danishFile);
        QCOMPARE(setting(QStringLiteral("Country")), QStringLiteral("45"));

        QCOMPARE(recordCount(), 0);
        QCOMPARE(support::fileBytes(m_atlas + QStringLiteral(".bak")), atlas);

        QFile::remove(m_out);
        runFloraview(QStringLiteral("dump:start;quit"));
        other.clear();
        dumps = readDumps(m_out, other);
        QCOMPARE(other, QStringList());
        QCOMPARE(dumps[QStringLiteral("start")][QStringLiteral("File1")], danish.at(2));
    }

    void recordWindowTabbedThroughChangesNothing_data() {
        QTest::addColumn<QString>("country");
        QTest::addRow("English") << QStringLiteral("44");
        QTest::addRow("Danish") << QStringLiteral("45");
    }

    // Passing through every control of the first record (whose characteristics are list values
    // in English, unlisted ones in Danish) and closing the program leaves the atlas as it was,
    // and asks nothing.
    void recordWindowTabbedThroughChangesNothing() {
        QFETCH(QString, country);
        testing::useShippedLanguage(m_registry->path(), country);
        const QByteArray atlas = support::fileBytes(m_atlas);

        runFloraview(QStringLiteral("record:24;quit"));
        QStringList other;
        readDumps(m_out, other);
        QCOMPARE(other, QStringList{QStringLiteral("focus=Editbot_name")});
        QCOMPARE(support::fileBytes(m_atlas), atlas);
    }

    void endingWithAnEditAsks_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("saved");
        QTest::addRow("save") << QStringLiteral("save") << true;
        QTest::addRow("discard") << QStringLiteral("discard") << false;
    }

    // A change left in the record window is neither saved nor lost without the user's word.
    void endingWithAnEditAsks() {
        QFETCH(QString, answer);
        QFETCH(bool, saved);
        const QByteArray atlas = support::fileBytes(m_atlas);
        runFloraview(QStringLiteral("record:0:Qq;answer:%1;quit").arg(answer));
        QStringList other;
        readDumps(m_out, other);
        QCOMPARE(other,
                 (QStringList{QStringLiteral("focus=Editbot_name"),
                              QStringLiteral("message: Save your changes to Goat willow before the "
                                             "program ends?")}));
        QCOMPARE(support::fileBytes(m_atlas) != atlas, saved);
    }

    // The first drop-down of a criteria list in an opening of the query builder stays open.
    void queryBuilderListDropsDown() {
        runFloraview(QStringLiteral("dropdown;quit"));
        QStringList other;
        readDumps(m_out, other);
        QCOMPARE(other,
                 (QStringList{QStringLiteral("list=shown"), QStringLiteral("dropdown=shown")}));
    }

    // Help asked for in the modal record window takes the user's clicks.
    void helpFromTheRecordWindowTakesClicks() {
        runFloraview(QStringLiteral("help;quit"));
        QStringList other;
        readDumps(m_out, other);
        QCOMPARE(other,
                 (QStringList{QStringLiteral("help=shown"), QStringLiteral("helpclicks=1")}));
    }

    // Ctrl+F, a few letters of a local name, Enter: the plant's record. First the record window
    // is opened and closed: the main window must have the keyboard back, with no window manager
    // to give it.
    void quickSearchFindsAndOpensAPlant() {
        runFloraview(QStringLiteral("record:0;quick:honn;quit"));
        QStringList other;
        readDumps(m_out, other);
        QCOMPARE(other,
                 (QStringList{QStringLiteral("focus=Editbot_name"),
                              QStringLiteral("rows=Phacelia|Honningurt|Phacelia tanacetifolia"),
                              QStringLiteral("record=Phacelia|Honningurt"), PhaceliaTitle}));
    }

    // A shared atlas: the program starts on the server alias the Settings name; the record
    // window, the quick search, the identification and the picture grid read the server's copy
    // of the atlas, with the folder's own table gone, and the menu offers the command that set
    // it up.
    void sharedAtlasOnTheServer() {
        const QString uri = support::freshServerDatabase(QStringLiteral("florasta_program"));
        QProcess copy;
        copy.setProcessChannelMode(QProcess::ForwardedChannels);
        copy.start(QStringLiteral(FLORATAB_EXE), {QStringLiteral("copy"), m_data->path(), uri});
        QVERIFY(copy.waitForFinished(60000));
        QCOMPARE(copy.exitCode(), 0);
        QVERIFY(QFile::remove(m_atlas));
        {
            engine::Session session(m_registry->filePath(QStringLiteral("idapi32.cfg")));
            session.addServerAlias(QStringLiteral("Club"), {}, {}, uri, {});
            session.saveConfigFile();
        }
        support::storeSetting(QStringLiteral("SharedAtlas"), QStringLiteral("Club"),
                              m_registry->path());

        // The dump last: it takes every "name=value" line after it as its own.
        // The pictures step opens the honey samples window too: a message instead would be
        // written to the output.
        QTemporaryDir shots;
        runFloraview(QStringLiteral("record:0;quick:honn;identify:%1;grid:;shot:%1;dump:menu;quit")
                         .arg(shots.path()));
        QStringList other;
        const auto dumps = readDumps(m_out, other);
        QCOMPARE(dumps[QStringLiteral("menu")][QStringLiteral("SharedAtlas1")],
                 QStringLiteral("Connect to a shared &atlas..."));
        // One text, so a failure shows what the program wrote instead.
        QCOMPARE(
            other.join(u'\n'),
            QStringList({QStringLiteral("focus=Editbot_name"),
                         QStringLiteral("rows=Phacelia|Honningurt|Phacelia tanacetifolia"),
                         QStringLiteral("record=Phacelia|Honningurt"), PhaceliaTitle,
                         QStringLiteral("focus=IdentifyCharacteristics"),
                         QStringLiteral("ticked=Brown"),
                         QStringLiteral("rows=Heather|1 of 1;Red clover|1 of 1;"
                                        "White clover|1 of 1"),
                         QStringLiteral("status=3 candidate plants"),
                         QStringLiteral("grid=45 plants|Apple"), QStringLiteral("record=Apple")})
                .join(u'\n'));
        QCOMPARE(setting(QStringLiteral("SharedAtlas")), QStringLiteral("Club"));
    }

    // The shared atlas window from the menu: the name box has the keyboard, Enter would connect,
    // typed keys land in the box, Esc closes it with nothing connected or remembered.
    void sharedAtlasWindowFromTheKeyboard() {
        runFloraview(QStringLiteral("shared:club;quit"));
        QStringList other;
        readDumps(m_out, other);
        QCOMPARE(other.join(u'\n'),
                 QStringList({QStringLiteral("focus=NameBox"), QStringLiteral("default=ConnectBtn"),
                              QStringLiteral("typed=club"), QStringLiteral("shared=closed")})
                     .join(u'\n'));
        QCOMPARE(setting(QStringLiteral("SharedAtlas")), QStringLiteral("<absent>"));
    }

    // Ctrl+I opens the identification on the characteristics; keys alone tick a colour.
    void identificationTicksFromTheKeyboard() {
        QTemporaryDir shots;
        runFloraview(QStringLiteral("identify:%1;quit").arg(shots.path()));
        QStringList other;
        readDumps(m_out, other);
        QCOMPARE(other, (QStringList{QStringLiteral("focus=IdentifyCharacteristics"),
                                     QStringLiteral("ticked=Brown"),
                                     QStringLiteral("rows=Heather|1 of 1;Red clover|1 of 1;"
                                                    "White clover|1 of 1"),
                                     QStringLiteral("status=3 candidate plants")}));
        QVERIFY(QFile::exists(shots.filePath(QStringLiteral("Identify.png"))));
    }

    // Ctrl+G: every plant of the sample atlas in the grid; the arrow keys move, Enter opens.
    void pictureGridOpensAndTheKeysWork() {
        runFloraview(QStringLiteral("grid:;quit"));
        QStringList other;
        readDumps(m_out, other);
        QCOMPARE(other, (QStringList{QStringLiteral("grid=45 plants|Apple"),
                                     QStringLiteral("record=Apple")}));
    }

    // Ctrl+P in the record window opens the print preview of the record shown.
    void recordPrintPreviewOnCtrlP() {
        runFloraview(QStringLiteral("preview:%1;quit").arg(m_data->path()));
        QStringList other;
        readDumps(m_out, other);
        QCOMPARE(other, QStringList{QStringLiteral("preview=shown")});
        QVERIFY(QFile::exists(m_data->filePath(QStringLiteral("RecordPrintPreview.png"))));
    }

    // File, Import legacy atlas...: the old table and a new folder picked in the real file
    // dialogs, the report, and, answered Yes, the program on the new atlas from then on.
    void legacyImportThroughTheFileMenu() {
        const QString old = m_data->filePath(QStringLiteral("old/FLORATAB.DB"));
        QVERIFY(QDir().mkpath(m_data->filePath(QStringLiteral("old"))));
        const QList<testing::ParadoxColumn> fields = testing::oldPollenFields();
        testing::ParadoxRow row = testing::emptyRow(fields);
        row[testing::fieldIndex(fields, "Lbr")] = 1;
        row[testing::fieldIndex(fields, "plant")] = QByteArray("Hv\xE6"
                                                               "de"); // Windows-1252
        QVERIFY(testing::writeParadoxTable(old, fields, {row}));
        const QString folder = m_data->filePath(QStringLiteral("imported"));
        QVERIFY(QDir().mkpath(folder));

        runFloraview(QStringLiteral("legacy:%1:%2:%3;quit").arg(old, folder, m_data->path()));
        QStringList other;
        readDumps(m_out, other);
        QCOMPARE(other, (QStringList{
                            QStringLiteral("file dialog: Choose the old atlas table (Floratab.db)"),
                            QStringLiteral("file dialog: Choose a folder for the new atlas"),
                            QStringLiteral("message: Imported into %1/Floratab.db - records: 1, "
                                           "pictures: 0.")
                                .arg(folder),
                            QStringLiteral("Notes:"),
                            QStringLiteral("record 1, plant: not UTF-8; read in code page 1252 as "
                                           "\"Hvæde\"")}));
        QCOMPARE(setting(QStringLiteral("Maindatadir")), folder + u'/');
        QVERIFY(QFile::exists(folder + QStringLiteral("/Floratab.db")));
    }

private:
    void runFloraview(const QString &script) {
        const QString failure = testing::runProbed(script, m_registry->path(), m_out);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    QString setting(const QString &name) const {
        return support::storedSetting(name, m_registry->path());
    }

    int recordCount() const {
        engine::Session session(m_data->filePath(QStringLiteral("check.cfg")));
        engine::Table table(session);
        table.setDatabaseName(m_data->path());
        table.setTableName(QStringLiteral("Floratab.db"));
        table.open();
        int records = 0;
        for (table.first(); !table.eof(); table.next())
            ++records;
        return records;
    }

    std::unique_ptr<QTemporaryDir> m_registry;
    std::unique_ptr<QTemporaryDir> m_data;
    QString m_out;
    QString m_atlas;
};

QTEST_GUILESS_MAIN(TstProgramCommands)
#include "tst_programcommands.moc"
