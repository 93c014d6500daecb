#pragma once

#include "fieldbinding.h"

#include <QCheckBox>

namespace florasta::dbwidgets {

// A check box bound to a true/false field: ticked stores true, cleared stores false, and a
// record whose field holds no value shows the box greyed. A click ticks a greyed box; the user
// cannot make a box greyed again.
class DBCheckBox : public QCheckBox, private BoundControl {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget *parent = nullptr);

    FieldBinding &binding() { return m_binding; }
    void setTable(engine::Table *table) { m_binding.setTable(table); }
    void setFieldName(const QString &name) { m_binding.setFieldName(name); }

protected:
    void nextCheckState() override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField(engine::Field *field) override;
    void writeField(engine::Field &field) override;
    void bindingStateChanged() override;

    FieldBinding m_binding;
};

} // namespace florasta::dbwidgets
