#pragma once

#include <QString>

class QWidget;

namespace florasta::platform {

// Keeps a top-level window's position, size and state in the per-user registry under
// "Software\<program>\<section>", so the window comes back as it was last closed.
class WindowPlacement {
public:
    WindowPlacement(QWidget *window, QString program, QString section);

    // Returns false (and changes nothing) when nothing usable was stored.
    bool restore();
    void save();

private:
    QString keyPath() const;

    QWidget *m_window;
    QString m_program;
    QString m_section;
};

} // namespace florasta::platform
