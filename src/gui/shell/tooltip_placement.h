#pragma once
// Where the shell's tooltip window goes: beside the pointer, never under it (the window under the pointer
// would take its hover away from the control), and wholly on the display the pointer is on.

#include "gui/shell/geometry.h"

#include <span>

namespace tavirex::shell {

// How far the tooltip's corner lies from the pointer's tip: right of it and below the pointer's shape.
inline constexpr Vec2 kTooltipPointerGap{16.0f, 20.0f};

// The top-left corner of a tooltip of `size` for the pointer at `pointer` (screen points): below and right
// of the pointer, above it where the display's bottom leaves no room, slid left where its right edge leaves
// none. Kept on the usable part of the display holding the pointer (the first when none holds it); with no
// display known, beside the pointer.
Vec2 place_tooltip(Vec2 pointer, Vec2 size, std::span<const DisplayArea> displays);

} // namespace tavirex::shell
