#pragma once

class QWidget;

namespace florasta::platform {

// Moves a window so that its frame sits in the middle of the free area (without panels) of the
// screen it is on, the primary screen before it has one. Nothing moves without a screen.
void centreOnScreen(QWidget *window);

} // namespace florasta::platform
