#pragma once

#include <QObject>

#include <functional>

class QListWidget;
class QPlainTextEdit;
class QToolButton;

namespace florasta::query {

class QueryBuilderState;
class QueryComposer;

// The statement as the window shows it: the line list, a proposed line waiting for Accept or
// Cancel, the confirmation before a line goes, and the statement edited as text.
class StatementEditor : public QObject {
    Q_OBJECT

public:
    struct Controls {
        QListWidget *lines = nullptr;       // ListBox1
        QPlainTextEdit *text = nullptr;     // Memo1: the statement edited as text
        QPlainTextEdit *proposal = nullptr; // Memo2
        QToolButton *accept = nullptr;      // SpeedButton14
        QToolButton *cancel = nullptr;      // SpeedButton1
        QToolButton *run = nullptr;         // SpeedButton11: away while a proposal waits
    };
    // `setHeading` puts a language row over the statement: 254 for the list, 255 while editing.
    StatementEditor(const Controls &controls, QueryComposer &composer, QueryBuilderState &state,
                    std::function<void(int row)> setHeading, QObject *parent);

    void showLines();
    void propose(const QString &line);
    void accept();
    void cancel();
    // The line selected in the list is offered for deletion; the two head lines never are.
    void offerDelete();
    void deleteSelectedLine();
    void newStatement();
    void beginEdit();
    void store();
    void drop();
    void hideRunButton();

private:
    void endProposal();
    void showList();

    Controls m_controls;
    QueryComposer &m_composer;
    QueryBuilderState &m_state;
    std::function<void(int)> m_setHeading;
};

} // namespace florasta::query
