/*
 * Maps each menu switch to the flag it edits and carries out what a flip entails. The caller first
 * changes the flag through the reference from menu_switch_flag, then calls apply_menu_switch,
 * which reads the new value back from the same place.
 */
#include "gui/windows/menu/menu_switches.h"

namespace tavirex {

bool& menu_switch_flag(AppState& state, MenuSwitch id) {
    switch (id) {
    case MenuSwitch::Config:
        return state.settings.shown[Window::Config];
    case MenuSwitch::Memories:
        return state.settings.shown[Window::MemoryManager];
    case MenuSwitch::Gains:
        return state.settings.shown[Window::Gains];
    case MenuSwitch::ImportExport:
        return state.settings.shown[Window::CsvBackup];
    case MenuSwitch::Info:
        return state.settings.shown[Window::Help];
    case MenuSwitch::Vfo:
        return state.settings.shown[Window::Vfo];
    case MenuSwitch::RxView:
        return state.settings.shown[Window::Reception];
    case MenuSwitch::MemoriesList:
        return state.settings.shown[Window::Bands];
    case MenuSwitch::Waterfall:
        return state.settings.shown[Window::Scope];
    case MenuSwitch::Keyer:
        return state.keyer.window_shown;
    case MenuSwitch::Clock:
        break;
    }
    // Reached by Clock through its break; standing after the switch, this return gives the
    // function a result for any id value.
    return state.settings.shown[Window::Clock];
}

void apply_menu_switch(AppState& state, MenuSwitch id, const SettingsSaver& save) {
    const MenuSwitchRow& row = kMenuSwitches[static_cast<std::size_t>(id)];
    const bool shown = menu_switch_flag(state, id);
    // Copied before any save below, so the settings written already hold the keyer's new state.
    if (id == MenuSwitch::Keyer) state.settings.shown[Window::Keyer] = shown;
    if (!row.geometry) {
        if (save) save(state); // the gains window keeps no geometry and saves on every change
        return;
    }
    if (shown) return; // saved by the next save at the latest, on close
    // The row has a geometry here, since rows without one returned above; the flag is cleared
    // first so that the save sees it.
    state.ui.alive[*row.geometry] = false;
    if (save) save(state);
}

void choose_menu_theme(AppState& state, Theme theme) {
    state.settings.selected_theme = theme;
}

} // namespace tavirex
