// Counts in every shipped language: the singular row for one (and, in French, for none), the
// plural row for the rest, so no message says "1 plants found".
#include "lang/addedtexts.h"
#include "lang/languagetable.h"
#include "lang/plural.h"

#include <QTest>

using namespace florasta::lang;

// The first test loads a real language file for each case and formats a count with it. The second
// compares the singular and plural patterns themselves, without any number filled in.
class TestPlural : public QObject {
    Q_OBJECT

private slots:
    void countsReadRightInEveryLanguage_data();
    void countsReadRightInEveryLanguage();
    void everySingularRowKeepsItsNumber();
    // Qt Test calls this after each data row, failed ones included, so a language put in force for
    // one case cannot leak into the next.
    void cleanup() { putInForce(LanguageTable::builtin()); }
};

void TestPlural::countsReadRightInEveryLanguage_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("text");
    QTest::addRow("English none") << "44" << qint64(0) << "0 plants found";
    QTest::addRow("English one") << "44" << qint64(1) << "1 plant found";
    QTest::addRow("English two") << "44" << qint64(2) << "2 plants found";
    // Eleven and twenty-one guard against a rule that looks at the last digit: both end in 1 and
    // still take the plural.
    QTest::addRow("English eleven") << "44" << qint64(11) << "11 plants found";
    QTest::addRow("English twenty-one") << "44" << qint64(21) << "21 plants found";
    QTest::addRow("Danish one") << "45" << qint64(1) << "1 plante fundet";
    QTest::addRow("Danish none") << "45" << qint64(0) << "0 planter fundet";
    QTest::addRow("Swedish one") << "46" << qint64(1) << "1 växt hittades";
    QTest::addRow("Norwegian three") << "47" << qint64(3) << "3 planter funnet";
    QTest::addRow("German one") << "49" << qint64(1) << "1 Pflanze gefunden";
    QTest::addRow("German none") << "49" << qint64(0) << "0 Pflanzen gefunden";
    // French says none in the singular.
    QTest::addRow("French none") << "33" << qint64(0) << "0 plante trouvée";
    QTest::addRow("French one") << "33" << qint64(1) << "1 plante trouvée";
    QTest::addRow("French two") << "33" << qint64(2) << "2 plantes trouvées";
    QTest::addRow("Dutch one") << "31" << qint64(1) << "1 plant gevonden";
    QTest::addRow("Dutch two") << "31" << qint64(2) << "2 planten gevonden";
}

void TestPlural::countsReadRightInEveryLanguage() {
    QFETCH(QString, code);
    QFETCH(qint64, n);
    QFETCH(QString, text);
    LanguageTable table;
    // The code completes the file name, so "45" loads Wlang32.45.
    table.loadFromFile(QStringLiteral(FLORASTA_LANG_SOURCE_DIR "/Wlang32.") + code);
    // countText() takes no table, so the language must be in force before the call.
    putInForce(table);
    // The count is used twice: first to choose the row, then to replace %1 in it. For Danish, 1
    // picks the singular pattern and gives "1 plante fundet", while 0 picks the plural.
    QCOMPARE(countText(n, Added::PlantsFoundOne, Added::PlantsFound).arg(n), text);
}

void TestPlural::everySingularRowKeepsItsNumber() {
    // Each singular row stands in for its plural one with the same numbers filled in.
    const QList<std::pair<Added, Added>> pairs = {
        {Added::PlantsFoundOne, Added::PlantsFound},
        {Added::IdentifyCandidatesOne, Added::IdentifyCandidates},
        {Added::PictureGridCountOne, Added::PictureGridCount},
        {Added::GrainsCountedOne, Added::GrainsCounted},
        {Added::TooFewGrainsOne, Added::TooFewGrains},
        {Added::MeasurementSummaryOne, Added::MeasurementSummary},
        {Added::ConnectionWorksOne, Added::ConnectionWorks},
    };
    for (const auto &[one, many] : pairs) {
        // Both patterns come from the table in force, which cleanup() has set back to English
        // after the test before.
        const QString single = text(one);
        const QString plural = text(many);
        // Two equal texts would pass the marker check below, yet a count of one would still read
        // as a plural.
        QVERIFY2(single != plural, qPrintable(single));
        // QString::arg() fills the lowest-numbered marker left. If the singular lacked %1, the
        // first value would land in %2 and every later one would move along. A surplus marker
        // would stay visible in the message.
        for (const char *argument : {"%1", "%2", "%3", "%4", "%5"})
            QCOMPARE(single.contains(QLatin1String(argument)),
                     plural.contains(QLatin1String(argument)));
    }
}

QTEST_GUILESS_MAIN(TestPlural)
#include "tst_plural.moc"
