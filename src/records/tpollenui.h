#pragma once

// The controls of the record window, named as the window's handlers and tests know them.

#include "criterialists.h"
#include "plantlistmodel.h"
#include "tpollen.h"

#include <QList>

#include <array>

class QLabel;
class QListView;
class QListWidget;
class QMenuBar;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QAction;
class QComboBox;

#include "dbwidgets/dbcombobox.h"

namespace florasta::dbwidgets {
class DBCheckBox;
class DBEdit;
class DBMemo;
class DBNavigator;
} // namespace florasta::dbwidgets

namespace florasta::records {

struct TPollen::Ui {
    QMenuBar *MainMenu1 = nullptr;
    QAction *Exit1 = nullptr;
    QAction *Help1 = nullptr;
    QAction *PrintRecord1 = nullptr;   // null while no print command is installed
    QAction *SaveRecordPdf1 = nullptr; // likewise
    QStackedWidget *Notebook1 = nullptr;
    QTabBar *TabSet1 = nullptr;

    dbwidgets::DBNavigator *DBNavigator = nullptr;
    QToolButton *SpeedButton10 = nullptr;
    // Label1 .. Label10, Label12, Label13 in row order of the Data page.
    std::array<QLabel *, 12> labels{};
    dbwidgets::DBEdit *Editfin_name = nullptr;
    dbwidgets::DBEdit *Editbot_name = nullptr;
    dbwidgets::DBEdit *EditEng_name = nullptr;
    std::array<dbwidgets::DBComboBox *, 8> boxes{}; // DBComboBox1 .. DBComboBox8
    CriteriaBoxes criteria; // each box with the characteristic it was made for
    dbwidgets::DBMemo *DBMemo1 = nullptr;
    dbwidgets::DBCheckBox *DBCheckBox1 = nullptr;
    dbwidgets::DBCheckBox *DBCheckBox2 = nullptr;
    QToolButton *SpeedButton18 = nullptr;
    QToolButton *SpeedButton19 = nullptr;
    QListView *ListBox10 = nullptr;
    PlantListModel *plants = nullptr; // what ListBox10 shows; null before a plant list is given
    QListWidget *ListBox9 = nullptr;
    std::array<PicturePage *, 4> pictures{}; // pages 1 .. 4: Plant, Flower, Pollen, Drawing
};

} // namespace florasta::records
