#pragma once

namespace florasta::query {

// Where a heading label goes once its text (and so its width) is set. Integer division truncates
// toward zero, so a label wider than its frame starts left of it by half the excess, rounded
// toward zero.
constexpr int centredOver(int frameLeft, int frameWidth, int labelWidth) {
    return (frameWidth - labelWidth) / 2 + frameLeft;
}
constexpr int centredUnder(int buttonLeft, int buttonWidth, int labelWidth) {
    return buttonLeft + buttonWidth / 2 - labelWidth / 2;
}

} // namespace florasta::query
