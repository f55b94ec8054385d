#pragma once
// One frame of a floating window's lifecycle, apart from its content: marking it alive, minimise and restore,
// the close-time snapshot, position and size tracking, and its own close button. Plain values in and out, so
// the rules run in tests without a window.

#include "gui/app/window_registry.h"
#include "gui/shell/geometry.h"
#include "gui/window_frame/window_frame_shared.h"
#include "platform/clock.h"

#include <optional>
#include <string>
#include <vector>

namespace tavirex {

// What the native window reported for this frame, and the frame's context.
struct WindowFrameInput {
    std::optional<bool> minimized; // absent: not reported
    bool focused = false;
    std::optional<shell::Rect> outer_rect;
    std::optional<shell::Rect> inner_rect;
    bool close_requested = false;      // the window's own close button
    bool root_close_requested = false; // the main bar is being closed
    bool forced_repaint = false;       // the frame limiter forced this frame (operating windows)
    Instant now{};
    Instant last_local_change{};
};

// A command for the window itself, in the order given.
struct WindowFrameCommand {
    enum class Kind { OuterPosition, InnerSize };
    Kind kind = Kind::OuterPosition;
    shell::Vec2 value;
    bool operator==(const WindowFrameCommand&) const = default;
};

struct WindowFrameOutcome {
    bool alive = true;    // the window's alive flag after the frame (the gains window has none)
    bool closed = false;  // its close button was used: clear its show flag (the keyer: its visibility too)
    bool persist = false; // save the settings now, before the content (a fresh minimise)
    bool focused = false; // the window names itself in `focused_window`
    std::vector<WindowFrameCommand> commands;
    std::vector<std::string> console; // lines for standard output, in order
};

// Runs the frame of `window` and updates its saved `geometry` (ignored, and may be null, for the gains
// window). The caller applies the outcome: `persist` and the commands before the content, `closed` after it.
WindowFrameOutcome run_window_frame(const WindowRow& window, const WindowFrameInput& input,
                                    WindowGeometry* geometry, WindowFrameShared& shared);

} // namespace tavirex
