#pragma once

#include "app/programcontext.h"
#include "data/datamodule.h"
#include "engine/session.h"
#include "support/scripteddialogs.h"

#include <QTemporaryDir>

#include <memory>

namespace florasta::query {
class TPQuery;
}

namespace florasta::query::test {

// The statement the builder starts with.
inline const QStringList FreshStatement{QStringLiteral("SELECT * "),
                                        QStringLiteral("FROM Floratab")};

// The names the result list shows, top to bottom.
QStringList resultNames(const TPQuery &window);

// A program directory with a small atlas in Pollen/ and an empty sql/ folder, a program context
// on it with the query builder's lasting state, and scripted dialogs.
struct QueryFixture {
    QueryFixture();
    ~QueryFixture();

    QString programDir() const { return dir.path() + QLatin1Char('/'); }
    QString atlas() const { return programDir() + QStringLiteral("Pollen/Floratab.db"); }
    // Plant, Botname, Finname, colour of every row, in record order.
    static QList<QStringList> rows();

    QTemporaryDir dir;
    std::unique_ptr<engine::Session> session;
    std::unique_ptr<data::TDataModule1> dataModule;
    std::unique_ptr<app::ProgramContext> context;
    platform::ScriptedDialogs dialogs;
};

} // namespace florasta::query::test
