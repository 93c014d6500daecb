/*
 * Finds a plant by typed text and hands it back through chosen() once the dialog is accepted. A
 * change of the text runs find(), which refills the hits and the list together, row for row;
 * take() relies on that match to turn the current row into a hit. The event filter sits on both
 * the edit and the list, so the user can choose and take a plant without leaving the edit.
 */
#include "plantpicker.h"

#include "lang/addedtexts.h"
#include "platform/ui/handlerguard.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace florasta::samples {

using lang::Added;

// A botanic name made of blanks alone counts as missing.
QString countedName(const search::QuickHit &hit) {
    return hit.botanic.trimmed().isEmpty() ? hit.plant.trimmed() : hit.botanic.trimmed();
}

PlantPicker::PlantPicker(search::QuickSearch &search, QWidget *parent)
    : QDialog(parent)
    , m_search(search) {
    setObjectName(QStringLiteral("PlantPicker"));
    setWindowTitle(lang::text(Added::PickPlantTitle));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(lang::text(Added::PickPlantLabel), this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("PlantPickerEdit"));
    // An "&" in the label marks its shortcut key and has no place in a name read aloud; the label
    // keeps its own text.
    m_edit->setAccessibleName(QString(label->text()).remove(u'&'));
    label->setBuddy(m_edit);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("PlantPickerList"));
    m_list->setAccessibleName(lang::text(Added::QuickSearchResults));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("PlantPickerStatus"));
    m_status->setWordWrap(true);
    m_status->hide();
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_status);
    resize(420, 320);
    connect(m_edit, &QLineEdit::textChanged, this, &PlantPicker::find);
    // Enter in the list goes to the event filter first, so take() does not run twice for it.
    connect(m_list, &QListWidget::itemActivated, this, [this] { take(); });
    m_edit->installEventFilter(this);
    m_list->installEventFilter(this);
    m_edit->setFocus(Qt::OtherFocusReason);
}

void PlantPicker::find(const QString &typed) {
    platform::guarded(this, [&] {
        m_list->clear();
        m_status->hide();
        // A search that fails is told under the list: a message box would take the keys the
        // user goes on typing, and the next key searches again anyway.
        try {
            m_hits = m_search.find(typed, 50);
        } catch (const std::exception &error) {
            // Keeps the hits in step with the list, which is already empty.
            m_hits.clear();
            m_status->setText(
                lang::text(Added::QuickSearchFailed).arg(QString::fromUtf8(error.what())));
            m_status->show();
            return;
        }
        for (const search::QuickHit &hit : m_hits) {
            QStringList names{hit.plant, hit.local, hit.botanic};
            // Drops missing names, so that no dash is left with nothing beside it.
            names.removeAll(QString());
            m_list->addItem(names.join(QStringLiteral(" - ")));
        }
        // Makes Enter take the first hit at once. Without hits the current row is -1 and take()
        // leaves the dialog open.
        if (!m_hits.isEmpty())
            m_list->setCurrentRow(0);
    });
}

void PlantPicker::take() {
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_hits.size())
        return;
    m_chosen = m_hits.at(row);
    accept();
}

bool PlantPicker::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The key is used up even when take() finds no row, so the dialog's own handling of
            // Enter does not follow.
            take();
            return true;
        }
        if (watched == m_edit && (key == Qt::Key_Down || key == Qt::Key_Up) &&
            m_list->count() > 0) {
            const int step = key == Qt::Key_Down ? 1 : -1;
            // Moves the choice while the focus stays in the edit. With 5 rows, Down on row 4 gives
            // 5, which is held at 4; Up on row 0 stays at 0.
            m_list->setCurrentRow(std::clamp(m_list->currentRow() + step, 0, m_list->count() - 1));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace florasta::samples
