#pragma once

#include "composition.h"

#include <QObject>

#include <memory>

class QPrinter;
class QWidget;

namespace florasta::app {
class ProgramContext;
}

namespace florasta::query {

class TDeleteqDlg;
class TPollenEditdlg;

// What the query builder keeps for the whole run: the composition state, the entry dialog and
// the delete confirmation, and the printer the user set up. The program context owns it, and it
// alone owns the dialogs; the query builder window open at the moment follows their signals.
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

    // The dialogs stand over `window` while it is open and close with it.
    void attach(QWidget *window);
    void detach(QWidget *window);

private:
    std::unique_ptr<TPollenEditdlg> m_pollenEditdlg;
    std::unique_ptr<TDeleteqDlg> m_deleteqDlg;
    std::unique_ptr<QPrinter> m_printer;
    QWidget *m_window = nullptr;
};

// The program start's step: the lasting state joins the program context.
void installQueryBuilderState(app::ProgramContext &context);

} // namespace florasta::query
