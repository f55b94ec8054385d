#pragma once
// The options a window is shown with each frame, and the rule that turns them into commands: an option is
// applied when the window is created and whenever a carried value differs from the one last applied.

#include "gui/shell/geometry.h"
#include "gui/shell/window_commands.h"

#include <optional>
#include <string>

namespace tavirex::shell {

struct ViewportOptions {
    std::string title;
    // Outer top-left corner (frame included); carried only on the frames that place the window.
    std::optional<Vec2> position;
    // Client-area size; carried only on the frames that size the window.
    std::optional<Vec2> inner_size;
    std::optional<Vec2> min_inner_size;
    bool always_on_top = false;
    bool resizable = true;
    // Taken when the window is created only: whether the frame offers a minimise button (and the window
    // manager a minimise action), and whether the window shows an empty icon instead of the window
    // manager's default one.
    bool minimize_button = true;
    bool empty_icon = false;
    // Taken when the window is created only: a tooltip window, drawn above every other, without a frame,
    // never given the keyboard and never in the taskbar.
    bool tooltip = false;
};

// What was last applied to a native window.
struct AppliedOptions {
    std::string title;
    std::optional<Vec2> position;
    std::optional<Vec2> inner_size;
    std::optional<Vec2> min_inner_size;
    bool always_on_top = false;
    bool resizable = true;
};

// The options a window was created with count as applied.
AppliedOptions applied_at_creation(const ViewportOptions& options);

// Sends `target` the options of `wanted` that changed since `applied`, and records them. A position or size
// that is not carried in a frame is forgotten, so carrying the same value again later (to put a window back
// where it was saved) applies it again; carrying it frame after frame applies it once.
void apply_option_changes(const ViewportOptions& wanted, AppliedOptions& applied, WindowCommands& target);

} // namespace tavirex::shell
