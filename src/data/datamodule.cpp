/*
 * Sets up the pollen table object and checks its columns against the schema on opening. The
 * constructor only names the database and the table, so the alias need not be used until
 * openFlorasta() runs. That call goes through the schema's columns and stops at the first one
 * missing or of another kind.
 */
#include "datamodule.h"

#include "pollenschema.h"

#include "engine/engineerror.h"

namespace florasta::data {

namespace {

// Without a default case, a compiler can warn when a new ColumnKind is not handled. Graphic leaves
// by break so that the function ends in a return.
engine::FieldKind engineKind(ColumnKind kind) {
    switch (kind) {
    case ColumnKind::AutoInc:
        return engine::FieldKind::AutoIncrement;
    case ColumnKind::Text:
        return engine::FieldKind::Text;
    case ColumnKind::Logical:
        return engine::FieldKind::Logical;
    case ColumnKind::Memo:
        return engine::FieldKind::Memo;
    case ColumnKind::Graphic:
        break;
    }
    return engine::FieldKind::Graphic;
}

} // namespace

TDataModule1::TDataModule1(engine::Session &session, QObject *parent)
    : QObject(parent)
    , m_florasta(new engine::Table(session, this)) {
    setObjectName(QStringLiteral("DataModule1"));
    m_florasta->setObjectName(QStringLiteral("Florasta"));
    m_florasta->setDatabaseName(QLatin1String(AliasName));
    m_florasta->setTableName(QLatin1String(PollenTableFile));
}

void TDataModule1::openFlorasta() {
    if (m_florasta->isActive())
        return;
    m_florasta->open();
    for (const PollenColumn &column : pollenColumns()) {
        const QString name = QLatin1String(column.name);
        const engine::Field *field = m_florasta->findField(name);
        QString problem;
        if (!field)
            problem = QStringLiteral("has no column \"%1\"").arg(name);
        else if (field->kind() != engineKind(column.kind))
            problem =
                QStringLiteral("holds the column \"%1\" with another kind of value").arg(name);
        // The name for the message is read before the table is closed. Closing it also makes a
        // later call open and check again, not return early as for an active table.
        if (!problem.isEmpty()) {
            // A server atlas has no file; its alias names it.
            const QString file =
                m_florasta->isOnServer() ? m_florasta->databaseName() : m_florasta->tableFilePath();
            m_florasta->close();
            throw engine::EngineError(QStringLiteral("The pollen table %1 %2").arg(file, problem));
        }
    }
}

} // namespace florasta::data
