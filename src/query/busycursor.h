#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace florasta::query {

// The busy cursor of a search: shown at most once however often it is asked for, and taken away
// with its owner, so a window closed while its search runs does not leave it behind.
class BusyCursor {
public:
    BusyCursor() = default;
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
    ~BusyCursor() { hide(); }

    void show() {
        if (!m_shown)
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        m_shown = true;
    }
    void hide() {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
        m_shown = false;
    }

private:
    bool m_shown = false;
};

} // namespace florasta::query
