#include "platform/environment.h"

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
        QTest::addRow("no territory") << QLocale::AnyTerritory << QStringLiteral("44");
        QTest::addRow("not in the table") << QLocale::Antarctica << QStringLiteral("44");
    }
    void countryCodes() {
        QFETCH(QLocale::Territory, territory);
        QFETCH(QString, code);
        QCOMPARE(countryCodeFor(territory), code);
    }

    void programDirectoryEndsWithSeparator() {
        QVERIFY(programDirectory().endsWith(u'/'));
        QVERIFY(QFileInfo(programDirectory()).isDir());
    }
};

QTEST_GUILESS_MAIN(TstEnvironment)
#include "tst_environment.moc"
