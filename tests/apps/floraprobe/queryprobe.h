#pragma once

#include <QString>

class QWidget;

// The probe's steps on the picture path dialog and on Enter in the identification. Returns
// whether `step` was one of them (and has run).
//   picturepath       opens Tools, Picture Path; once the folder list has had two seconds to
//                     load, writes "path=" (the folder marked) and "pathrow=" (in sight or out of
//                     sight) and closes the dialog with Esc
//   identifyenter     presses Ctrl+I in the main window, then through the window system End, Up
//                     five times and Space in the characteristics, and once candidates show,
//                     Enter there; writes "record=" (English name) of the record window that
//                     opens, or "record=none", then closes both windows
bool runQueryProbeStep(QWidget *main, const QString &step);
