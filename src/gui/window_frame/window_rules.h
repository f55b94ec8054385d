#pragma once
// The frame-level rules around the floating windows: the options each shown window is built with, the keyer
// window's visibility on the first frame, and the focus rule that raises every window when the main bar gets
// the focus.

#include "gui/app/window_registry.h"
#include "gui/shell/geometry.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavirex {

inline constexpr std::string_view kRootFocusName = "root";

// What a window is built with this frame. Position and size are carried only on an opening frame.
struct WindowBuildOptions {
    std::string title;
    std::optional<shell::Vec2> position;
    std::optional<shell::Vec2> inner_size;
    std::optional<shell::Vec2> min_inner_size;
    bool operator==(const WindowBuildOptions&) const = default;
};

// A window whose `alive` flag is clear opens at `saved`; the gains window always gets its fixed size only.
WindowBuildOptions build_window_options(const WindowRow& window, std::string title, bool alive,
                                        const WindowGeometry& saved);

// The keyer window follows the keyer's own visibility flag; only in the program's first frame does a saved
// `show_keyer_window` open it. Returns whether the keyer window is shown this frame.
bool keyer_window_wanted(bool first_frame, bool& show_keyer_window, bool& keyer_window_shown);

// The order in which the focus rule raises the shown windows (the gains window is never raised).
inline constexpr std::array<Window, 11> kRaiseOrder{
    Window::Vfo,   Window::Reception,     Window::Bands,  Window::Scope, Window::Clock,    Window::Menu,
    Window::Keyer, Window::MemoryManager, Window::Config, Window::Help,  Window::CsvBackup};

// The focus rule, run after the windows: when the focus has just come to the main bar, the names of the shown
// windows to focus in order, then the root's. Updates `previous_focused`.
std::vector<std::string_view> focus_rule(const std::optional<std::string>& focused,
                                         std::optional<std::string>& previous_focused,
                                         const std::function<bool(Window)>& shown);

} // namespace tavirex
