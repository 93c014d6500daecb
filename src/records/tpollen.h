#pragma once

#include "plantlistjump.h"
#include "recordplace.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace florasta::app {
class ProgramContext;
}
namespace florasta::engine {
class Table;
}
namespace florasta::dbwidgets {
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBMemo;
class DBNavigator;
} // namespace florasta::dbwidgets

namespace florasta::records {

class CriteriaLists;
class PlantListModel;
class PicturePage;

// The pollen record window: browse the pollen table one record at a time and edit its names,
// flags, characteristics, comments and pictures. Modal, created for one opening and destroyed
// when it closes; every control is bound to the data module's table `Florasta`, which stays
// open, positioned and possibly in edit state after the window has gone.
class TPollen : public QDialog {
    Q_OBJECT
public:
    // Builds the window and runs FormCreate: the pollen table is opened (its failure is shown
    // and leaves the controls empty and inactive) and the eight criteria lists are loaded.
    explicit TPollen(app::ProgramContext &context, QWidget *parent = nullptr);
    ~TPollen() override;

    // The window's texts from the Language table in force: labels, hints, navigator hints, page
    // names and tabs (which shows the Data page).
    void Assign_lang();
    // Plant-list mode: the plants' names in ListBox10 in the given order, each item holding its
    // record number (RecordRole) when known; the list and its hide button shown.
    void setPlantList(const QList<PlantEntry> &plants);
    // Plant-list mode over a model the window takes over (every plant of the atlas, say).
    void setPlantListModel(std::unique_ptr<PlantListModel> plants);
    static constexpr int RecordRole = Qt::UserRole;

public slots:
    void FormCreate();
    void TabSet1Click();
    void Exit1Click();
    void Help1Click();
    void SpeedButton18Click();
    void SpeedButton19Click();
    void ListBox10Click();
    // Plant-list mode: the next or the previous plant of the list (Ctrl+Down, Ctrl+Up), from
    // the record shown when the list holds it; no effect at either end or without a list.
    void StepPlantList(int step);
    void DBComboBox1Enter();
    void DBComboBox1Exit();
    // Picture pages: copy, paste and cut of the Plant, Flower, Pollen and Drawing pages.
    void SpeedButton1Click();
    void SpeedButton4Click();
    void SpeedButton7Click();
    void SpeedButton11Click();
    void SpeedButton2Click();
    void SpeedButton5Click();
    void SpeedButton8Click();
    void SpeedButton12Click();
    void SpeedButton3Click();
    void SpeedButton6Click();
    void SpeedButton9Click();
    void SpeedButton13Click();
    // Load into and save from the picture page shown; stretch on and off of the sender's page.
    void SpeedButton14Click();
    void SpeedButton28Click();
    void SpeedButton20Click();
    void SpeedButton21Click();
    // The record shown, on paper or as a PDF file (Ctrl+P opens the print preview).
    void PrintRecord1Click();
    void SaveRecordPdf1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    struct Ui;
    void buildDataPage(QWidget *page);
    void buildPicturePages();
    void addPrintItems(QMenu *file);
    PicturePage *picturePage(int pageIndex) const; // 1 .. 4
    PicturePage *shownPicturePage() const;         // null on the Data page
    void onPicturePage(int pageIndex, void (PicturePage::*action)());
    void stretchSendersPage(bool on);
    void bindControls(engine::Table *table);
    void bindPicturePages(engine::Table *table);
    // The size box's values, and a measured size put into the record.
    QStringList sizeItems() const;
    void useSize(const QString &size);
    // The data module's pollen table; null while the program has no data module.
    engine::Table *table() const;
    // The title names the record shown and its place in the table and, with a plant list, in
    // the list. `recount` asks the table's place anew; else only the name and the list's place
    // are read.
    void showPlace(bool recount);
    // The keys that step through the records (the navigator's and the plant list's), and the
    // tool tips that name them and say what each steps through.
    void bindStepKeys();
    void showStepHints();

    app::ProgramContext &m_context;
    std::unique_ptr<CriteriaLists> m_criteria;
    std::unique_ptr<Ui> m_ui;
    RecordWatch m_watch{[this](bool moved) { showPlace(moved); }};
    RecordPlace m_place;
};

// Menu mode (the main window's Edit command): creates the window, applies its texts, shows it
// modally and destroys it when it closes.
void showRecordWindow(app::ProgramContext &context, QWidget *parent = nullptr);

// Plant-list mode (the query builder's result list): creates the window, applies its texts and
// lists `plants` in their order; then `positionTable` puts the pollen table on the chosen plant
// (PlantListJump does what the window's own list does); then the window is shown modally and
// destroyed when it closes. An error raised by `positionTable` reaches the caller and the
// window is not shown.
void showRecordWindowWithPlants(app::ProgramContext &context, const QList<PlantEntry> &plants,
                                const std::function<void()> &positionTable,
                                QWidget *parent = nullptr);

// Plant-list mode over `plants`, which the window takes over: as above.
void showRecordWindowWithPlantModel(app::ProgramContext &context,
                                    std::unique_ptr<PlantListModel> plants,
                                    const std::function<void()> &positionTable,
                                    QWidget *parent = nullptr);

} // namespace florasta::records
