#pragma once
// The widths of the reception card's rows, from the card's inner width: a selector row (label and three
// buttons) and a switch row (two buttons) with 6 points between items.

#include <algorithm>

namespace tavirex {

inline constexpr float kReceptionLabelWidth = 54;
inline constexpr float kReceptionButtonHeight = 22;
inline constexpr float kReceptionItemSpacing = 6;
inline constexpr float kGainsButtonHeight = 26;

// A selector row fills the width exactly; a narrow window still gets 10-point buttons.
constexpr float selector_button_width(float inner_width) {
    return std::max((inner_width - kReceptionLabelWidth - 12) / 3 - 2, 10.0f);
}

// Leaves 4 points free at the right of a switch row.
constexpr float switch_button_width(float inner_width) {
    return (inner_width - 6) / 2 - 2;
}

} // namespace tavirex
