/*
 * Checks which telephone country code is chosen for a territory, and that the program directory
 * can be used as a path prefix. One test pins known codes from a table. Another sweeps over the
 * territories of QLocale and reports those that got the default code 44 without being British,
 * which finds gaps the table does not name.
 */
#include "platform/environment.h"
#include "platform/locations.h"

#include <QtTest>

using namespace florasta::platform;

class TstEnvironment : public QObject {
    Q_OBJECT

private slots:
    void countryCodes_data() {
        QTest::addColumn<QLocale::Territory>("territory");
        QTest::addColumn<QString>("code");
        QTest::addRow("Denmark") << QLocale::Denmark << QStringLiteral("45");
        QTest::addRow("United Kingdom") << QLocale::UnitedKingdom << QStringLiteral("44");
        QTest::addRow("United States") << QLocale::UnitedStates << QStringLiteral("1");
        QTest::addRow("Germany") << QLocale::Germany << QStringLiteral("49");
        QTest::addRow("Finland") << QLocale::Finland << QStringLiteral("358");
        QTest::addRow("Thailand") << QLocale::Thailand << QStringLiteral("66");
        QTest::addRow("Brazil") << QLocale::Brazil << QStringLiteral("55");
        QTest::addRow("Kenya") << QLocale::Kenya << QStringLiteral("254");
        QTest::addRow("Vietnam") << QLocale::Vietnam << QStringLiteral("84");
        QTest::addRow("Faroe Islands") << QLocale::FaroeIslands << QStringLiteral("298");
        // Without a territory, or with one that has no code, the answer is 44, the same as for the
        // United Kingdom.
        QTest::addRow("no territory") << QLocale::AnyTerritory << QStringLiteral("44");
        QTest::addRow("no telephone code") << QLocale::Antarctica << QStringLiteral("44");
    }
    void countryCodes() {
        QFETCH(QLocale::Territory, territory);
        QFETCH(QString, code);
        QCOMPARE(countryCodeFor(territory), code);
    }

    // Only the United Kingdom and its Crown dependencies dial 44; any other territory that
    // reads 44 has fallen through to the default.
    void everyTerritoryWithATelephoneCodeHasItsOwn() {
        const QSet<QString> withoutCode = {
            QStringLiteral("AQ"), QStringLiteral("BV"), QStringLiteral("GS"),
            QStringLiteral("HM"), QStringLiteral("TF"), QStringLiteral("CP"),
        };
        const QSet<QString> british = {QStringLiteral("GB"), QStringLiteral("GG"),
                                       QStringLiteral("IM"), QStringLiteral("JE")};
        QStringList missing;
        // Starts at 1 because 0 is AnyTerritory, which is expected to give the default.
        for (int t = 1; t <= int(QLocale::LastTerritory); ++t) {
            const auto territory = QLocale::Territory(t);
            const QString iso = QLocale::territoryToCode(territory);
            // World and the continents have three-digit codes such as 001 and drop out by their
            // length. QO, EU, EZ and UN have two letters but stand for groups of territories, so
            // they are named one by one.
            if (iso.size() != 2 || withoutCode.contains(iso) || british.contains(iso) ||
                iso == QLatin1String("QO") || iso == QLatin1String("EU") ||
                iso == QLatin1String("EZ") || iso == QLatin1String("UN"))
                continue;
            if (countryCodeFor(territory) == QLatin1String("44"))
                missing << iso;
        }
        // Gathering the codes first lets the sweep finish instead of stopping at the first gap.
        QCOMPARE(missing, QStringList());
    }

    void programDirectoryEndsWithSeparator() {
        QVERIFY(programDirectory().endsWith(u'/'));
        QVERIFY(QFileInfo(programDirectory()).isDir());
    }
};

QTEST_GUILESS_MAIN(TstEnvironment)
#include "tst_environment.moc"
