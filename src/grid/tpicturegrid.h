#pragma once

#include <QDialog>
#include <QList>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QListView;

namespace florasta::app {
class ProgramContext;
}

namespace florasta::records {
struct PlantEntry;
}

namespace florasta::grid {

class PictureGridDelegate;
class PictureGridModel;

// The picture grid: plants as a grid of thumbnails of one picture page (plant, flower, pollen or
// drawing, chosen in a box above it), each named under its picture. The arrow keys move through
// the plants; Enter or a click opens the record window on the plant: with the grid's plants as
// its plant list when the grid shows a chosen set (the quick search's results), else over the
// whole table, stepping in the grid's order. Back from the record window the grid shows the
// atlas as it is now, on the plant the record window showed last.
class TPictureGrid : public QDialog {
    Q_OBJECT
public:
    // The thumbnails' side in the grid, in pixels, and what the thumbnails held may take.
    static constexpr int Side = 128;
    static constexpr qsizetype CacheBytes = 48 * 1024 * 1024;

    TPictureGrid(app::ProgramContext &context, std::unique_ptr<PictureGridModel> model,
                 QWidget *parent = nullptr);
    ~TPictureGrid() override;

    void Assign_lang();
    PictureGridModel &model() { return *m_model; }

public slots:
    // The picture page of the box's entry `index` (0 plant ... 3 drawing).
    void PageChanged(int index);
    // Opens the plant of the current cell (the first when none is current).
    void OpenChosen();

private:
    void openOverTable(int row);
    void openWithPlantList(int row);
    // The record window on the plant of `row`, with `plants` as its plant list when there are
    // any; a plant no record holds any more is told and the grid read afresh.
    void openRecord(int row, const QList<records::PlantEntry> &plants);
    // Back from the record window: the atlas read afresh, the grid on `record`.
    void showAtlasAgain(qint64 record);
    void showCount();

    app::ProgramContext &m_context;
    PictureGridModel *m_model;
    PictureGridDelegate *m_delegate;
    QLabel *m_pageLabel = nullptr;
    QComboBox *m_page = nullptr;
    QListView *m_view = nullptr;
    QLabel *m_status = nullptr;
};

// Every plant of the atlas, from the main window. Raises florasta::Error (an atlas that cannot
// be opened) before the window shows.
void runPictureGrid(app::ProgramContext &context, QWidget *parent);
// These plants, in this order (the quick search's results).
void runPictureGridOf(app::ProgramContext &context, std::vector<qint64> records, QWidget *parent);

} // namespace florasta::grid
