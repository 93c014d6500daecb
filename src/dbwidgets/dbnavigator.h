#pragma once

#include "engine/datalink.h"

#include <QKeySequence>
#include <QWidget>

#include <array>

class QToolButton;

namespace florasta::dbwidgets {

// The ten-button record navigator of an engine table. Each button is enabled only where it can
// act in the table's state. Delete asks "Delete record?" (OK, Cancel) first; a failure of any
// button is shown with the engine's message and the record keeps its state (a failed post stays
// in edit state).
class DBNavigator : public QWidget, private engine::DataLink {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    static constexpr int ButtonCount = 10;

    explicit DBNavigator(QWidget *parent = nullptr);
    ~DBNavigator() override;

    void setTable(engine::Table *table);
    engine::Table *table() const { return DataLink::table(); }

    QToolButton *button(Button which) const { return m_buttons[which]; }
    // One hint per button in button order; each becomes the button's tool tip and accessible
    // name. A hint in two parts ("short|long") shows its short part.
    void setHints(const QStringList &hints);
    QStringList hints() const;
    // The key that the window binds to a button, shown in its tool tip beside the hint.
    void setKey(Button which, const QKeySequence &key);
    // A line under the hint in the tool tip (what the button steps through, say); empty for none.
    void setRemark(Button which, const QString &remark);

public slots:
    // Acts as a click on the button does (nothing when the button is disabled).
    void click(Button which);

private:
    void activeChanged() override { updateButtons(); }
    void stateChanged() override { updateButtons(); }
    void recordChanged(engine::Field *field) override;
    void updateButtons();
    void act(Button which);
    void step(engine::Table &table, Button which);
    void showToolTip(int which);

    std::array<QToolButton *, ButtonCount> m_buttons{};
    std::array<QString, ButtonCount> m_hints;
    std::array<QKeySequence, ButtonCount> m_keys;
    std::array<QString, ButtonCount> m_remarks;
};

} // namespace florasta::dbwidgets
