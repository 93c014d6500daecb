#pragma once

#include "platform/ui/dialogs.h"
#include "platform/ui/windowplacement.h"

#include <QMainWindow>

#include <memory>

class QLabel;
class QListWidget;
class QMenu;
class QToolBar;

namespace florasta::app {
class ProgramContext;
struct RunValues;
} // namespace florasta::app

namespace florasta::shell {

class AtlasTitle;
class BackgroundImage;
class PendingEditStatus;

// The main window: the program's only non-modal window, from whose menu and tool bar every other
// window and command is reached. Building it reads the Settings, chooses the language and points
// the database alias at the data directory.
class TMain1 : public QMainWindow {
    Q_OBJECT

public:
    static constexpr auto Version = "2.0";

    // The context's `programDir` and `systemCountryCode` come from the language probe; the
    // database alias is kept in the context session's configuration.
    explicit TMain1(app::ProgramContext &context, QWidget *parent = nullptr);
    ~TMain1() override;

    app::ProgramContext &context() { return m_context; }

public slots:
    void FormCreate();
    void FormShow();
    void Assign_lang();
    void Init_DataBase();

    void Exit1Click();
    void Exit2Click();
    // Opens the record window on the table's current record.
    void Edit1Click();
    void Search1Click();
    // The quick search window, on Ctrl+F as well.
    void QuickSearch1Click();
    // Identification by characteristics, on Ctrl+I as well.
    void Identify1Click();
    // Every plant as a grid of thumbnails, on Ctrl+G as well.
    void PictureGrid1Click();
    // The honey samples and their pollen counts.
    void Samples1Click();
    void SharedAtlas1Click();
    // A picture file opened to measure grains on.
    void OpenMicrograph1Click();
    void Change1Click();
    void Picturepath1Click();
    void Plantfield1Click();
    void Language1Click();
    void Sprog1Click();
    void Newdatabase1Click();
    // An empty atlas in a folder the user picks, offered as the data folder.
    void NewAtlas1Click();
    // The record window with every plant of the atlas as its plant list.
    void AllPlants1Click();
    // The whole atlas out to a CSV file, and a CSV file's records into the atlas.
    void ExportCsv1Click();
    void ImportCsv1Click();
    // A new atlas made from one the old desktop program kept, then offered as the data folder.
    void ImportLegacy1Click();
    // Every plant of the atlas, in the order of their names, printed as an atlas.
    void PrintAtlas1Click();
    void Contents1Click();
    void About1Click();

signals:
    // The window closed for good: the program ends, whatever other windows are open.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenu();
    void buildToolBar();
    void buildClientArea();
    QAction *addItem(QMenu *menu, const char *name, const QString &caption, int tag, int image,
                     void (TMain1::*handler)());
    void fillLanguageRows();
    // Shows in the status bar while a record waits in edit state; starts once the data module is
    // there.
    void followPendingEdit();
    // Asks about a record left in edit state at the end; whether the program may end.
    bool askAboutPendingEdit();
    app::RunValues &values();
    // After the pending edit is settled, the program works on the atlas of `dir`.
    void switchToFolder(const QString &dir);
    // Databases > Change chose a folder without an atlas: makes one there when the user wants.
    bool offerNewAtlasIn(const QString &dir);

    app::ProgramContext &m_context;
    platform::WindowPlacement m_placement;
    platform::FileDialogRequest OpenDialog1;
    bool m_placementRestored = false;

    QToolBar *ToolBar1 = nullptr;
    BackgroundImage *Image1 = nullptr;
    QListWidget *Sprog1 = nullptr;
    QListWidget *langnames = nullptr;

    void hidePickList();
    bool m_picking = false; // Sprog1 shows the pick list, not the Language table
    std::unique_ptr<PendingEditStatus> m_pendingEdit;
    QLabel *m_pendingEditLabel = nullptr;
    AtlasTitle *m_atlasTitle = nullptr;
};

} // namespace florasta::shell
