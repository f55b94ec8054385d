#pragma once
// What the state logic adds to the settings' window table: each floating window's name (the source of its
// toolkit id), the size the layout reset gives it, and the rule that keeps loaded geometry usable.

#include "gui/app/settings/window_geometry.h"

#include <array>
#include <string_view>

namespace tavirex {

struct FloatingWindowInfo {
    WindowId window;
    std::string_view name;
    float reset_width;
    float reset_height;
};

inline constexpr std::array<FloatingWindowInfo, kWindowCount> kFloatingWindows{{
    {WindowId::Vfo, "vfo_window", 460, 548},
    {WindowId::Mid, "mid_window", 280, 545},
    {WindowId::Right, "right_window", 316, 488},
    {WindowId::Scope, "scope_window", 604, 390},
    {WindowId::Keyer, "keyer_window", 717, 412},
    {WindowId::Clock, "clock_window", 267, 140},
    {WindowId::Menu, "menu_window", 240, 554},
    {WindowId::Mem, "mem_manager_window", 650, 500},
    {WindowId::Config, "config_window", 533, 742},
    {WindowId::Wiki, "wiki_window", 540, 420},
    {WindowId::Csv, "csv_window", 420, 360},
}};

constexpr const FloatingWindowInfo& floating_window_info(WindowId window) {
    return kFloatingWindows[window_index(window)];
}

// One flag per floating window, indexed by the window.
struct WindowFlags {
    std::array<bool, kWindowCount> values{};
    bool& operator[](WindowId w) { return values[window_index(w)]; }
    bool operator[](WindowId w) const { return values[window_index(w)]; }
};

WindowGeometries initial_window_geometries();

// A value the window system can take: a NaN, infinite or absurdly large coordinate becomes the window's
// initial value.
WindowGeometry sanitize_geometry(WindowId window, WindowGeometry geometry);

} // namespace tavirex
