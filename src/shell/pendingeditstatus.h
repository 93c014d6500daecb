#pragma once

#include "engine/datalink.h"

#include <functional>

#include <QString>

namespace florasta::shell {

// Follows the pollen table so the main window can say when a record is left in edit state: the
// record window keeps its edit when it closes, and nothing else would show that a change is
// still waiting to be saved.
class PendingEditStatus : public engine::DataLink {
public:
    // `show` gets the text to show, empty when nothing is pending; `plantField` names the column
    // the record is named by.
    PendingEditStatus(std::function<void(const QString &)> show,
                      std::function<QString()> plantField);

    // The text for the table's present state.
    QString text() const;
    // Shows the text again when it changed: the table's state, or the language in force.
    void update();

private:
    void activeChanged() override { update(); }
    void stateChanged() override { update(); }
    void recordChanged(engine::Field *) override { update(); }

    std::function<void(const QString &)> m_show;
    std::function<QString()> m_plantField;
    QString m_shown;
};

} // namespace florasta::shell
