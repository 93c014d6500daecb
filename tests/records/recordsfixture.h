#pragma once

#include "app/programcontext.h"
#include "data/datamodule.h"
#include "engine/session.h"
#include "engine/table.h"

#include <QTemporaryDir>

#include <memory>

namespace florasta::records::test {

struct Plant {
    const char *plant;
    const char *botname;
    const char *finname;
};

// A program context over a pollen atlas of its own: the alias "Florasta" names a temporary
// directory holding Floratab.db with `plants`; the program directory is another temporary one,
// with the shipped criteria files when asked for.
class RecordsFixture {
public:
    explicit RecordsFixture(const QList<Plant> &plants = {}, bool criteria = true);
    ~RecordsFixture();

    engine::Table &table() { return module->Florasta(); }
    // Runs SQL straight on the atlas file; returns the first column of every row as text.
    QStringList sql(const QString &statement) const;

    QTemporaryDir dataDir;
    QTemporaryDir programDir;
    QString atlasFile;
    std::unique_ptr<engine::Session> session;
    std::unique_ptr<data::TDataModule1> module;
    std::unique_ptr<app::ProgramContext> context;
};

} // namespace florasta::records::test
