#pragma once

#include "fieldbinding.h"

#include <QPlainTextEdit>

namespace florasta::dbwidgets {

// A multi-line edit of a memo or text field. Tab moves the focus on; the text reaches the field
// when the memo loses the focus or the table posts or leaves the record; Esc shows the field's
// value again.
class DBMemo : public QPlainTextEdit, private BoundControl {
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);

    FieldBinding &binding() { return m_binding; }
    void setTable(engine::Table *table) { m_binding.setTable(table); }
    void setFieldName(const QString &name) { m_binding.setFieldName(name); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField(engine::Field *field) override;
    void writeField(engine::Field &field) override;
    void bindingStateChanged() override;

    FieldBinding m_binding;
};

} // namespace florasta::dbwidgets
