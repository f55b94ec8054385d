#pragma once
// What the main menu offers and does, free of any GUI type: the switches that show or hide the other floating
// windows, the theme choices and the local guides, and what a flipped switch changes in the state.

#include "gui/app/app_state.h"
#include "gui/app/settings/theme.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace tavirex {

enum class MenuSwitch : std::uint8_t {
    Config,
    Memories,
    Gains,
    ImportExport,
    Info,
    Vfo,
    RxView,
    MemoriesList,
    Waterfall,
    Keyer,
    Clock
};

struct MenuSwitchRow {
    MenuSwitch id;
    std::string_view emoji;         // with its trailing space
    std::string_view label_key;     // translation key of the label
    std::optional<Window> geometry; // the window whose `alive` flag a hiding clears; none for gains
};

// In drawing order: the tools and management group, then the floating desktop group.
inline constexpr std::array<MenuSwitchRow, 11> kMenuSwitches{{
    {MenuSwitch::Config, "⚙ ", "chk_config", Window::Config},
    {MenuSwitch::Memories, "📕 ", "chk_memories", Window::MemoryManager},
    {MenuSwitch::Gains, "🎚 ", "chk_gains", std::nullopt},
    {MenuSwitch::ImportExport, "📥 ", "chk_import_export", Window::CsvBackup},
    {MenuSwitch::Info, "ℹ ", "chk_info", Window::Help},
    {MenuSwitch::Vfo, "🎛 ", "chk_vfo", Window::Vfo},
    {MenuSwitch::RxView, "📊 ", "chk_rx_view", Window::Reception},
    {MenuSwitch::MemoriesList, "📋 ", "chk_memories_list", Window::Bands},
    {MenuSwitch::Waterfall, "📈 ", "chk_waterfall", Window::Scope},
    {MenuSwitch::Keyer, "🎙 ", "chk_keyer", Window::Keyer},
    {MenuSwitch::Clock, "⏰ ", "chk_clock", Window::Clock},
}};
constexpr bool menu_switches_in_order() {
    for (std::size_t i = 0; i < kMenuSwitches.size(); ++i)
        if (static_cast<std::size_t>(kMenuSwitches[i].id) != i) return false;
    return true;
}
static_assert(menu_switches_in_order(), "the table is indexed by MenuSwitch");
inline constexpr std::size_t kMenuToolSwitchCount = 5; // the first group; the rest is the desktop group

struct MenuGuide {
    std::string_view emoji;
    std::string_view label_key;
    std::string_view file_name; // in the working folder, accents included
};

inline constexpr std::array<MenuGuide, 3> kMenuGuides{{
    {"📖 ", "btn_tuto_general", "Tutoriel géneral.html"},
    {"🛠 ", "btn_tuto_compilation", "Tutoriel compilation.html"},
    {"🔌 ", "btn_tuto_com0com", "Tutoriel virtual com0com.html"},
}};

// The flag a switch shows and flips. The keyer's switch edits the keyer state's own flag.
bool& menu_switch_flag(AppState& state, MenuSwitch id);

// Saves the whole state; persist_settings in the program.
using SettingsSaver = std::function<void(const AppState&)>;

// Acts on a switch whose flag was just flipped: the keyer's flag is copied to its saved twin; hiding a window
// clears its `alive` flag (it reopens where it was saved) and saves; showing one saves nothing, except for
// the gains window, which saves both ways.
void apply_menu_switch(AppState& state, MenuSwitch id, const SettingsSaver& save);

// A click on a theme: the new look comes with the next frame's theme step, and nothing is saved now.
void choose_menu_theme(AppState& state, Theme theme);

} // namespace tavirex
