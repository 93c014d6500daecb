// The help pages as the build lays them beside the programs: the contents lead to every page, no
// link leads nowhere, and every page a window opens on F1 is there.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

const QString HelpDir = QStringLiteral(HELP_DIR);

QString read(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Whether `page#anchor` (or `page` alone) names a page of the folder and a place in it.
QString missing(const QString &target) {
    const QString file = target.section(u'#', 0, 0);
    const QString anchor = target.section(u'#', 1);
    const QString text = read(HelpDir + u'/' + file);
    if (text.isEmpty())
        return QStringLiteral("no page %1").arg(file);
    if (!anchor.isEmpty() &&
        !text.contains(QRegularExpression(
            QStringLiteral("(id|name)=\"%1\"").arg(QRegularExpression::escape(anchor)))))
        return QStringLiteral("no place %1 in %2").arg(anchor, file);
    return {};
}

// The links of a page to other pages of the help (not to the web or to mail).
QStringList localLinks(const QString &page) {
    QStringList links;
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    for (const auto &match : href.globalMatch(read(HelpDir + u'/' + page))) {
        const QString link = match.captured(1);
        if (!link.contains(u':'))
            links << link;
    }
    return links;
}

} // namespace

class TstHelpPages : public QObject {
    Q_OBJECT

private slots:
    void theContentsLeadToEveryPage() {
        QSet<QString> reached{QStringLiteral("index.html")};
        QStringList toVisit{QStringLiteral("index.html")};
        while (!toVisit.isEmpty()) {
            const QString page = toVisit.takeFirst();
            for (const QString &link : localLinks(page)) {
                const QString problem = missing(link);
                QVERIFY2(problem.isEmpty(), qPrintable(page + QStringLiteral(": ") + problem));
                const QString file = link.section(u'#', 0, 0);
                if (!reached.contains(file)) {
                    reached.insert(file);
                    toVisit << file;
                }
            }
        }
        const QStringList shipped = QDir(HelpDir).entryList({QStringLiteral("*.html")});
        QVERIFY(!shipped.isEmpty());
        for (const QString &page : shipped)
            QVERIFY2(reached.contains(page), qPrintable(page + QStringLiteral(" is not linked")));
    }

    void everyPageLeadsBackToTheContents() {
        for (const QString &page : QDir(HelpDir).entryList({QStringLiteral("*.html")})) {
            if (page == QLatin1String("index.html"))
                continue;
            QVERIFY2(localLinks(page).contains(QStringLiteral("index.html")), qPrintable(page));
            QVERIFY2(read(HelpDir + u'/' + page).contains(QStringLiteral("<title>")),
                     qPrintable(page));
        }
    }

    // Each window names its page in its code; a page renamed or never written would leave F1
    // on the contents.
    void everyWindowsF1PageIsThere() {
        static const QRegularExpression named(
            QStringLiteral("setHelpPage\\([^,]+,\\s*QStringLiteral\\(\"([^\"]+)\"\\)\\)"));
        static const QRegularExpression topic(
            QStringLiteral("showHelpTopic\\([^;]+,\\s*(?:HelpTopic|(\\d+))\\)"));
        QStringList pages;
        QDirIterator files(QStringLiteral(SOURCE_DIR), {QStringLiteral("*.cpp")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString text = read(path);
            for (const auto &match : named.globalMatch(text))
                pages << match.captured(1) + u'@' + QFileInfo(path).fileName();
            for (const auto &match : topic.globalMatch(text)) {
                if (match.captured(1).toInt() > 0)
                    pages << match.captured(1) + QStringLiteral(".html@") +
                                 QFileInfo(path).fileName();
            }
        }
        QVERIFY(!pages.isEmpty());
        for (const QString &found : pages) {
            const QString problem = missing(found.section(u'@', 0, 0));
            QVERIFY2(problem.isEmpty(),
                     qPrintable(found.section(u'@', 1) + QStringLiteral(": ") + problem));
        }
    }
};

QTEST_GUILESS_MAIN(TstHelpPages)
#include "tst_helppages.moc"
