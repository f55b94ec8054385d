#pragma once
// The floating windows whose place and size are saved, with their default geometry and minimum sizes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavirex {

// Outer position and inner size of a floating window, in the toolkit's logical pixels.
struct WindowGeometry {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    bool operator==(const WindowGeometry&) const = default;
};

// In the order their settings are written. The gains window keeps no geometry.
enum class WindowId : std::uint8_t { Vfo, Mid, Right, Scope, Keyer, Clock, Menu, Mem, Config, Wiki, Csv };

inline constexpr std::size_t kWindowCount = 11;

struct WindowGeometryInfo {
    WindowId window;
    std::string_view key_prefix; // "vfo" gives "vfo_window_width", "vfo_window_x", ...
    WindowGeometry initial;
    float min_width;
    float min_height;
};

inline constexpr std::array<WindowGeometryInfo, kWindowCount> kWindowGeometries{{
    {WindowId::Vfo, "vfo", {100, 100, 280, 420}, 460, 548},
    {WindowId::Mid, "mid", {400, 100, 280, 420}, 280, 545},
    {WindowId::Right, "right", {700, 100, 280, 420}, 316, 488},
    {WindowId::Scope, "scope", {200, 550, 600, 360}, 604, 390},
    {WindowId::Keyer, "keyer", {300, 300, 550, 420}, 717, 412},
    {WindowId::Clock, "clock", {500, 300, 220, 120}, 267, 140},
    {WindowId::Menu, "menu", {200, 200, 260, 450}, 240, 554},
    {WindowId::Mem, "mem", {300, 200, 650, 500}, 650, 500},
    {WindowId::Config, "config", {300, 200, 380, 480}, 380, 480},
    {WindowId::Wiki, "wiki", {300, 200, 540, 420}, 540, 420},
    {WindowId::Csv, "csv", {300, 200, 420, 360}, 420, 360},
}};

constexpr std::size_t window_index(WindowId window) {
    return static_cast<std::size_t>(window);
}

constexpr const WindowGeometryInfo& window_geometry_info(WindowId window) {
    return kWindowGeometries[window_index(window)];
}

enum class GeometryField : std::uint8_t { Width, Height, X, Y };

// The settings key of one geometry value, such as "mid_window_x".
std::string window_setting_key(WindowId window, GeometryField field);

using WindowGeometries = std::array<WindowGeometry, kWindowCount>;

} // namespace tavirex
