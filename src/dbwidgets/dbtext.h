#pragma once

#include "fieldbinding.h"

#include <QLabel>

namespace florasta::dbwidgets {

// A read-only line that shows a field of the current record.
class DBText : public QLabel, private BoundControl {
    Q_OBJECT
public:
    explicit DBText(QWidget *parent = nullptr);

    FieldBinding &binding() { return m_binding; }
    void setTable(engine::Table *table) { m_binding.setTable(table); }
    void setFieldName(const QString &name) { m_binding.setFieldName(name); }

private:
    void showField(engine::Field *field) override;
    void writeField(engine::Field &) override {}

    FieldBinding m_binding;
};

} // namespace florasta::dbwidgets
