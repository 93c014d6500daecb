#pragma once

#include "busycursor.h"
#include "composition.h"

#include "data/plantfield.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace florasta::app {
class ProgramContext;
}

namespace florasta::query {

class QueryBuilderState;
class QueryFileCommands;
class ResultList;
class SearchFieldPanel;
class StatementEditor;

// The query builder: composes a search over the pollen table line by line, edits it as text,
// runs it and lists the plants found, and keeps searches as query files. Created for one use by
// the main window's Search command and shown modally; the composition state and the two
// modeless dialogs live on in the program context. The window holds the controls and the
// name-field choice; the search fields, the statement, the run and the files are jobs of their
// own that its handlers hand on to.
class TPQuery : public QDialog {
    Q_OBJECT

public:
    enum class When { Opening, Showing };

    explicit TPQuery(app::ProgramContext &context, QWidget *parent = nullptr);
    ~TPQuery() override;

    // The Search command's steps between creating and showing: opening texts, a fresh
    // statement, the name-field box of the plant field.
    void prepareOpening();
    QueryComposer &composer() { return m_composer; }
    // Language rows applied at the given moment, with the headings placed again.
    void applyTexts(When when);
    // The search edit, label and criteria combo of field 1 to 11 (no combo: nullptr).
    QLineEdit *searchEdit(int field) const;
    QLabel *searchLabel(int field) const;
    QComboBox *criteriaCombo(int field) const;
    bool isRunning() const;

public slots:
    void FormCreate();
    void FormShow();
    void FormClose();
    void CheckBox2Click();
    void CheckBox3Click();
    void CheckBox4Click();
    void Help1Click();
    void SpeedButton5Click();
    void Exit1Click();

    // Composition
    void ListBox3Click();
    void Edit3Enter();
    void SpeedButton14Click();
    void SpeedButton1Click();
    void ListBox1Click();
    void New1Click();
    void SpeedButton8Click();
    void EditQuery1Click();
    void SpeedButton7Click();
    void SpeedButton6Click();

    // Running
    void SpeedButton11Click();
    void ListBox2Click();
    void StopSearch();

    // Files and printing
    void SpeedButton9Click();
    void SaveQuery1Click();
    void SpeedButton10Click();
    void LoadQuery1Click();
    void PrinterSetup1Click();
    void Printquery1Click();
    // The records the result list shows, in its order, out to a CSV file.
    void ExportResult1Click();
    // The records the result list shows, in its order, printed as an atlas.
    void PrintResult1Click();

signals:
    // A run started by SpeedButton11Click has ended, whatever its outcome.
    void runFinished();

public:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildPanel();
    void buildWorkArea();
    void buildMenu();
    void connectHandlers();
    void followDialogs();
    void loadCriteriaLists();
    QCheckBox *nameFieldBox(data::PlantField field) const;
    data::PlantField checkedNameField() const;
    void nameFieldClick(data::PlantField own);
    void setStatementHeading(int row);
    void setRunning(bool running);

    app::ProgramContext &m_context;
    QueryBuilderState &m_state;
    QueryComposer m_composer;
    SearchFieldPanel *m_fields = nullptr;
    StatementEditor *m_statement = nullptr;
    ResultList *m_results = nullptr;
    std::unique_ptr<QueryFileCommands> m_files;
    BusyCursor m_busy;
    bool m_closed = false;

    QMenuBar *MainMenu1 = nullptr;
    QFrame *Panel1 = nullptr;
    QFrame *Bevel1 = nullptr, *Bevel7 = nullptr, *Bevel2 = nullptr, *Bevel3 = nullptr;
    QToolButton *SpeedButton8 = nullptr, *SpeedButton7 = nullptr, *SpeedButton6 = nullptr;
    QToolButton *SpeedButton9 = nullptr, *SpeedButton10 = nullptr, *SpeedButton11 = nullptr;
    QToolButton *SpeedButton5 = nullptr, *SpeedButton14 = nullptr, *SpeedButton1 = nullptr;
    QToolButton *StopButton = nullptr;
    QLabel *Label21 = nullptr, *Label22 = nullptr, *Label23 = nullptr, *Label25 = nullptr;
    QScrollArea *ScrollBox = nullptr;
    QLabel *Label12 = nullptr, *Label13 = nullptr, *Label14 = nullptr, *Label15 = nullptr;
    QLabel *Label16 = nullptr, *Label18 = nullptr, *Label19 = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr,
              *CheckBox4 = nullptr;
    QListWidget *FieldNames = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr, *Memo2 = nullptr;
    QListView *ListBox2 = nullptr;
    QPushButton *ExportButton = nullptr;
    QPushButton *PrintButton = nullptr; // null while no print command is installed
};

// The Search command: creates the window, applies its opening texts, starts a fresh statement,
// shows it modally and destroys it.
void runQueryBuilder(app::ProgramContext &context);

} // namespace florasta::query
