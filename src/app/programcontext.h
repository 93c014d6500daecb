#pragma once

#include "runvalues.h"

#include "lang/languagetable.h"

#include <QObject>

#include <memory>

namespace florasta::data {
class TDataModule1;
}
namespace florasta::engine {
class Session;
}

namespace florasta::app {

// What every window of floraview shares for the whole run: the run values, the Language table
// in force, the engine session with the pollen data module, and the lasting state of the query
// builder. The program start builds it in the order of the start-up and hands it to each
// window by reference, so no window reaches into another for shared state.
class ProgramContext : public QObject {
    Q_OBJECT

public:
    explicit ProgramContext(engine::Session &session, QObject *parent = nullptr);
    ~ProgramContext() override;

    RunValues &values() { return m_values; }
    const RunValues &values() const { return m_values; }

    const lang::LanguageTable &languageTable() const { return m_table; }
    QString text(int row) const { return m_table.row(row); }
    // Every open window follows through languageChanged().
    void setLanguageTable(lang::LanguageTable table);

    engine::Session &session() { return m_session; }

    // The data module exists only once the main window has pointed the alias at the data
    // directory; before that the call raises florasta::Error.
    data::TDataModule1 &dataModule() const;
    bool hasDataModule() const { return m_dataModule != nullptr; }
    void setDataModule(data::TDataModule1 *module) { m_dataModule = module; }

    // The query builder's composition and its two modeless dialogs outlive its window; their
    // library sits above this one, so the context owns them without knowing their type.
    QObject *queryBuilderState() const { return m_queryBuilderState.get(); }
    void setQueryBuilderState(std::unique_ptr<QObject> state);

signals:
    void languageChanged();

private:
    engine::Session &m_session;
    RunValues m_values;
    lang::LanguageTable m_table = lang::LanguageTable::builtin();
    data::TDataModule1 *m_dataModule = nullptr;
    std::unique_ptr<QObject> m_queryBuilderState;
};

} // namespace florasta::app
