/*
 * Checks the lookups that lead from a plant field's stored value to its column and index. One test
 * feeds in good and bad text values, and the other takes the three fields to their values and
 * back, then compares their indexes with the schema's own list, so a change made on one side alone
 * shows up here.
 */
#include "data/plantfield.h"
#include "data/pollenschema.h"

#include <QTest>

using namespace florasta::data;

class tst_PlantField : public QObject {
    Q_OBJECT

private slots:
    void index_data();
    void index();
    void eachFieldNamesItsIndexedColumn();
};

void tst_PlantField::index_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("index");

    QTest::addRow("Plant") << "Plant"
                           << "Plante";
    QTest::addRow("Finname") << "Finname"
                             << "Local";
    QTest::addRow("Botname") << "Botname"
                             << "Latin";
    // A value in another letter case was edited by hand: it names no field.
    QTest::addRow("plant") << "plant"
                           << "";
    QTest::addRow("FINNAME") << "FINNAME"
                             << "";
    QTest::addRow("another column") << "colour"
                                    << "";
    QTest::addRow("empty") << ""
                           << "";
}

void tst_PlantField::index() {
    QFETCH(QString, value);
    QFETCH(QString, index);
    QCOMPARE(indexForPlantField(value), index);
    // Both lookups must agree on what is unknown: a row with an empty expected index, such as
    // colour, must also give no field.
    QCOMPARE(plantFieldNamed(value).has_value(), !index.isEmpty());
}

void tst_PlantField::eachFieldNamesItsIndexedColumn() {
    // The value round-trips, and the index found for it lies on the column it names.
    for (PlantField field : {PlantField::Plant, PlantField::Finname, PlantField::Botname}) {
        QCOMPARE(plantFieldNamed(plantFieldValue(field)), field);
        QVERIFY(findPollenColumn(plantFieldColumn(field)));
        const QString index = plantFieldIndex(field);
        // Stays false if the schema has no index of this name, and also if that index lies on
        // another column, so both mistakes fail the check below.
        bool found = false;
        for (const PollenIndex &i : pollenIndexes()) {
            if (index == QLatin1StringView(i.name))
                found = plantFieldColumn(field) == QLatin1StringView(i.column);
        }
        QVERIFY2(found, qPrintable(index));
    }
}

QTEST_GUILESS_MAIN(tst_PlantField)
#include "tst_plantfield.moc"
