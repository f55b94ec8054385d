/*
 * Takes the per-frame decisions about windows without drawing anything: how one is built, whether
 * the keyer is shown and which windows are to be focused. What has to last from frame to frame
 * belongs to the caller and is updated through references.
 */
#include "gui/view_layout/window_rules.h"

namespace tavirex {

WindowBuildOptions build_window_options(const WindowDescription& window, std::string title, bool alive,
                                        const WindowGeometry& saved) {
    WindowBuildOptions options{std::move(title), std::nullopt, std::nullopt, window.builder_minimum};
    // A fixed size settles the matter: the saved geometry is then ignored, even for a window that
    // is not alive.
    if (window.fixed_inner_size) {
        options.inner_size = window.fixed_inner_size;
        return options;
    }
    // Only a window that is not alive gets its saved place; a living one stays as the user has
    // moved or sized it.
    if (!alive) {
        options.position = shell::Vec2{saved.x, saved.y};
        options.inner_size = shell::Vec2{saved.width, saved.height};
    }
    return options;
}

bool keyer_window_wanted(bool first_frame, bool& show_keyer_window, bool& keyer_window_shown) {
    // The show flag wins only on the first frame and only when set; otherwise keyer_window_shown
    // overwrites it, so on a first frame false and true give true.
    if (first_frame && show_keyer_window)
        keyer_window_shown = true;
    else
        show_keyer_window = keyer_window_shown;
    return show_keyer_window;
}

std::vector<std::string_view> focus_rule(const std::optional<std::string>& focused,
                                         std::optional<std::string>& previous_focused,
                                         const std::function<bool(FrameWindow)>& shown) {
    std::vector<std::string_view> to_focus;
    // Forgetting the last window makes a later return to the root count as a new focus, which
    // raises the windows again.
    if (!focused) {
        previous_focused.reset();
        return to_focus;
    }
    // Without this check the root would ask for every shown window to be raised on each frame it
    // keeps the focus.
    if (previous_focused == focused) return to_focus;
    if (*focused == kRootFocusName) {
        for (FrameWindow window : kRaiseOrder)
            if (shown(window)) to_focus.push_back(window_description(window).name);
        to_focus.push_back(kRootFocusName);
    }
    previous_focused = focused;
    return to_focus;
}

} // namespace tavirex
