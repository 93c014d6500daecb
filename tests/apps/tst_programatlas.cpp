/*
 * Checks floraview's title, plant list and new atlas command by comparing what the probe reports
 * with what the test reads itself. The expected values come from SQL on the atlas file and from
 * lines of the language file in force, so they follow the sample data and the language. Each test
 * first chooses the language, then runs one script, then reads the probe's lines by key. init
 * gives every run fresh folders.
 */
#include "platform/ansitext.h"
#include "probedprogram.h"
#include "support/files.h"
#include "support/storedsettings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

using namespace florasta;

namespace {

// Every row of the statement's first column, run straight on the atlas file.
QStringList sql(const QString &file, const char *statement) {
    // An error gives an empty list, not a failure, so callers check what they got. SQLite may hand
    // out a handle even when opening fails, so the close below runs either way; closing or
    // finalizing null does nothing.
    sqlite3 *db = nullptr;
    QStringList rows;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, statement, -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW)
                rows << QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        }
        // Must come before the close, which SQLite refuses while a statement is still open.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

// The "key=value" lines the probe wrote, by key; any other line under "".
QMultiHash<QString, QString> readLines(const QString &file) {
    QMultiHash<QString, QString> lines;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return lines;
    for (const QString &line : QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        // Split at the first "=" only: "a=b=c" gives key "a" and value "b=c". A message box's text
        // may hold a "=" itself, so those lines stay whole under "".
        if (line.contains(u'=') && !line.startsWith(QLatin1String("message:")))
            lines.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
        else
            lines.insert(QString(), line);
    }
    return lines;
}

} // namespace

// The real floraview names the atlas it works on, makes a new one and lists every plant, worked
// through its menu by the probe plug-in, in English and Danish.
class TstProgramAtlas : public QObject {
    Q_OBJECT

private slots:
    // Runs before each data row too. Assigning new folders deletes the previous ones, and with
    // them the old probe.txt, to which the probe would otherwise append.
    void init() {
        m_registry = std::make_unique<QTemporaryDir>();
        m_data = std::make_unique<QTemporaryDir>();
        m_out = m_data->filePath(QStringLiteral("probe.txt"));
        m_atlas = testing::placeSampleAtlas(m_registry->path(), m_data->path());
        QVERIFY(!m_atlas.isEmpty());
    }

    // Qt Test does not run a slot whose name ends in "_data" as a test; the two data functions
    // below call it to share the rows.
    void languages_data() {
        QTest::addColumn<QString>("country");
        QTest::addRow("English") << "44";
        QTest::addRow("Danish") << "45";
    }

    void titleNamesTheAtlasAndAllPlantsListsThem_data() { languages_data(); }
    void titleNamesTheAtlasAndAllPlantsListsThem() {
        QFETCH(QString, country);
        useLanguage(country);
        // The order the list is expected to show, with Lbr settling equal names. A missing name
        // becomes "" and still counts as a row.
        const QStringList names = sql(m_atlas, "SELECT coalesce(plant, '') FROM Floratab "
                                               "ORDER BY plant, Lbr");
        QVERIFY(names.size() > 10);
        // Typed in capitals: the list finds the first name so begun, whatever its case.
        const QString typed = names.at(names.size() / 2).left(3).toUpper();
        // The middle name may not be the first with its three letters. If it were "Red clover" and
        // "Red campion" stood before it, "RED" should find "Red campion". The middle name matches
        // itself, so `found` is always set.
        QString found;
        for (const QString &name : names) {
            if (name.left(3).toUpper() == typed) {
                found = name;
                break;
            }
        }

        runFloraview(QStringLiteral("title;allplants:%1;quit").arg(typed));
        const auto seen = readLines(m_out);
        QCOMPARE(seen.values(QString()).join(u'\n'), QString()); // one text: a failure shows it
        // The count goes into the language text first; both parts are then filled in by one call,
        // so a "%1" in the path would not be replaced again.
        QCOMPARE(seen.value(QStringLiteral("title")),
                 QStringLiteral("Florasta 2.0 - %1 (%2)")
                     .arg(QDir::toNativeSeparators(m_data->path()), text(951).arg(names.size())));
        QCOMPARE(seen.value(QStringLiteral("list")), QStringLiteral("shown"));
        QCOMPARE(seen.value(QStringLiteral("rows")), QString::number(names.size()));
        QCOMPARE(seen.value(QStringLiteral("first")), names.first());
        QCOMPARE(seen.value(QStringLiteral("tip")), text(402));
        QCOMPARE(seen.value(QStringLiteral("found")), found);
        QCOMPARE(seen.value(QStringLiteral("record")), found);
    }

    void newAtlasFromTheMenu_data() { languages_data(); }
    void newAtlasFromTheMenu() {
        QFETCH(QString, country);
        useLanguage(country);
        QTemporaryDir folders;
        // The name has a letter outside ASCII, so the path must come through script, program and
        // settings unchanged.
        const QString folder = folders.filePath(QStringLiteral("Bigård"));
        QVERIFY(QDir().mkpath(folder));

        runFloraview(QStringLiteral("newatlas:%1;title;quit").arg(folder));
        const auto seen = readLines(m_out);
        // The folder dialog's caption must be the only line without a key; a message box would add
        // another.
        QCOMPARE(seen.values(QString()),
                 QStringList{QStringLiteral("folder dialog: ") + text(954)});
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Floratab.db")));
        QCOMPARE(support::storedSetting(QStringLiteral("Maindatadir"), m_registry->path()),
                 folder + u'/');
        QCOMPARE(seen.value(QStringLiteral("title")),
                 QStringLiteral("Florasta 2.0 - %1 (%2)")
                     .arg(QDir::toNativeSeparators(folder), text(951).arg(0)));
        // The atlas left behind must still have its records. A failed query counts as 0 here and
        // fails too.
        QCOMPARE(sql(m_atlas, "SELECT count(*) FROM Floratab").value(0).toInt() > 0, true);
    }

private:
    void useLanguage(const QString &country) {
        m_languageFile = testing::useShippedLanguage(m_registry->path(), country);
    }
    // Rows count from 0, and one past the end gives an empty text. useLanguage must have run
    // first, as it sets the file.
    QString text(int row) const { return platform::readAnsiLines(m_languageFile).value(row); }

    void runFloraview(const QString &script) {
        const QString failure = testing::runProbed(script, m_registry->path(), m_out);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Held by pointer so that init can replace the folders between runs.
    std::unique_ptr<QTemporaryDir> m_registry;
    std::unique_ptr<QTemporaryDir> m_data;
    QString m_out;
    QString m_atlas;
    QString m_languageFile;
};

QTEST_MAIN(TstProgramAtlas)
#include "tst_programatlas.moc"
