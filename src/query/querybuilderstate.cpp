#include "querybuilderstate.h"

#include "tdeleteqdlg.h"
#include "tpolleneditdlg.h"
#include "tpquery.h"

#include "app/programcontext.h"
#include "platform/error.h"

#include <QPrinter>

namespace florasta::query {

QueryBuilderState::QueryBuilderState()
    : m_pollenEditdlg(std::make_unique<TPollenEditdlg>(*this))
    , m_deleteqDlg(std::make_unique<TDeleteqDlg>(*this)) {
    setObjectName(QStringLiteral("QueryBuilderState"));
}

QueryBuilderState::~QueryBuilderState() = default;

QueryBuilderState &QueryBuilderState::of(app::ProgramContext &context) {
    auto *state = qobject_cast<QueryBuilderState *>(context.queryBuilderState());
    if (!state)
        throw Error(QStringLiteral("The query builder's state was not set up at program start"));
    return *state;
}

QPrinter &QueryBuilderState::printer() {
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    return *m_printer;
}

TPQuery *QueryBuilderState::window() const {
    return m_window;
}

void QueryBuilderState::attach(TPQuery *window) {
    m_window = window;
    // A modal window blocks every top-level window that is not its child, so the modeless
    // dialogs become its children while it is open.
    for (QDialog *dialog : {static_cast<QDialog *>(m_pollenEditdlg.get()),
                            static_cast<QDialog *>(m_deleteqDlg.get())}) {
        dialog->hide();
        dialog->setParent(window, dialog->windowFlags());
    }
}

void QueryBuilderState::detach(TPQuery *window) {
    if (m_window != window)
        return;
    for (QDialog *dialog : {static_cast<QDialog *>(m_pollenEditdlg.get()),
                            static_cast<QDialog *>(m_deleteqDlg.get())}) {
        dialog->hide();
        dialog->setParent(nullptr, dialog->windowFlags());
    }
    m_window = nullptr;
}

void installQueryBuilderState(app::ProgramContext &context) {
    context.setQueryBuilderState(std::make_unique<QueryBuilderState>());
}

} // namespace florasta::query
