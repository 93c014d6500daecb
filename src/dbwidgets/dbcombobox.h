#pragma once

#include "fieldbinding.h"

#include <QComboBox>

namespace florasta::dbwidgets {

// A combo box whose edit part shows and edits a text field; the drop-down offers values and the
// user may type any other text. What it holds reaches the field when the box loses the focus or
// the table posts or leaves the record. `entered` and `exited` report the focus coming and going
// (not when a drop-down or another window takes it for a while); `exited` comes after the box
// has written its text into the field.
class DBComboBox : public QComboBox, private BoundControl {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget *parent = nullptr);

    FieldBinding &binding() { return m_binding; }
    void setTable(engine::Table *table) { m_binding.setTable(table); }
    void setFieldName(const QString &name) { m_binding.setFieldName(name); }

    // Replaces the drop-down's values; the text the box shows stays as it is.
    void setItems(const QStringList &items);
    QStringList items() const;

    // Whether the user typed or picked a value since the focus last came into the box (undone
    // by Esc); a value merely shown and passed through is not the user's.
    bool changedThisVisit() const { return m_changedThisVisit; }

signals:
    void entered();
    void exited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField(engine::Field *field) override;
    void writeField(engine::Field &field) override;
    void bindingStateChanged() override;
    void textChanged();
    void showText(const QString &text);

    FieldBinding m_binding;
    QString m_shownText;             // the field's value as last shown
    bool m_inside = false;           // between "entered" and "exited"
    bool m_changedThisVisit = false; // see changedThisVisit()
    bool m_qtMatching = false;       // Qt matches the text to an item on Enter and focus loss
};

} // namespace florasta::dbwidgets
