#pragma once

#include "composition.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QPrinter;

namespace florasta::app {
class ProgramContext;
}

namespace florasta::query {

class TDeleteqDlg;
class TPollenEditdlg;
class TPQuery;

// What the query builder keeps for the whole run: the composition state, the entry dialog and
// the delete confirmation, and the printer the user set up. The program context owns it; the
// dialogs act on the query builder window open at the moment, if any.
class QueryBuilderState : public QObject {
    Q_OBJECT

public:
    QueryBuilderState();
    ~QueryBuilderState() override;

    // The state the program start handed to `context`. Raises florasta::Error when there is none.
    static QueryBuilderState &of(app::ProgramContext &context);

    CompositionState composition;
    TPollenEditdlg &PollenEditdlg() { return *m_pollenEditdlg; }
    TDeleteqDlg &DeleteqDlg() { return *m_deleteqDlg; }
    // Made on first use: finding the printers can take a while.
    QPrinter &printer();

    TPQuery *window() const;
    // The dialogs stand over `window` while it is open and close with it.
    void attach(TPQuery *window);
    void detach(TPQuery *window);

private:
    std::unique_ptr<TPollenEditdlg> m_pollenEditdlg;
    std::unique_ptr<TDeleteqDlg> m_deleteqDlg;
    std::unique_ptr<QPrinter> m_printer;
    QPointer<TPQuery> m_window;
};

// The program start's step: the lasting state joins the program context.
void installQueryBuilderState(app::ProgramContext &context);

} // namespace florasta::query
