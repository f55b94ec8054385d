#pragma once
// The main menu window's content: switches that show or hide the other floating windows, the colour theme
// and the buttons that open the local guides, in a scroll area filling the window.

#include "gui/app/app_state.h"
#include "gui/shell/fonts/font_registry.h"
#include "gui/shell/shell.h"
#include "gui/windows/menu/menu_switches.h"
#include "platform/result.h"

#include <functional>
#include <string_view>

namespace tavirex {

// What the menu's rows call outside the state; the program's own by default.
struct MenuActions {
    SettingsSaver save;                                 // persist_settings
    std::function<Status(std::string_view)> open_guide; // open_local_page: fails at once on a missing guide
};

MenuActions default_menu_actions();

// Draws the rows at the cursor of the current window and acts on them in the same frame.
void main_menu_panel(AppState& state, const shell::FontRegistry& fonts, const MenuActions& actions);

// Runs inside the menu window's panel, after the floating-window frame rules.
void show_menu_viewport(AppState& state, shell::ViewportContext& ctx);

} // namespace tavirex
