#pragma once

#include "searchfields.h"

#include "records/criterialists.h"

#include <QObject>
#include <QSet>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace florasta::query {

class QueryBuilderState;
class QueryComposer;
class SearchEdit;

// The twelve search fields: picking a field offers its criteria list or the entry dialog, and a
// value chosen or typed becomes a proposed line. The criteria lists hide again when they lose
// the focus, and the size list takes Enter and Esc itself.
class SearchFieldPanel : public QObject {
    Q_OBJECT

public:
    static constexpr int FieldCount = SearchFieldCount;
    struct Controls {
        std::array<QLabel *, FieldCount> labels{};
        std::array<SearchEdit *, FieldCount> edits{};
        std::array<QComboBox *, FieldCount> combos{}; // null where the field has no list
        QCheckBox *predefinedEntries = nullptr;       // CheckBox1: offer the lists at all
    };

    SearchFieldPanel(const Controls &controls, QueryComposer &composer, QueryBuilderState &state,
                     QWidget *window);

    // Field 1 to 12; null outside.
    QLineEdit *edit(int field) const;
    QLabel *label(int field) const;
    QComboBox *combo(int field) const;
    // The eight criteria lists, each with its characteristic, in loading order.
    const records::CriteriaBoxes &criteriaBoxes() const { return m_criteria; }

    void pick(int field, bool fromKeyboard);
    void chooseListItem(QComboBox *combo);
    // The entry dialog's value, for the field last picked.
    void takeTypedValue(const QString &value);
    void hideCriteriaLists();
    void clearEdits();

signals:
    void proposed(const QString &line);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sizeListKey(int key);

    Controls m_controls;
    records::CriteriaBoxes m_criteria;
    QueryComposer &m_composer;
    QueryBuilderState &m_state;
    QWidget *m_window;
    // Lists the focus has left for anything but their drop-down, until they get it back or are
    // offered again.
    QSet<const QComboBox *> m_left;
};

} // namespace florasta::query
