#include "querybuilderstate.h"

#include "tdeleteqdlg.h"
#include "tpolleneditdlg.h"

#include "app/programcontext.h"
#include "platform/error.h"

#include <QPrinter>
#include <QWindow>

namespace florasta::query {

namespace {

// A modal window blocks every other window but those it stands for: its children and the
// windows it is the transient parent of. The transient parent also keeps the dialog above it,
// and unlike a parent it owns nothing.
void standOver(QDialog *dialog, QWidget *window) {
    dialog->hide();
    dialog->winId();
    dialog->windowHandle()->setTransientParent(window ? window->windowHandle() : nullptr);
}

} // namespace

QueryBuilderState::QueryBuilderState()
    : m_pollenEditdlg(std::make_unique<TPollenEditdlg>())
    , m_deleteqDlg(std::make_unique<TDeleteqDlg>()) {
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

void QueryBuilderState::attach(QWidget *window) {
    m_window = window;
    window->winId();
    standOver(m_pollenEditdlg.get(), window);
    standOver(m_deleteqDlg.get(), window);
}

void QueryBuilderState::detach(QWidget *window) {
    if (m_window != window)
        return;
    standOver(m_pollenEditdlg.get(), nullptr);
    standOver(m_deleteqDlg.get(), nullptr);
    m_window = nullptr;
}

void installQueryBuilderState(app::ProgramContext &context) {
    context.setQueryBuilderState(std::make_unique<QueryBuilderState>());
}

} // namespace florasta::query
