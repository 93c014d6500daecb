#pragma once

#include "engine/session.h"
#include "engine/table.h"

#include <QObject>

namespace florasta::data {

// Holds the pollen table for the whole run. Every window reads and writes the atlas through its
// table object `Florasta`, so they all share one current record and one edit state.
class TDataModule1 : public QObject {
    Q_OBJECT

public:
    static constexpr auto AliasName = "Florasta";

    explicit TDataModule1(engine::Session &session = engine::Session::defaultSession(),
                          QObject *parent = nullptr);

    engine::Table &Florasta() { return *m_florasta; }

    // Opens the table (no effect when open) and binds the pollen record's columns by name: a
    // table file that lacks one of them, or holds it with another kind, is closed again and
    // reported with the column's name, so no window ever works on a table it cannot show.
    void openFlorasta();

private:
    engine::Table *m_florasta;
};

} // namespace florasta::data
