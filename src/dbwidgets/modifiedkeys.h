#pragma once

class QWidget;

namespace florasta::dbwidgets {

// Keeps a key pressed with Alt or Ctrl from typing into `control`. The toolkit lets such a key
// insert its letter when no shortcut takes it, so Alt and a letter that no menu of the window
// carries would edit the record. The key still reaches the control, without its text, for the
// control's own keys (Ctrl+C, Alt+Down), and goes on to the window when the control leaves it.
void keepModifiedKeysFromTyping(QWidget *control);

// Leaves Ctrl+Home and Ctrl+End to the window of a one-line `control`, which has no document to
// go to the start or end of (Home and End do that for its line): the record window steps to the
// first and last record on them.
void leaveDocumentEndsToTheWindow(QWidget *control);

} // namespace florasta::dbwidgets
