// What a measured grain is called: its shape class by P/E and its size class in the atlas's
// size list, and the scale an objective is calibrated to.
#include "measure/calibration.h"
#include "measure/grainclass.h"

#include <QTest>

using namespace florasta::measure;

// Lets the type be a column of a test table. The macro has to stand outside any namespace, hence
// the full name.
Q_DECLARE_METATYPE(florasta::measure::ShapeClass)
Q_DECLARE_METATYPE(florasta::measure::Objective)

class TestGrainClass : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs these by name: a slot ending in _data fills the table, and the slot without
    // the ending runs once for each row.
    void shape_data();
    void shape();
    void size_data();
    void size();
    void scaleFromLine_data();
    void scaleFromLine();
    void objectivesInSettings_data();
    void objectivesInSettings();
};

// Dividing by 100 makes the polar value readable as the ratio in percent, so each pair of rows
// brackets one limit in steps of 0.01.
void TestGrainClass::shape_data() {
    QTest::addColumn<double>("polar");
    QTest::addColumn<double>("equatorial");
    QTest::addColumn<ShapeClass>("expected");
    using S = ShapeClass;
    // Every limit, just below and just above; a limit goes to the class nearer spheroidal.
    QTest::addRow("0.49") << 49.0 << 100.0 << S::Peroblate;
    QTest::addRow("0.50") << 50.0 << 100.0 << S::Oblate;
    QTest::addRow("0.74") << 74.0 << 100.0 << S::Oblate;
    QTest::addRow("0.75") << 75.0 << 100.0 << S::Suboblate;
    QTest::addRow("0.87") << 87.0 << 100.0 << S::Suboblate;
    QTest::addRow("0.88") << 88.0 << 100.0 << S::Spheroidal;
    // Equal axes give exactly 1 at any size, so the size of the grain must not matter.
    QTest::addRow("1.00") << 31.0 << 31.0 << S::Spheroidal;
    QTest::addRow("1.14") << 114.0 << 100.0 << S::Spheroidal;
    QTest::addRow("1.15") << 115.0 << 100.0 << S::Subprolate;
    QTest::addRow("1.33") << 133.0 << 100.0 << S::Subprolate;
    QTest::addRow("1.34") << 134.0 << 100.0 << S::Prolate;
    QTest::addRow("2.00") << 200.0 << 100.0 << S::Prolate;
    QTest::addRow("2.01") << 201.0 << 100.0 << S::Perprolate;
    // The class follows the ratio shown to two decimals: 0.7496 reads as 0.75.
    QTest::addRow("0.7496 shows 0.75") << 74.96 << 100.0 << S::Suboblate;
    // 1.1449 is rounded to 1.14 and stays spheroidal, although it lies above the limit of 1.14
    // when unrounded.
    QTest::addRow("1.1449 shows 1.14") << 114.49 << 100.0 << S::Spheroidal;
    // Micrometres from a scale, as a measurement gives them.
    QTest::addRow("22 by 25 um") << 22.0 << 25.0 << S::Spheroidal;
}

void TestGrainClass::shape() {
    QFETCH(double, polar);
    QFETCH(double, equatorial);
    QFETCH(ShapeClass, expected);
    // Rounding comes first and the class is taken from the rounded ratio, so a class can't
    // contradict the number on the screen. Classed directly, 0.7496 would fall below 0.75 and be
    // oblate. The 22 by 25 row gives 0.88, the lowest spheroidal ratio.
    QCOMPARE(shapeClass(shownRatio(polar, equatorial)), expected);
}

// The expected line is an index into the list from 0, with -1 for no line. The ranges are read out
// of the text itself, so the lists vary in wording, spacing and unit.
void TestGrainClass::size_data() {
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<double>("micrometres");
    QTest::addColumn<int>("line");
    const QStringList english{QString::fromUtf8("Very small            < 20 \u00b5m"),
                              QString::fromUtf8("Small             20 -   30 \u00b5m"),
                              QString::fromUtf8("Medium          30 -   50 \u00b5m"),
                              QString::fromUtf8("Large             50 - 100 \u00b5m"),
                              QString::fromUtf8("Very large            >100 \u00b5m")};
    QTest::addRow("19.9") << english << 19.9 << 0;
    // A shared limit belongs to the upper line: 20 ends "< 20" and begins "20 - 30".
    QTest::addRow("20 starts small") << english << 20.0 << 1;
    QTest::addRow("29.99") << english << 29.99 << 1;
    QTest::addRow("30 starts medium") << english << 30.0 << 2;
    QTest::addRow("50 starts large") << english << 50.0 << 3;
    // The last limit goes the other way, because the final line says "> 100" and so leaves 100
    // itself to the line before.
    QTest::addRow("100 is still large") << english << 100.0 << 3;
    QTest::addRow("100.1 very large") << english << 100.1 << 4;
    QTest::addRow("a tiny grain") << english << 5.0 << 0;
    const QStringList danish{QStringLiteral("Meget lille < 20"), QStringLiteral("Lille 20-30"),
                             QStringLiteral("Mellem 30-50"), QStringLiteral("Stor 50-100"),
                             QStringLiteral("Meget stor > 100")};
    QTest::addRow("another wording") << danish << 42.0 << 2;
    const QStringList decimals{QStringLiteral("< 12,5"), QStringLiteral("12,5 - 40"),
                               QStringLiteral("> 40")};
    // The comma has to be read as a decimal point. Taken as a separator, "12,5" would become two
    // numbers and the limits would be wrong.
    QTest::addRow("decimal comma") << decimals << 12.5 << 1;
    // A user's own list without numbers is read by the shipped ranges, line by line.
    const QStringList words{QStringLiteral("tiny"), QStringLiteral("small"),
                            QStringLiteral("medium"), QStringLiteral("large"),
                            QStringLiteral("huge")};
    // 55 lies in the shipped range of 50 to 100, which is the fourth line, index 3.
    QTest::addRow("list without numbers") << words << 55.0 << 3;
    // The shipped ranges do not step in here, as there is no line an index could point to.
    QTest::addRow("empty list") << QStringList() << 55.0 << -1;
    QTest::addRow("not a size") << english << -1.0 << -1;
}

void TestGrainClass::size() {
    QFETCH(QStringList, list);
    QFETCH(double, micrometres);
    QFETCH(int, line);
    QCOMPARE(sizeLineOf(micrometres, list), line);
}

void TestGrainClass::scaleFromLine_data() {
    QTest::addColumn<double>("pixels");
    QTest::addColumn<double>("micrometres");
    QTest::addColumn<double>("scale"); // 0: none
    // The scale is micrometres per pixel: 100 / 400 = 0.25. A zero or negative input gives no
    // scale at all, which the table writes as 0.
    QTest::addRow("100 um over 400 px") << 400.0 << 100.0 << 0.25;
    QTest::addRow("a click, no line") << 0.0 << 100.0 << 0.0;
    QTest::addRow("no length typed") << 400.0 << 0.0 << 0.0;
    QTest::addRow("negative length") << 400.0 << -10.0 << 0.0;
}

void TestGrainClass::scaleFromLine() {
    QFETCH(double, pixels);
    QFETCH(double, micrometres);
    QFETCH(double, scale);
    // The full name is needed, because inside the class the plain name means this test slot.
    const auto found = florasta::measure::scaleFromLine(pixels, micrometres);
    // Presence is checked first, so a missing scale fails here and is not dereferenced below.
    QCOMPARE(found.has_value(), scale > 0);
    if (found)
        QCOMPARE(*found, scale);
}

void TestGrainClass::objectivesInSettings_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Objective>>("expected");
    // The second name holds the semicolon and the equals sign that separate entries and values in
    // the setting, and a percent sign as well. The row's text comes from objectivesSetting, so
    // writer and reader are tested against each other.
    const QList<Objective> two{{QStringLiteral("40x"), 0.1625},
                               {QStringLiteral("100x oil; 1=2%"), 0.065}};
    QTest::addRow("round trip of awkward names")
        << florasta::measure::objectivesSetting(two) << two;
    QTest::addRow("empty") << QString() << QList<Objective>();
    // The bad entries have, in turn, no name, no value, a value that is no number, a negative one
    // and nan. Good entries stand first and last to show that reading goes on past the bad ones.
    QTest::addRow("damaged entries skipped")
        << QStringLiteral("40x=0.16;=0.2;10x;20x=abc;4x=-1;63x=nan;100x=0.065")
        << QList<Objective>{{QStringLiteral("40x"), 0.16}, {QStringLiteral("100x"), 0.065}};
    // The scale kept is 0.16; the later 0.2 does not replace it.
    QTest::addRow("a name twice keeps the first")
        << QStringLiteral("40x=0.16;40x=0.2") << QList<Objective>{{QStringLiteral("40x"), 0.16}};
}

void TestGrainClass::objectivesInSettings() {
    QFETCH(QString, text);
    QFETCH(QList<Objective>, expected);
    QCOMPARE(objectivesFromSetting(text), expected);
}

QTEST_GUILESS_MAIN(TestGrainClass)
#include "tst_grainclass.moc"
