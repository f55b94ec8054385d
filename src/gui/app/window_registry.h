#pragma once
// The window registry: every floating window once, in the order the windows are shown each frame, with all
// the frame logic and the settings know of it (viewport name, title, show flag, sizes, saved geometry,
// lifecycle variant, console lines). A window's body is named in `window_frame/window_bodies.cpp`; adding
// a window is a row here, a body there and its folder under `windows/`. Plain data, free of any GUI type,
// kept beneath the state so that the state, the settings and the window frame all read it.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavirex {

enum class Window : std::uint8_t {
    Help,
    Config,
    MemoryManager,
    CsvBackup,
    Gains,
    Keyer,
    Menu,
    Vfo,
    Reception,
    Bands,
    Scope,
    Clock,
};

inline constexpr std::size_t kWindowCount = 12;

// The main bar's native window, which is no floating window.
inline constexpr std::string_view kRootWindowName = "root";
// No window: a repaint request naming it runs the application's frame only (to take in what a link thread
// sent), which then names the windows that show what changed.
inline constexpr std::string_view kApplicationFrameName = "application";

constexpr std::size_t window_index(Window window) {
    return static_cast<std::size_t>(window);
}

// A width and a height in the toolkit's logical pixels.
struct WindowSize {
    float width = 0;
    float height = 0;
    bool operator==(const WindowSize&) const = default;
};

// Outer position and inner size of a floating window, in the toolkit's logical pixels.
struct WindowGeometry {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    bool operator==(const WindowGeometry&) const = default;
};

// How a window's frame differs from the full model of the dialog windows.
enum class FrameVariant : std::uint8_t {
    Dialog,    // help, configuration, memory manager, CSV: minimise handling, exit snapshot, tracking
    Menu,      // as a dialog after its first ten frames; snapshot keeps the size as reported
    Keyer,     // no minimise handling, no position tracking, size tracked as reported, snapshot on close
    Operating, // paced, reports focus, no exit snapshot, no tracking on forced frames
    Gains,     // content and close only: fixed inner size, no geometry
};

// The place and size a window keeps in the settings.
struct SavedGeometry {
    std::string_view key_prefix; // "vfo_window" gives "vfo_window_width", "vfo_window_x", ...
    WindowGeometry initial;      // when nothing is stored
    WindowSize stored_minimum;   // a loaded or saved size is never below it
    WindowSize reset_size;       // what the layout reset gives it
};

struct WindowRow {
    Window window;
    std::string_view name; // viewport name; the window id is derived from it
    // The title: `title_pattern` as it is when `title_key` is empty, else filled with the translation of
    // `title_key` and the version text.
    std::string_view title_pattern;
    std::string_view title_key;
    std::string_view show_flag_key; // settings key of the show flag
    bool shown_by_default;
    FrameVariant variant;
    std::optional<WindowSize> minimum;          // minimum inner size given every frame
    std::optional<WindowSize> fixed_inner_size; // inner size given every frame (gains window)
    std::optional<SavedGeometry> geometry;      // absent for the gains window
    bool gets_root_close; // the body takes the close-time snapshot and is handed `root_close_requested`
    bool reports_focus;   // the window names itself in `focused_window` while it has the focus
    std::string_view minimised_line;
    std::string_view restored_line;
    std::string_view resize_label; // "Resize {label} -> L: ..., H: ..."
};

// clang-format off
inline constexpr std::array<WindowRow, kWindowCount> kWindowRegistry{{
    {Window::Help, "wiki_window", "{} v{}", "window_title", "show_info_window", false,
     FrameVariant::Dialog, WindowSize{400, 300}, std::nullopt,
     SavedGeometry{"wiki_window", {300, 200, 540, 420}, {540, 420}, {540, 420}}, true, false,
     "Viewport Wiki minimisé : sauvegarde de précaution.",
     "Viewport Wiki restauré/maximisé : restitution des coordonnées.", "Wiki"},
    {Window::Config, "config_window", "{}", "title_communication_settings", "show_config_window", false,
     FrameVariant::Dialog, WindowSize{533, 742}, std::nullopt,
     SavedGeometry{"config_window", {300, 200, 380, 480}, {380, 480}, {533, 742}}, true, false,
     "Viewport Config minimisé : sauvegarde de précaution.",
     "Viewport Config restauré/maximisé : restitution des coordonnées.", "Config"},
    {Window::MemoryManager, "mem_manager_window", "{}", "title_sql_memories_manager", "show_mem_manager", false,
     FrameVariant::Dialog, WindowSize{749, 486}, std::nullopt,
     SavedGeometry{"mem_window", {300, 200, 650, 500}, {650, 500}, {650, 500}}, true, false,
     "Viewport Mémoires SQL minimisé : sauvegarde de précaution.",
     "Viewport Mémoires SQL restauré/maximisé : restitution des coordonnées.", "Mémoires SQL"},
    {Window::CsvBackup, "csv_window", "{}", "title_csv_importer_exporter", "show_csv_manager", false,
     FrameVariant::Dialog, WindowSize{380, 320}, std::nullopt,
     SavedGeometry{"csv_window", {300, 200, 420, 360}, {420, 360}, {420, 360}}, true, false,
     "Viewport CSV minimisé : sauvegarde de précaution.",
     "Viewport CSV restauré/maximisé : restitution des coordonnées.", "CSV"},
    {Window::Gains, "gains_window", "{}", "title_gains_levels", "show_gains_window", false,
     FrameVariant::Gains, std::nullopt, WindowSize{320, 540}, std::nullopt, false, false, "", "", ""},
    {Window::Keyer, "keyer_window", "{}", "title_keyer_beacon", "show_keyer_window", false,
     FrameVariant::Keyer, WindowSize{717, 412}, std::nullopt,
     SavedGeometry{"keyer_window", {300, 300, 550, 420}, {717, 412}, {717, 412}}, true, true, "", "", "Keyer"},
    {Window::Menu, "menu_window", "📂 {}", "menu_settings", "show_menu_window", false,
     FrameVariant::Menu, WindowSize{240, 554}, std::nullopt,
     SavedGeometry{"menu_window", {200, 200, 260, 450}, {240, 554}, {240, 554}}, true, false,
     "Viewport Menu principal minimisé : sauvegarde de précaution.",
     "Viewport Menu principal restauré/maximisé : restitution des coordonnées.", "Menu"},
    {Window::Vfo, "vfo_window", "🎛 Double VFO & Modes", "", "show_vfo_window", true,
     FrameVariant::Operating, WindowSize{460, 548}, std::nullopt,
     SavedGeometry{"vfo_window", {40, 100, 280, 420}, {460, 548}, {460, 548}}, false, true,
     "Viewport VFO minimisé : sauvegarde de précaution.",
     "Viewport VFO maximisé/restauré : restitution des coordonnées de sécurité.", "VFO"},
    {Window::Reception, "mid_window", "📊 Réception & Métrologie", "", "show_mid_window", true,
     FrameVariant::Operating, WindowSize{280, 545}, std::nullopt,
     SavedGeometry{"mid_window", {520, 100, 280, 420}, {280, 545}, {280, 545}}, false, true,
     "Viewport Métrologie minimisé : sauvegarde de précaution.",
     "Viewport Métrologie restauré/maximisé : restitution des coordonnées.", "Métrologie"},
    {Window::Bands, "right_window", "📋 Bandes, Mémoires & Base EiBi", "", "show_right_window", true,
     FrameVariant::Operating, WindowSize{316, 488}, std::nullopt,
     SavedGeometry{"right_window", {820, 100, 280, 420}, {316, 488}, {316, 488}}, false, true,
     "Viewport Bandes/Mémoires minimisé : sauvegarde de précaution.",
     "Viewport Bandes/Mémoires restauré/maximisé : restitution des coordonnées.", "Bandes/Mémoires"},
    {Window::Scope, "scope_window", "📈 Analyseur de Spectre & Waterfall", "", "scope_show_window", false,
     FrameVariant::Operating, WindowSize{604, 390}, std::nullopt,
     SavedGeometry{"scope_window", {200, 550, 600, 360}, {604, 390}, {604, 390}}, false, true,
     "Viewport Spectre/Waterfall minimisé : sauvegarde de précaution.",
     "Viewport Spectre/Waterfall restauré/maximisé : restitution des coordonnées.", "Spectre/Waterfall"},
    {Window::Clock, "clock_window", "⏰ Horloge Station", "", "show_clock_window", false,
     FrameVariant::Operating, WindowSize{267, 140}, std::nullopt,
     SavedGeometry{"clock_window", {500, 300, 220, 120}, {267, 140}, {267, 140}}, false, true,
     "Viewport Horloge minimisé : sauvegarde de précaution.",
     "Viewport Horloge restauré/maximisé : restitution des coordonnées.", "Horloge"},
}};
// clang-format on

constexpr const WindowRow& window_row(Window window) {
    return kWindowRegistry[window_index(window)];
}

// The rows are indexed by their window.
static_assert([] {
    for (std::size_t i = 0; i < kWindowCount; ++i)
        if (window_index(kWindowRegistry[i].window) != i) return false;
    return true;
}());

// The windows whose geometry is saved, in the order their settings are written.
inline constexpr std::array<Window, 11> kSavedGeometryOrder{
    Window::Vfo,  Window::Reception,     Window::Bands,  Window::Scope, Window::Keyer,    Window::Clock,
    Window::Menu, Window::MemoryManager, Window::Config, Window::Help,  Window::CsvBackup};

// The registry row of the window with this viewport name, if any.
constexpr const WindowRow* find_window_row(std::string_view name) {
    for (const auto& row : kWindowRegistry)
        if (row.name == name) return &row;
    return nullptr;
}

// One flag per window, indexed by the window.
struct WindowFlags {
    std::array<bool, kWindowCount> values{};
    bool& operator[](Window w) { return values[window_index(w)]; }
    const bool& operator[](Window w) const { return values[window_index(w)]; }
    bool operator==(const WindowFlags&) const = default;
};

// The show flags before any setting applies.
constexpr WindowFlags default_shown_windows() {
    WindowFlags flags;
    for (const auto& row : kWindowRegistry)
        flags[row.window] = row.shown_by_default;
    return flags;
}

// One geometry per window, indexed by the window (the gains window's stays unused).
using WindowGeometries = std::array<WindowGeometry, kWindowCount>;

constexpr WindowGeometries initial_window_geometries() {
    WindowGeometries out{};
    for (const auto& row : kWindowRegistry)
        if (row.geometry) out[window_index(row.window)] = row.geometry->initial;
    return out;
}

// The window's title this frame; `translate` gives the text of a translation key.
std::string window_title(const WindowRow& window,
                         const std::function<std::string(std::string_view)>& translate,
                         std::string_view version);

enum class GeometryField : std::uint8_t { Width, Height, X, Y };

// The settings key of one geometry value, such as "mid_window_x"; the window has a saved geometry.
inline std::string window_setting_key(Window window, GeometryField field) {
    constexpr std::string_view kSuffixes[] = {"_width", "_height", "_x", "_y"};
    std::string key(window_row(window).geometry->key_prefix);
    key += kSuffixes[static_cast<std::size_t>(field)];
    return key;
}

namespace registry_detail {

// Beyond this a coordinate is no screen position or size, and the window system's integer conversion of it
// would be undefined.
inline constexpr float kLargestCoordinate = 1.0e6f;

inline float usable_or(float value, float fallback) {
    return std::isfinite(value) && std::fabs(value) <= kLargestCoordinate ? value : fallback;
}

} // namespace registry_detail

// A value the window system can take: a NaN, infinite or absurdly large coordinate becomes the window's
// initial value.
inline WindowGeometry sanitize_geometry(Window window, WindowGeometry g) {
    using registry_detail::usable_or;
    const WindowGeometry d =
        window_row(window).geometry ? window_row(window).geometry->initial : WindowGeometry{};
    return {usable_or(g.x, d.x), usable_or(g.y, d.y), usable_or(g.width, d.width),
            usable_or(g.height, d.height)};
}

} // namespace tavirex
