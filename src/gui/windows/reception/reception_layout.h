#pragma once
// The widths of the reception card's rows, from the card's inner width: a selector row (label and three
// buttons) and a switch row (two buttons) with 6 points between items. The selector rows' labels share one
// column, 54 points wide unless a label (a long translation) needs more.

#include <algorithm>

namespace tavirex {

inline constexpr float kReceptionLabelWidth = 54;
inline constexpr float kReceptionButtonHeight = 22;
inline constexpr float kReceptionItemSpacing = 6;
inline constexpr float kGainsButtonHeight = 26;
// The least room between a label and the label column's edges.
inline constexpr float kReceptionLabelMargin = 2;

// The label column: wide enough for the widest of the three labels.
constexpr float reception_label_width(float widest_label_text) {
    return std::max(kReceptionLabelWidth, widest_label_text + 2 * kReceptionLabelMargin);
}

// A selector row fills the width exactly; a narrow window still gets 10-point buttons.
constexpr float selector_button_width(float inner_width, float label_width = kReceptionLabelWidth) {
    return std::max((inner_width - label_width - 12) / 3 - 2, 10.0f);
}

// Leaves 4 points free at the right of a switch row.
constexpr float switch_button_width(float inner_width) {
    return (inner_width - 6) / 2 - 2;
}

} // namespace tavirex
