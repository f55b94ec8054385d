/*
 * Ties each menu switch to the flag in the application state that shows its window, and does the
 * follow-up work once a flag has changed. menu_switch_flag returns a reference, so a caller can
 * flip the flag in place; apply_menu_switch reads the new value back through it and must therefore
 * run after the change.
 */
#include "gui/view_layout/menu_switches.h"

namespace tavirex {

bool& menu_switch_flag(AppState& state, MenuSwitch id) {
    switch (id) {
    case MenuSwitch::Config:
        return state.show_config_window;
    case MenuSwitch::Memories:
        return state.show_mem_manager;
    case MenuSwitch::Gains:
        return state.show_gains_window;
    case MenuSwitch::ImportExport:
        return state.show_csv_manager;
    case MenuSwitch::Info:
        return state.show_info_window;
    case MenuSwitch::Vfo:
        return state.show_vfo_window;
    case MenuSwitch::RxView:
        return state.show_mid_window;
    case MenuSwitch::MemoriesList:
        return state.show_right_window;
    case MenuSwitch::Waterfall:
        return state.scope.scope_show_window;
    case MenuSwitch::Keyer:
        return state.keyer.window_shown;
    case MenuSwitch::Clock:
        // Clock shares the final return, which also gives a value outside the enumerators a valid
        // reference.
        break;
    }
    return state.show_clock_window;
}

void apply_menu_switch(AppState& state, MenuSwitch id, const SettingsSaver& save) {
    // The row is found by position, so kMenuSwitches must keep the order of the enumerators.
    const MenuSwitchRow& row = kMenuSwitches[static_cast<std::size_t>(id)];
    const bool shown = menu_switch_flag(state, id);
    // The keyer has two flags; the second is brought into line before any save below.
    if (id == MenuSwitch::Keyer) state.show_keyer_window = shown;
    if (!row.geometry) {
        if (save) save(state); // the gains window keeps no geometry and saves on every change
        return;
    }
    if (shown) return; // saved by the next save at the latest, on close
    // Cleared before saving, so the saver is handed a state in which the window is already closed.
    state.alive[*row.geometry] = false;
    if (save) save(state);
}

void choose_menu_theme(AppState& state, Theme theme) {
    state.selected_theme = theme;
}

} // namespace tavirex
