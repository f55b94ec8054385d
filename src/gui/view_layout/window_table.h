#pragma once
// The twelve floating windows in the order they are shown each frame, with what the frame logic needs to
// know of each: viewport name, title rule, show flag, minimum sizes, console lines and the lifecycle variant.
// Saved geometry (defaults, stored minimum, reset size) comes from the settings' own window table.

#include "gui/app/settings/window_geometry.h"
#include "gui/shell/geometry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavirex {

enum class FrameWindow : std::uint8_t {
    Wiki,
    Config,
    MemManager,
    Csv,
    Gains,
    Keyer,
    Menu,
    Vfo,
    Mid,
    Right,
    Scope,
    Clock
};

inline constexpr std::size_t kFrameWindowCount = 12;

// How a window's frame differs from the full model of the dialog windows.
enum class FrameVariant : std::uint8_t {
    Dialog,    // help, configuration, memory manager, CSV: minimise handling, exit snapshot, tracking
    Menu,      // as a dialog after its first ten frames; snapshot keeps the size as reported
    Keyer,     // no minimise handling, no position tracking, size tracked as reported, snapshot on close
    Operating, // paced, reports focus, no exit snapshot, no tracking on forced frames
    Gains,     // content and close only: fixed inner size, no geometry
};

struct WindowDescription {
    FrameWindow window;
    std::string_view name;            // viewport name; the window id is derived from it
    std::optional<WindowId> geometry; // the saved geometry; absent for the gains window
    // The title: `title_pattern` as it is when `title_key` is empty, else filled with the translation of
    // `title_key` and the version text.
    std::string_view title_pattern;
    std::string_view title_key;
    std::string_view show_flag_key; // settings key of the show flag
    bool shown_by_default;
    FrameVariant variant;
    std::optional<shell::Vec2> builder_minimum;  // minimum inner size given every frame
    std::optional<shell::Vec2> fixed_inner_size; // inner size given every frame (gains window)
    bool gets_root_close; // the body takes the close-time snapshot and is handed `root_close_requested`
    bool reports_focus;   // the window names itself in `focused_window` while it has the focus
    std::string_view minimised_line;
    std::string_view restored_line;
    std::string_view resize_label; // "Resize {label} -> L: ..., H: ..."
};

// clang-format off
inline constexpr std::array<WindowDescription, kFrameWindowCount> kWindowTable{{
    {FrameWindow::Wiki, "wiki_window", WindowId::Wiki, "{} v{}", "window_title", "show_info_window", false,
     FrameVariant::Dialog, shell::Vec2{400, 300}, std::nullopt, true, false,
     "Viewport Wiki minimisé : sauvegarde de précaution.",
     "Viewport Wiki restauré/maximisé : restitution des coordonnées.", "Wiki"},
    {FrameWindow::Config, "config_window", WindowId::Config, "{}", "title_communication_settings",
     "show_config_window", false, FrameVariant::Dialog, shell::Vec2{533, 742}, std::nullopt, true, false,
     "Viewport Config minimisé : sauvegarde de précaution.",
     "Viewport Config restauré/maximisé : restitution des coordonnées.", "Config"},
    {FrameWindow::MemManager, "mem_manager_window", WindowId::Mem, "{}", "title_sql_memories_manager",
     "show_mem_manager", false, FrameVariant::Dialog, shell::Vec2{749, 486}, std::nullopt, true, false,
     "Viewport Mémoires SQL minimisé : sauvegarde de précaution.",
     "Viewport Mémoires SQL restauré/maximisé : restitution des coordonnées.", "Mémoires SQL"},
    {FrameWindow::Csv, "csv_window", WindowId::Csv, "{}", "title_csv_importer_exporter", "show_csv_manager",
     false, FrameVariant::Dialog, shell::Vec2{380, 320}, std::nullopt, true, false,
     "Viewport CSV minimisé : sauvegarde de précaution.",
     "Viewport CSV restauré/maximisé : restitution des coordonnées.", "CSV"},
    {FrameWindow::Gains, "gains_window", std::nullopt, "{}", "title_gains_levels", "show_gains_window", false,
     FrameVariant::Gains, std::nullopt, shell::Vec2{320, 540}, false, false, "", "", ""},
    {FrameWindow::Keyer, "keyer_window", WindowId::Keyer, "{}", "title_keyer_beacon", "show_keyer_window",
     false, FrameVariant::Keyer, shell::Vec2{717, 412}, std::nullopt, true, true, "", "", "Keyer"},
    {FrameWindow::Menu, "menu_window", WindowId::Menu, "📂 {}", "menu_settings", "show_menu_window", false,
     FrameVariant::Menu, shell::Vec2{240, 554}, std::nullopt, true, false,
     "Viewport Menu principal minimisé : sauvegarde de précaution.",
     "Viewport Menu principal restauré/maximisé : restitution des coordonnées.", "Menu"},
    {FrameWindow::Vfo, "vfo_window", WindowId::Vfo, "🎛 Double VFO & Modes", "", "show_vfo_window", true,
     FrameVariant::Operating, shell::Vec2{460, 548}, std::nullopt, false, true,
     "Viewport VFO minimisé : sauvegarde de précaution.",
     "Viewport VFO maximisé/restauré : restitution des coordonnées de sécurité.", "VFO"},
    {FrameWindow::Mid, "mid_window", WindowId::Mid, "📊 Réception & Métrologie", "", "show_mid_window", true,
     FrameVariant::Operating, shell::Vec2{280, 545}, std::nullopt, false, true,
     "Viewport Métrologie minimisé : sauvegarde de précaution.",
     "Viewport Métrologie restauré/maximisé : restitution des coordonnées.", "Métrologie"},
    {FrameWindow::Right, "right_window", WindowId::Right, "📋 Bandes, Mémoires & Base EiBi", "",
     "show_right_window", true, FrameVariant::Operating, shell::Vec2{316, 488}, std::nullopt, false, true,
     "Viewport Bandes/Mémoires minimisé : sauvegarde de précaution.",
     "Viewport Bandes/Mémoires restauré/maximisé : restitution des coordonnées.", "Bandes/Mémoires"},
    {FrameWindow::Scope, "scope_window", WindowId::Scope, "📈 Analyseur de Spectre & Waterfall", "",
     "scope_show_window", false, FrameVariant::Operating, shell::Vec2{604, 390}, std::nullopt, false, true,
     "Viewport Spectre/Waterfall minimisé : sauvegarde de précaution.",
     "Viewport Spectre/Waterfall restauré/maximisé : restitution des coordonnées.", "Spectre/Waterfall"},
    {FrameWindow::Clock, "clock_window", WindowId::Clock, "⏰ Horloge Station", "", "show_clock_window", false,
     FrameVariant::Operating, shell::Vec2{267, 140}, std::nullopt, false, true,
     "Viewport Horloge minimisé : sauvegarde de précaution.",
     "Viewport Horloge restauré/maximisé : restitution des coordonnées.", "Horloge"},
}};
// clang-format on

constexpr const WindowDescription& window_description(FrameWindow window) {
    return kWindowTable[static_cast<std::size_t>(window)];
}

// The description of the window with this viewport name, if any.
const WindowDescription* find_window_description(std::string_view name);

// The window's title this frame; `translate` gives the text of a translation key.
std::string window_title(const WindowDescription& window,
                         const std::function<std::string(std::string_view)>& translate,
                         std::string_view version);

// The saved-geometry facts of a window; none for the gains window, which has no saved geometry.
std::optional<WindowGeometry> default_geometry(const WindowDescription& window);
std::optional<shell::Vec2> stored_minimum(const WindowDescription& window);
std::optional<shell::Vec2> reset_size(const WindowDescription& window);

} // namespace tavirex
