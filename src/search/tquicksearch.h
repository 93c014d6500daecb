#pragma once

#include "quicksearch.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace florasta::app {
class ProgramContext;
}

namespace florasta::search {

class QuickSearchModel;
class QuickSearchRunner;

// The quick search window: one box searched as the user types, the plants found below it by
// their pollen picture and their three names. Enter in the box or in the list, or a click on a
// row, opens the record window on that plant with the plants found as its plant list; the
// Pictures button shows the plants found as a picture grid.
class TQuickSearch : public QDialog {
    Q_OBJECT
public:
    // The side of the thumbnails in the list, in pixels.
    static constexpr int ThumbnailSide = 56;

    // `search` null: a window without an atlas, whose box finds nothing.
    TQuickSearch(app::ProgramContext &context, std::unique_ptr<QuickSearch> search,
                 QWidget *parent = nullptr);
    ~TQuickSearch() override;

    void Assign_lang();
    QuickSearchModel &model() { return *m_model; }
    QuickSearchRunner *runner() { return m_runner; }

public slots:
    void EditChanged(const QString &text);
    // Opens the plant of the current row (the first when none is current).
    void OpenChosen();
    // The plants found as a picture grid.
    void PicturesClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showHits(const QString &typed, const QList<QuickHit> &hits);
    void showFailure(const QString &message);

    app::ProgramContext &m_context;
    QuickSearchRunner *m_runner = nullptr;
    QuickSearchModel *m_model = nullptr;
    QLabel *m_label = nullptr;
    QLineEdit *m_edit = nullptr;
    QTableView *m_view = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_pictures = nullptr;
};

// The main window's quick search command: opens the atlas's text index (building it on first
// use) and shows the window modally. Raises florasta::Error when the atlas cannot be opened.
void runQuickSearch(app::ProgramContext &context, QWidget *parent);

} // namespace florasta::search
