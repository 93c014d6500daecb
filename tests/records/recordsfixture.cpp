/*
 * Builds the world a record test runs in: an atlas file in a temporary directory, a program
 * directory beside it, and a session, data module and program context stacked on top. The
 * constructor fills the atlas with raw SQL before the session exists. The alias then leads the
 * session to that directory, and the run values point the context at both places.
 */
#include "recordsfixture.h"

#include "../engine/enginefixture.h"

#include "data/pollenschema.h"

#include <QDir>
#include <QFile>

namespace florasta::records::test {

RecordsFixture::RecordsFixture(const QList<Plant> &plants, bool criteria) {
    atlasFile =
        engine::test::createTable(dataDir.path(), QStringLiteral("Floratab"),
                                  QStringLiteral("CREATE TABLE \"%1_\"(x); DROP TABLE \"%1_\""));
    for (const QString &ddl : data::pollenTableDdl())
        engine::test::rawSql(atlasFile, ddl);
    for (const Plant &p : plants) {
        // A null pointer is stored as SQL NULL, while "" goes in as text.
        const auto text = [](const char *value) {
            return value ? engine::SqlValue::fromText(value) : engine::SqlValue::null();
        };
        engine::test::rawSql(atlasFile,
                             QStringLiteral("INSERT INTO Floratab (plant, Botname, Finname) "
                                            "VALUES (?1, ?2, ?3)"),
                             {text(p.plant), text(p.botname), text(p.finname)});
    }
    if (criteria) {
        const QDir source(QStringLiteral(FLORASTA_CRITERIA_SOURCE_DIR));
        // QFile::copy does not create directories, so the folder has to exist first.
        QDir().mkpath(programDir.filePath(QStringLiteral("criteria")));
        for (const QString &name : source.entryList({QStringLiteral("*.txt")}, QDir::Files))
            QFile::copy(source.filePath(name),
                        programDir.filePath(QStringLiteral("criteria/") + name));
    }
    session = std::make_unique<engine::Session>(dataDir.filePath(QStringLiteral("idapi32.cfg")));
    session->setConfigMode(engine::Session::SessionOnly);
    session->addStandardAlias(QLatin1String(data::TDataModule1::AliasName), dataDir.path());
    module = std::make_unique<data::TDataModule1>(*session);
    context = std::make_unique<app::ProgramContext>(*session);
    context->setDataModule(module.get());
    app::RunValues &values = context->values();
    // The slash is needed because file names are appended directly, as for the help file below.
    values.programDir = programDir.path() + u'/';
    values.resourceDir = values.programDir;
    values.userDir = values.programDir;
    values.countryCode = QStringLiteral("44");
    values.plantField = QStringLiteral("Plant");
    values.dataDir = dataDir.path();
    values.helpFile = values.programDir + QStringLiteral("help/pollen.hlp");
}

RecordsFixture::~RecordsFixture() {
    // Torn down from the top: the context refers to the module and session, and the module to the
    // session.
    context.reset();
    module.reset();
    session.reset();
}

QStringList RecordsFixture::sql(const QString &statement) const {
    QStringList out;
    for (const engine::SqlValue &value : engine::test::rawSql(atlasFile, statement))
        out.append(value.isNull() ? QStringLiteral("<null>") : QString::fromUtf8(value.bytes));
    return out;
}

} // namespace florasta::records::test
