/*
 * Exercises the menu's switches without drawing anything: menu_switch_flag finds the flag a switch
 * edits, and apply_menu_switch then acts on its new value. The fixture's flip does both in that
 * order, and its saver only counts calls. The rule under test is that hiding a window clears its
 * alive flag and saves, while showing it does neither. Gains and the keyer have tests of their
 * own, as the first saves both ways and the second keeps two flags equal.
 */
#include "gui/windows/menu/menu_switches.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

// A switch flipped as the check box does it, then acted upon.
class MenuSwitchTest : public ::testing::Test {
  protected:
    // The flag must change before apply_menu_switch runs, which reads the new value to tell
    // showing from hiding.
    void flip(MenuSwitch id) {
        bool& flag = menu_switch_flag(state, id);
        flag = !flag;
        apply_menu_switch(state, id, save);
    }
    void all_alive() { state.ui.alive.values.fill(true); }

    AppState state;
    int saves = 0;
    SettingsSaver save = [this](const AppState&) { ++saves; };
};

TEST_F(MenuSwitchTest, EachSwitchEditsItsOwnFlag) {
    const std::pair<MenuSwitch, Window> plain[] = {
        {MenuSwitch::Config, Window::Config},
        {MenuSwitch::Memories, Window::MemoryManager},
        {MenuSwitch::Gains, Window::Gains},
        {MenuSwitch::ImportExport, Window::CsvBackup},
        {MenuSwitch::Info, Window::Help},
        {MenuSwitch::Vfo, Window::Vfo},
        {MenuSwitch::RxView, Window::Reception},
        {MenuSwitch::MemoriesList, Window::Bands},
        {MenuSwitch::Clock, Window::Clock},
    };
    // Addresses are compared, not values, so a switch tied to another flag that happens to hold
    // the same value still fails.
    for (const auto& [id, window] : plain)
        EXPECT_EQ(&menu_switch_flag(state, id), &state.settings.shown[window]) << static_cast<int>(id);
    EXPECT_EQ(&menu_switch_flag(state, MenuSwitch::Waterfall), &state.settings.shown[Window::Scope]);
    EXPECT_EQ(&menu_switch_flag(state, MenuSwitch::Keyer), &state.keyer.window_shown);
}

TEST_F(MenuSwitchTest, HidingClearsOnlyThatWindowsAliveFlagAndSaves) {
    for (const MenuSwitchRow& row : kMenuSwitches) {
        // Rows without a geometry have no window whose alive flag could be cleared.
        if (!row.geometry) continue;
        // Set to shown first, so that the flip is a hiding whatever the default was.
        menu_switch_flag(state, row.id) = true;
        all_alive();
        saves = 0;
        flip(row.id);
        EXPECT_FALSE(menu_switch_flag(state, row.id));
        EXPECT_EQ(saves, 1) << row.label_key;
        // With all flags set beforehand, the hidden window's must be the one that reads false.
        for (std::size_t w = 0; w < kWindowCount; ++w)
            EXPECT_EQ(state.ui.alive.values[w], w != window_index(*row.geometry))
                << row.label_key << " " << w;
    }
}

TEST_F(MenuSwitchTest, ShowingThenHidingSavesOnceOnTheHiding) {
    state.settings.shown[Window::Vfo] = false;
    all_alive();
    flip(MenuSwitch::Vfo);
    EXPECT_TRUE(state.settings.shown[Window::Vfo]);
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(state.ui.alive[Window::Vfo]);
    flip(MenuSwitch::Vfo);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(state.ui.alive[Window::Vfo]);
}

TEST_F(MenuSwitchTest, GainsSavesBothWaysAndTouchesNoAliveFlag) {
    all_alive();
    flip(MenuSwitch::Gains);
    EXPECT_TRUE(state.settings.shown[Window::Gains]);
    flip(MenuSwitch::Gains);
    EXPECT_FALSE(state.settings.shown[Window::Gains]);
    EXPECT_EQ(saves, 2);
    for (bool alive : state.ui.alive.values)
        EXPECT_TRUE(alive);
}

TEST_F(MenuSwitchTest, KeyerSwitchKeepsTheSavedTwinEqual) {
    all_alive();
    // The twin is set by hand so that the test does not lean on its default.
    state.settings.shown[Window::Keyer] = false;
    flip(MenuSwitch::Keyer);
    EXPECT_TRUE(state.keyer.window_shown);
    EXPECT_TRUE(state.settings.shown[Window::Keyer]);
    EXPECT_EQ(saves, 0);
    flip(MenuSwitch::Keyer);
    EXPECT_FALSE(state.keyer.window_shown);
    EXPECT_FALSE(state.settings.shown[Window::Keyer]);
    EXPECT_FALSE(state.ui.alive[Window::Keyer]);
    EXPECT_EQ(saves, 1);
}

TEST_F(MenuSwitchTest, NoSaverStillActsOnTheState) {
    state.settings.shown[Window::Clock] = false;
    state.ui.alive[Window::Clock] = true;
    // The saver is empty from here on, so calling it unchecked would fail; the second flip, a
    // hiding, must still clear the alive flag.
    save = nullptr;
    flip(MenuSwitch::Clock);
    flip(MenuSwitch::Clock);
    EXPECT_FALSE(state.ui.alive[Window::Clock]);
}

} // namespace
} // namespace tavirex
