#pragma once

#include "engine/datalink.h"

#include <QObject>

class QWidget;

namespace florasta::engine {
class Field;
class Table;
} // namespace florasta::engine

namespace florasta::dbwidgets {

// What a data-aware control does for its binding: show a field's value and write the value the
// user gave it.
class BoundControl {
public:
    virtual ~BoundControl() = default;
    // Called under the binding's "setting" guard; `field` is null when the control has nothing
    // to show (no table, a closed table, a field the table lacks).
    virtual void showField(engine::Field *field) = 0;
    // Writes the control's value into `field`; only called after a user change.
    virtual void writeField(engine::Field &field) = 0;
    // The table opened, closed, or entered or left the edit state.
    virtual void bindingStateChanged() {}
};

// The bond of one control to one field of an engine table. The table's changes reach the
// control under a "setting" guard, so the control can tell its own value changes (setting) from
// the user's. A user change puts the record into edit state and marks the field; only a marked
// field is written, when the table asks before it posts or leaves the record or when the control
// chooses (on focus exit), so a post never rewrites a field nobody touched.
class FieldBinding : public QObject, private engine::FieldDataLink {
    Q_OBJECT
public:
    // `widget`, the control's widget, owns the binding.
    FieldBinding(QWidget *widget, BoundControl &control);
    ~FieldBinding() override;

    void setTable(engine::Table *table);
    engine::Table *table() const { return FieldDataLink::table(); }
    void setFieldName(const QString &name);
    const QString &fieldName() const { return FieldDataLink::fieldName(); }
    engine::Field *field() const { return FieldDataLink::field(); }

    // An open table holding the field, which is not read-only.
    bool canModify() const;
    bool isEditing() const;
    bool isModified() const { return m_modified; }
    // True while the control is being given the field's value (not a user change).
    bool isSetting() const { return m_setting > 0; }
    // True while the control's own value is being written into the field.
    bool isWriting() const { return m_writing; }

    // Puts the record into edit state (a new record on an empty table) without marking the
    // field; false when the record cannot be edited. Raises EngineError when the engine refuses.
    bool startEdit();
    // The control's value was changed by the user: puts the record into edit state and marks
    // the field to be written. When the record cannot be edited the control shows the field
    // again and false is returned. Raises EngineError when the engine refuses the edit.
    bool userChanged();
    // Writes a marked change into the field. Raises EngineError (e.g. a value the field cannot
    // hold); the mark stays, so the user can correct it.
    void write();
    // Shows the field's value again, forgetting a change not yet written.
    void reset();

signals:
    // The user changed the control's value (never fires while setting).
    void modified();

private:
    void activeChanged() override;
    void stateChanged() override;
    void recordChanged(engine::Field *field) override;
    void updateData() override;
    void show();

    BoundControl &m_control;
    int m_setting = 0;
    int m_shown = 0; // counts reloads, so a change can tell whether the edit reloaded the record
    bool m_modified = false;
    bool m_writing = false;
};

} // namespace florasta::dbwidgets
