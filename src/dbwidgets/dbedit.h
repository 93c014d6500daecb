#pragma once

#include "fieldbinding.h"

#include <QLineEdit>

namespace florasta::dbwidgets {

// A one-line edit of a text field. `maxLength` limits what the user can type, in characters;
// 0 takes the field's declared size. A longer stored value is shown whole and can be shortened,
// never lengthened. What the user typed reaches the field when the edit loses the focus or the
// table posts or leaves the record; Esc shows the field's value again.
class DBEdit : public QLineEdit, private BoundControl {
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr);

    FieldBinding &binding() { return m_binding; }
    void setTable(engine::Table *table) { m_binding.setTable(table); }
    void setFieldName(const QString &name) { m_binding.setFieldName(name); }

    int typingLimit() const { return m_limit; }
    void setTypingLimit(int characters);
    // The limit in force: the typing limit, else the field's size, else none (0).
    int effectiveLimit() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField(engine::Field *field) override;
    void writeField(engine::Field &field) override;
    void bindingStateChanged() override;

    FieldBinding m_binding;
    int m_limit = 0;
};

} // namespace florasta::dbwidgets
