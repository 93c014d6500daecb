// The real floraview worked by the probe plug-in where keys, focus and windows matter: Enter in
// the identification's characteristics, and the picture path dialog's folder list.
#include "probedprogram.h"
#include "support/files.h"
#include "support/storedsettings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace florasta;

namespace {

QStringList probeLines(const QString &file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class TstProgramSearch : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_registry = std::make_unique<QTemporaryDir>();
        m_data = std::make_unique<QTemporaryDir>();
        m_out = m_data->filePath(QStringLiteral("probe.txt"));
        QVERIFY(!testing::placeSampleAtlas(m_registry->path(), m_data->path()).isEmpty());
        language(QStringLiteral("44"));
    }

    void enterInTheCharacteristicsOpensTheBest_data() {
        QTest::addColumn<QString>("country");
        QTest::addRow("English") << QStringLiteral("44");
        QTest::addRow("Danish") << QStringLiteral("45");
    }

    // The window opens with the keyboard on the characteristics: a colour ticked there, Enter
    // opens the best candidate's record, as Enter on the candidates does.
    void enterInTheCharacteristicsOpensTheBest() {
        QFETCH(QString, country);
        language(country);
        runFloraview(QStringLiteral("identifyenter;quit"));
        QCOMPARE(probeLines(m_out).join(u'\n'), QStringLiteral("record=Heather"));
    }

    void picturePathShowsTheFolderItOpensAt_data() {
        QTest::addColumn<QString>("folder");
        QTest::addRow("three levels deep") << QStringLiteral("m/n/o");
        QTest::addRow("spaces and other scripts")
            << QStringLiteral("m/n/Bilder \u00e6\u00f8\u00e5 \u82b1");
    }

    // The dialog opens where the program runs. Among many folders that the model lists after
    // the dialog shows, that folder must be in sight.
    void picturePathShowsTheFolderItOpensAt() {
        QFETCH(QString, folder);
        QTemporaryDir tree;
        QVERIFY(QDir(tree.path()).mkpath(folder));
        // Folders before and after it at every level, more than the list shows at once.
        const QStringList levels = folder.split(u'/');
        QString at = tree.path();
        for (const QString &level : levels) {
            for (int i = 0; i < 40; ++i) {
                QVERIFY(QDir(at).mkpath(QStringLiteral("a%1").arg(i, 2, 10, QLatin1Char('0'))));
                QVERIFY(QDir(at).mkpath(QStringLiteral("z%1").arg(i, 2, 10, QLatin1Char('0'))));
            }
            at += u'/' + level;
        }
        runFloraview(QStringLiteral("picturepath;quit"), at);
        QCOMPARE(probeLines(m_out).join(u'\n'),
                 QStringLiteral("path=%1\npathrow=in sight").arg(at));
    }

private:
    void language(const QString &country) {
        testing::useShippedLanguage(m_registry->path(), country);
    }

    void runFloraview(const QString &script, const QString &workingDir = {}) {
        const QString failure = testing::runProbed(script, m_registry->path(), m_out, workingDir);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    std::unique_ptr<QTemporaryDir> m_registry;
    std::unique_ptr<QTemporaryDir> m_data;
    QString m_out;
};

QTEST_GUILESS_MAIN(TstProgramSearch)
#include "tst_programsearch.moc"
