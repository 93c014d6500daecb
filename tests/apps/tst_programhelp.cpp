/*
 * Runs floraview as a separate process with a semicolon-separated script of steps, then compares
 * the lines the probe wrote to a text file with the lines expected. Before each data row, init()
 * makes a fresh registry folder and data folder and puts a sample atlas in place, so settings and
 * output do not carry over. A test must choose the language before it starts the program, and may
 * read the output only after the run.
 */
#include "probedprogram.h"
#include "support/files.h"
#include "support/storedsettings.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace florasta;

// The real floraview's help, worked with the keys by the probe plug-in in a process of its own:
// F1 in each window opens that window's page, and the help window's keys work.
class TstProgramHelp : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_registry = std::make_unique<QTemporaryDir>();
        m_data = std::make_unique<QTemporaryDir>();
        m_out = m_data->filePath(QStringLiteral("probe.txt"));
        QVERIFY(!testing::placeSampleAtlas(m_registry->path(), m_data->path()).isEmpty());
    }

    void f1OpensTheWindowsOwnPage_data() {
        QTest::addColumn<QString>("country");
        QTest::addRow("English") << QStringLiteral("44");
        QTest::addRow("Danish") << QStringLiteral("45");
    }

    void f1OpensTheWindowsOwnPage() {
        QFETCH(QString, country);
        useLanguage(country);
        const std::pair<const char *, const char *> windows[] = {
            {"Main1", "200.html"},          {"Edit1", "record.html"},
            {"Search1", "query.html"},      {"QuickSearch1", "quicksearch.html"},
            {"Identify1", "identify.html"}, {"PictureGrid1", "picturegrid.html"},
            {"Samples1", "samples.html"},   {"SharedAtlas1", "shared.html"},
        };
        // The script asks by item name, but the probe answers with the window's name, and the two
        // often differ: Search1 comes back as PQuery. An item with no entry here would put an
        // empty window name into the expected lines.
        const QHash<QString, QString> shownBy{
            {QStringLiteral("Main1"), QStringLiteral("Main1")},
            {QStringLiteral("Edit1"), QStringLiteral("Pollen")},
            {QStringLiteral("Search1"), QStringLiteral("PQuery")},
            {QStringLiteral("QuickSearch1"), QStringLiteral("QuickSearch")},
            {QStringLiteral("Identify1"), QStringLiteral("Identify")},
            {QStringLiteral("PictureGrid1"), QStringLiteral("PictureGrid")},
            {QStringLiteral("Samples1"), QStringLiteral("Samples")},
            {QStringLiteral("SharedAtlas1"), QStringLiteral("SharedAtlasDlg")},
        };
        QStringList script;
        QStringList expected;
        // Each window adds one script step and two expected lines. Edit1 sends f1:Edit1 and
        // expects f1=Pollen:record.html, then closed=Pollen, so the array's order is also the
        // order the output must have.
        for (const auto &[item, page] : windows) {
            const QString window = shownBy.value(QLatin1String(item));
            script << QStringLiteral("f1:") + QLatin1String(item);
            expected << QStringLiteral("f1=%1:%2").arg(window, QLatin1String(page))
                     << QStringLiteral("closed=") + window;
        }
        runFloraview(script.join(u';') + QStringLiteral(";quit"));
        QCOMPARE(probeLines(), expected);
    }

    void helpWindowGoesBackAndForwardAndCloses_data() { f1OpensTheWindowsOwnPage_data(); }

    void helpWindowGoesBackAndForwardAndCloses() {
        QFETCH(QString, country);
        useLanguage(country);
        runFloraview(QStringLiteral("helpnav;quit"));
        QCOMPARE(probeLines(),
                 (QStringList{QStringLiteral("back=200.html"), QStringLiteral("forward=keys.html"),
                              QStringLiteral("help=closed")}));
    }

private:
    void useLanguage(const QString &country) {
        testing::useShippedLanguage(m_registry->path(), country);
    }

    QStringList probeLines() const {
        // Empty parts are skipped so that a newline at the end of the file adds no empty entry to
        // the comparison.
        return QString::fromUtf8(support::fileBytes(m_out)).split(u'\n', Qt::SkipEmptyParts);
    }

    void runFloraview(const QString &script) {
        // An empty string means the run succeeded; otherwise the text says what failed and becomes
        // the test's message.
        const QString failure = testing::runProbed(script, m_registry->path(), m_out);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    std::unique_ptr<QTemporaryDir> m_registry;
    std::unique_ptr<QTemporaryDir> m_data;
    QString m_out;
};

QTEST_GUILESS_MAIN(TstProgramHelp)
#include "tst_programhelp.moc"
