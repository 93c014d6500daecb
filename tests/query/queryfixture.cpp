/*
 * Builds a small plant database in a temporary directory and opens a session, data module and
 * program context on it, so that query builder tests run against a real table. The constructor
 * follows the dependencies: directories and table first, then the session with its alias, then the
 * data module and context that refer to the session, and last the query builder state installed on
 * the finished context. The program paths point into the temporary directory. resultNames reads
 * back what a query window lists.
 */
#include "queryfixture.h"

#include "../engine/enginefixture.h"
#include "data/pollenschema.h"
#include "query/querybuilderstate.h"
#include "query/tpquery.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QListView>

namespace florasta::query::test {

// Tests rely on the order and the oddities: Clover stands at rows 0 and 2 with different botanical
// names, and row 3 has an empty plant name.
QList<QStringList> QueryFixture::rows() {
    return {
        {"Clover", "Trifolium repens", "Hvidkl\u00f8ver", "Brown"},
        {"Heather", "Calluna vulgaris", "Lyng", "Brown"},
        {"Clover", "Trifolium pratense", "R\u00f8dkl\u00f8ver", "Yellow"},
        {"", "Salix caprea", "Selje-pil", "Yellow"},
        {"Dog rose", "Rosa canina", "Hunde-rose", "White to grey"},
    };
}

QueryFixture::QueryFixture() {
    // Each fixture starts from an empty registry: settings written by one case stay out of the
    // next.
    qputenv("FLORASTA_REGISTRY_DIR", dir.filePath(QStringLiteral("registry")).toUtf8());
    QDir(dir.path()).mkpath(QStringLiteral("Pollen"));
    QDir(dir.path()).mkpath(QStringLiteral("sql"));
    // The statements are joined with semicolons and the table name gives way to the placeholder
    // %1, because the name Floratab goes to createTable as an argument of its own.
    QString ddl = data::pollenTableDdl().join(QLatin1Char(';'));
    ddl.replace(QLatin1StringView(data::PollenTableName), QStringLiteral("%1"));
    const QString file = engine::test::createTable(programDir() + QStringLiteral("Pollen"),
                                                   QStringLiteral("Floratab"), ddl);
    for (const QStringList &row : rows()) {
        QVector<engine::SqlValue> values;
        for (const QString &text : row)
            values.append(engine::SqlValue::fromText(text.toUtf8()));
        engine::test::rawSql(
            file,
            QStringLiteral(
                "INSERT INTO Floratab (plant, Botname, Finname, colour) VALUES (?, ?, ?, ?)"),
            values);
    }

    session = std::make_unique<engine::Session>(dir.filePath(QStringLiteral("engine.cfg")));
    session->addStandardAlias(QLatin1StringView(data::TDataModule1::AliasName),
                              programDir() + QStringLiteral("Pollen"));
    dataModule = std::make_unique<data::TDataModule1>(*session);
    context = std::make_unique<app::ProgramContext>(*session);
    // The context gets a plain pointer; the fixture's dataModule member keeps ownership.
    context->setDataModule(dataModule.get());
    auto &values = context->values();
    values.programDir = programDir();
    values.resourceDir = values.programDir;
    values.userDir = values.programDir;
    values.countryCode = QStringLiteral("44");
    values.plantField = QStringLiteral("Plant");
    values.dataDir = programDir() + QStringLiteral("Pollen");
    values.helpFile = programDir() + QStringLiteral("help/pollen.hlp");
    installQueryBuilderState(*context);
}

QueryFixture::~QueryFixture() = default;

// A window without a ListBox2 gives an empty list, the same answer as a list without rows.
QStringList resultNames(const TPQuery &window) {
    const auto *list = window.findChild<QListView *>(QStringLiteral("ListBox2"));
    QStringList names;
    for (int row = 0; list && row < list->model()->rowCount(); ++row)
        names << list->model()->index(row, 0).data().toString();
    return names;
}

} // namespace florasta::query::test
