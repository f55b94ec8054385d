#pragma once
// The main bar's content: the menu switch, the version, the link lamp and status line, and the connect,
// layout-reset and power buttons; the compact bar's lamp; the title strip below the bar.

#include "gui/app/app_state.h"
#include "gui/shell/shell.h"
#include "gui/theme/colour.h"

#include <cstdint>

namespace tavirex {

// The bar's own dark strip, the same in every theme, and the version label's grey on it (4.5:1 at least).
inline constexpr Rgba8 kMainBarFill{20, 20, 25, 255};
inline constexpr Rgba8 kVersionLabelColour = rgb_hex(0x8a8a8a);

// The full bar as one row, left to right, the buttons against the right edge.
void main_menu_bar(AppState& state, shell::Shell& shell);

// The compact bar's 28-point lamp at the cursor: grey, amber or green.
void status_lamp(const AppState& state);

// The floating-desktop title, centred at the top of the strip.
void title_bar(const shell::FontRegistry& fonts);

// A print of what the status line says the operator must see (the store's trouble, a key the link released by
// itself), 0 when it says none: a new one brings the compact bar back.
std::uint64_t main_bar_alert(const AppState& state);

// A print of what the bar shows of the state (the status line and lamp, the buttons): when it changes the
// bar must be built again, whatever changed it.
std::uint64_t main_bar_print(const AppState& state);

} // namespace tavirex
