/*
 * Holds the state shared for a run and puts each language table in force before announcing it, so
 * a slot of languageChanged() already finds the new texts.
 */
#include "programcontext.h"

#include "data/datamodule.h"
#include "lang/addedtexts.h"
#include "platform/error.h"

namespace florasta::app {

ProgramContext::ProgramContext(engine::Session &session, QObject *parent)
    : QObject(parent)
    , m_session(session) {
    lang::putInForce(m_table);
}

ProgramContext::~ProgramContext() = default;

void ProgramContext::setLanguageTable(lang::LanguageTable table) {
    // Stored first, because putInForce() is handed the member; the argument is moved from here.
    m_table = std::move(table);
    lang::putInForce(m_table);
    emit languageChanged();
}

data::TDataModule1 &ProgramContext::dataModule() const {
    if (!m_dataModule)
        throw Error(QStringLiteral("The atlas is not open yet"));
    return *m_dataModule;
}

void ProgramContext::setQueryBuilderState(std::unique_ptr<QObject> state) {
    m_queryBuilderState = std::move(state);
}

} // namespace florasta::app
