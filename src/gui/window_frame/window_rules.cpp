/*
 * Settles how a window is built, whether the keyer window shows and which windows take the focus,
 * with no state of its own. The keyer flags and the previous focus are changed through references,
 * so the caller has to keep them between frames.
 */
#include "gui/window_frame/window_rules.h"

#include "gui/window_frame/window_size_vec.h"

namespace tavirex {

WindowBuildOptions build_window_options(const WindowRow& window, std::string title, bool alive,
                                        const WindowGeometry& saved) {
    WindowBuildOptions options{std::move(title), std::nullopt, std::nullopt, size_vec(window.minimum)};
    if (window.fixed_inner_size) {
        options.inner_size = size_vec(window.fixed_inner_size);
        return options;
    }
    if (!alive) {
        options.position = shell::Vec2{saved.x, saved.y};
        options.inner_size = shell::Vec2{saved.width, saved.height};
    }
    return options;
}

bool keyer_window_wanted(bool first_frame, bool& show_keyer_window, bool& keyer_window_shown) {
    // Outside the opening case the show flag is overwritten, even in the first frame: show false
    // with shown true gives true.
    if (first_frame && show_keyer_window)
        keyer_window_shown = true;
    else
        show_keyer_window = keyer_window_shown;
    return show_keyer_window;
}

std::vector<std::string_view> focus_rule(const std::optional<std::string>& focused,
                                         std::optional<std::string>& previous_focused,
                                         const std::function<bool(Window)>& shown) {
    std::vector<std::string_view> to_focus;
    if (!focused) {
        // Forgetting the last focus makes a return to the main bar count as new, so the windows
        // are raised again.
        previous_focused.reset();
        return to_focus;
    }
    if (previous_focused == focused) return to_focus;
    if (*focused == kRootFocusName) {
        for (Window window : kRaiseOrder)
            if (shown(window)) to_focus.push_back(window_row(window).name);
        // The root goes last, so the bar ends up with the focus.
        to_focus.push_back(kRootFocusName);
    }
    previous_focused = focused;
    return to_focus;
}

} // namespace tavirex
