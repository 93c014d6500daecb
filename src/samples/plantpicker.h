#pragma once

#include "search/quicksearch.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;

namespace florasta::samples {

// Picks one plant of the atlas by the quick search: type any of its names, Enter takes the
// plant shown first (or the one chosen with the arrow keys).
class PlantPicker : public QDialog {
    Q_OBJECT
public:
    PlantPicker(search::QuickSearch &search, QWidget *parent = nullptr);
    std::optional<search::QuickHit> chosen() const { return m_chosen; }
    QLineEdit *edit() const { return m_edit; }
    QListWidget *list() const { return m_list; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void find(const QString &typed);
    void take();

    search::QuickSearch &m_search;
    QList<search::QuickHit> m_hits;
    std::optional<search::QuickHit> m_chosen;
    QLineEdit *m_edit = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_status = nullptr;
};

// The name a count and its report give a plant: the botanic name, the English one without it.
QString countedName(const search::QuickHit &hit);

} // namespace florasta::samples
