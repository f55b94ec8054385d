#pragma once
// Where a floating window may open: inside the display's usable area and below the main bar. A window is
// never opened larger than that area nor partly outside it; its minimum is lowered where the area is smaller
// (its body then scrolls), and every size of the window table is kept wherever it fits.

#include "gui/shell/geometry.h"
#include "gui/window_frame/window_rules.h"

#include <optional>
#include <span>

namespace tavirex {

// What the window manager draws around a client area (its title bar and borders), in points.
struct FrameExtents {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    bool operator==(const FrameExtents&) const = default;
};

struct PlacementArea {
    shell::Rect area;   // where the windows' outer rectangles may lie
    FrameExtents frame; // the frame around each window's client area
    bool operator==(const PlacementArea&) const = default;
};

// The frame between a window's `outer` rectangle and its client area `inner`.
FrameExtents frame_between(const shell::Rect& outer, const shell::Rect& inner);

// The display's `work_area` without the main bar's strip along its top (the bar's outer rectangle, when it
// lies in the area's upper half); the frame is measured on the main bar, whose window manager frames every
// window alike. Absent when the display's area is not known.
std::optional<PlacementArea> placement_area(const std::optional<shell::Rect>& work_area,
                                            const std::optional<shell::Rect>& bar_outer,
                                            const std::optional<shell::Rect>& bar_inner);

// The display a window lies on: the one holding most of its outer rectangle `window`, or the nearest when it
// lies on none (the first of equals). Absent when there is no display.
std::optional<shell::DisplayArea> display_of(const shell::Rect& window,
                                             std::span<const shell::DisplayArea> displays);

// The display a window is fitted into: the one its outer rectangle lies on, so a window kept on a second
// monitor stays there; for a window with no place yet, the main bar's (its outer rectangle `bar`), else the
// first display.
std::optional<shell::DisplayArea> display_for(const std::optional<shell::Rect>& window,
                                              const std::optional<shell::Rect>& bar,
                                              std::span<const shell::DisplayArea> displays);

// The outer rectangle a window opens with from `options` (a carried position), framed by `frame`.
std::optional<shell::Rect> opening_rect(const WindowBuildOptions& options, const FrameExtents& frame);

// The largest client area a window may have in `area`.
shell::Vec2 room_for_client(const PlacementArea& area);

// `options` brought inside `area`: the minimum and the carried inner size no larger than the room, and the
// carried outer position moved just enough for the whole window to lie in the area.
WindowBuildOptions fit_to_area(WindowBuildOptions options, const PlacementArea& area);

// A window placed against an area that has changed since (the window manager's frame or the main bar's place
// became known, the display changed): when its `outer` rectangle no longer lies inside `area`, the outer
// position and inner size that bring it back, its client area `inner` shrunk to the room at most; absent
// when it lies inside.
std::optional<WindowBuildOptions> bring_inside(const shell::Rect& outer, const shell::Rect& inner,
                                               std::optional<shell::Vec2> minimum, const PlacementArea& area);

} // namespace tavirex
