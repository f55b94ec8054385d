#pragma once
// What the operator saw when pressing the item just drawn: the picture of the frame before the press, kept
// until the click (the toolkit may take the press and the release a frame apart, and the frame between may
// take in a released key).

#include "gui/app/app_state.h"

#include <optional>

namespace tavirex {

// Call right after the item; returns the transmit controls as seen at the press when `clicked`.
std::optional<TransmitSeen> seen_at_click(UiState& ui, Instant now, bool clicked);

} // namespace tavirex
