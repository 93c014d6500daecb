#pragma once

#include <QDialog>

namespace florasta::dbwidgets {
class PictureView;
}

namespace florasta::measuring {

class MeasureTool;

// A micrograph opened from a file, to measure grains on without a record: the picture with the
// zoom keys of the picture pages, and the measuring panel.
class TMicrograph : public QDialog {
    Q_OBJECT
public:
    // Raises florasta::Error when the file cannot be read or holds no picture.
    explicit TMicrograph(const QString &path, QWidget *parent = nullptr);
    MeasureTool *tool() const { return m_tool; }
    dbwidgets::PictureView *view() const { return m_view; }

private:
    dbwidgets::PictureView *m_view;
    MeasureTool *m_tool;
};

// The main window's command: picks a picture file and opens it.
void openMicrograph(const QString &startDirectory, QWidget *parent);

} // namespace florasta::measuring
