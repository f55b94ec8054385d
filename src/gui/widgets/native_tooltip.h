#pragma once
// A tooltip drawn in the shell's own tooltip window, above every window and never cut at the edge of the one
// it belongs to.

#include <string_view>

namespace tavirex {

// Shows `text` as the tooltip of this frame, beside the pointer: through the shell when the window drawing
// is one of its windows, else as the toolkit's tooltip inside the window. Call it while the item is hovered.
void native_tooltip(std::string_view text);

// After an item: `text` as its tooltip once the pointer has rested on it for the toolkit's tooltip delay.
void item_tooltip(std::string_view text);

} // namespace tavirex
