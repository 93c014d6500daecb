#include "lang/addedtexts.h"
#include "platform/ansitext.h"
#include "probedprogram.h"
#include "support/files.h"
#include "support/storedsettings.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace florasta;

namespace {

const QString ProgramDir = QFileInfo(QStringLiteral(FLORAVIEW_EXE)).absolutePath() + u'/';

QStringList languageRows(const QString &country) {
    return platform::readAnsiLines(ProgramDir + QStringLiteral("Wlang32.") + country);
}

QString row(const QStringList &rows, lang::Added which) {
    return rows.at(int(which));
}

// The lines that start with `prefix`, without it.
QStringList linesAfter(const QStringList &lines, const QString &prefix) {
    QStringList found;
    for (const QString &line : lines)
        if (line.startsWith(prefix))
            found << line.mid(prefix.size());
    return found;
}

} // namespace

// The real floraview worked from the keyboard alone, every key through the window system, by the
// probe plug-in in a process of its own, in English and in Danish.
class TstProgramKeys : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_registry = std::make_unique<QTemporaryDir>();
        m_data = std::make_unique<QTemporaryDir>();
        m_out = m_data->filePath(QStringLiteral("probe.txt"));
        m_atlas = testing::placeSampleAtlas(m_registry->path(), m_data->path());
        QVERIFY(!m_atlas.isEmpty());
        useLanguage(QStringLiteral("44"));
    }

    void menusOpenFromTheKeyboard_data() {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("titles");
        const QStringList main{"File1=Alt+F:File1", "database1=Alt+D:database1",
                               "Config1=Alt+T:Config1", "Help1=Alt+H:Help1", "Exit2=Alt+X:command"};
        QTest::addRow("English main window") << "44"
                                             << "main" << main;
        QTest::addRow("Danish main window")
            << "45"
            << "main"
            << QStringList{"File1=Alt+F:File1", "database1=Alt+D:database1",
                           "Config1=Alt+U:Config1", "Help1=Alt+H:Help1", "Exit2=Alt+X:command"};
        for (const auto &[name, country] :
             {std::pair{"English", "44"}, std::pair{"Danish", "45"}}) {
            QTest::addRow("%s record window", name)
                << country << "record" << QStringList{"File1=Alt+F:File1", "Help1=Alt+H:command"};
            QTest::addRow("%s query builder", name)
                << country << "query" << QStringList{"File1=Alt+F:File1", "Help1=Alt+H:command"};
        }
    }

    // Alt and each title's key open that title's menu, every item of it has a key of its own
    // in that menu, and F10 opens the first menu.
    void menusOpenFromTheKeyboard() {
        QFETCH(QString, country);
        QFETCH(QString, window);
        QFETCH(QStringList, titles);
        useLanguage(country);
        const QStringList lines = run(QStringLiteral("menukeys:%1;quit").arg(window));
        QCOMPARE(linesAfter(lines, QStringLiteral("key ")).join(u'\n'),
                 (titles + QStringList{QStringLiteral("F10=File1")}).join(u'\n'));
        const QStringList items = linesAfter(lines, QStringLiteral("item "));
        QVERIFY(!items.isEmpty());
        QHash<QString, QSet<QString>> keysOfMenu;
        for (const QString &item : items) {
            const QString menu = item.section(u'/', 0, 0);
            const QString key = item.section(u'=', 1);
            QVERIFY2(key != QLatin1String("none"), qPrintable(item));
            QVERIFY2(!keysOfMenu[menu].contains(key), qPrintable(QStringLiteral("clash: ") + item));
            keysOfMenu[menu].insert(key);
        }
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^(key|item) "))).size(),
                 lines.size());
    }

    void altLettersLeaveTheRecordAlone_data() {
        QTest::addColumn<QString>("country");
        QTest::addRow("English") << "44";
        QTest::addRow("Danish") << "45";
    }

    // Alt+N, which no menu takes, types nothing; Alt+F opens the File menu and types nothing;
    // the program ends without a question, the atlas as it was.
    void altLettersLeaveTheRecordAlone() {
        QFETCH(QString, country);
        useLanguage(country);
        const QByteArray atlas = support::fileBytes(m_atlas);
        QCOMPARE(run(QStringLiteral("altkeys:nfnq;quit")),
                 (QStringList{"focus=Editbot_name", "alt+n=none", "alt+f=File1", "alt+n=none",
                              "alt+q=none", "text=unchanged"}));
        QCOMPARE(support::fileBytes(m_atlas), atlas);
    }

    // Ctrl+End, Ctrl+Home, Ctrl+Page Down and Up step through the atlas from the name box the
    // window opens on, and the navigator's tool tip names the key.
    void recordsStepFromTheKeyboard() {
        const QStringList lines = run(
            QStringLiteral("stepkeys:Ctrl+End,Ctrl+Home,Ctrl+PgDown,Ctrl+PgDown,Ctrl+PgUp;quit"));
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[1], QStringLiteral("tip=Next record (Ctrl+PgDown)"));
        QStringList places;
        for (const QString &title : linesAfter(lines, QStringLiteral("title=")))
            places << title.section(QStringLiteral(" - "), -1);
        QCOMPARE(places, (QStringList{"record 1 of 45", "record 45 of 45", "record 1 of 45",
                                      "record 2 of 45", "record 3 of 45", "record 2 of 45"}));
    }

    void titleTellsWhatNextStepsThrough_data() {
        QTest::addColumn<QString>("country");
        QTest::addRow("English") << "44";
        QTest::addRow("Danish") << "45";
    }

    // Opened from a search, the record window's title has the place in the list of plants found
    // and the place in the atlas: Next leaves the list and says so, Ctrl+Up comes back to it.
    // The tool tips say which key steps through which.
    void titleTellsWhatNextStepsThrough() {
        QFETCH(QString, country);
        useLanguage(country);
        const QStringList rows = languageRows(country);
        const QStringList lines = run(QStringLiteral("liststeps:honn:Ctrl+PgDown,Ctrl+Up;quit"));
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[1], QStringLiteral("tip=%1 (Ctrl+PgDown) / %2")
                               .arg(rows.at(159), row(rows, lang::Added::RecordStepsThroughAtlas)));
        QCOMPARE(lines[2], QStringLiteral("listtip=%1 / %2")
                               .arg(rows.at(402), row(rows, lang::Added::PlantListStepKeys)
                                                      .arg(QStringLiteral("Ctrl+Down"),
                                                           QStringLiteral("Ctrl+Up"))));
        const QStringList titles = linesAfter(lines, QStringLiteral("title="));
        const QString inList = row(rows, lang::Added::TitleListPlace).arg(1).arg(1);
        const QString notInList = row(rows, lang::Added::TitleNotInList);
        const QRegularExpression title(QStringLiteral("^Florasta - (.+) - (.+) - (.+)$"));
        QStringList names;
        QStringList listPlaces;
        QList<int> atlasPlaces;
        const QString atlasPlace = row(rows, lang::Added::TitleAtlasPlace);
        for (const QString &shown : titles) {
            const QRegularExpressionMatch parts = title.match(shown);
            QVERIFY2(parts.hasMatch(), qPrintable(shown));
            names << parts.captured(1);
            listPlaces << parts.captured(2);
            bool found = false;
            for (int n = 1; n <= 45 && !found; ++n) {
                if (parts.captured(3) == atlasPlace.arg(n).arg(45)) {
                    atlasPlaces << n;
                    found = true;
                }
            }
            QVERIFY2(found, qPrintable(shown));
        }
        QCOMPARE(names[0], QStringLiteral("Phacelia"));
        QCOMPARE(names[2], QStringLiteral("Phacelia"));
        QVERIFY(names[1] != names[0]);
        QCOMPARE(listPlaces, (QStringList{inList, notInList, inList}));
        QCOMPARE(atlasPlaces[1], atlasPlaces[0] + 1);
        QCOMPARE(atlasPlaces[2], atlasPlaces[0]);
    }

private:
    void useLanguage(const QString &country) {
        testing::useShippedLanguage(m_registry->path(), country);
    }

    // What the probe wrote, line by line.
    QStringList run(const QString &script) {
        if (const QString failure = testing::runProbed(script, m_registry->path(), m_out);
            !failure.isEmpty())
            return {failure};
        return QString::fromUtf8(support::fileBytes(m_out)).split(u'\n', Qt::SkipEmptyParts);
    }

    std::unique_ptr<QTemporaryDir> m_registry;
    std::unique_ptr<QTemporaryDir> m_data;
    QString m_out;
    QString m_atlas;
};

QTEST_GUILESS_MAIN(TstProgramKeys)
#include "tst_programkeys.moc"
