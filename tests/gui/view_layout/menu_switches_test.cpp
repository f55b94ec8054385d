/*
 * Checks which flag each menu switch edits, when a flip saves the settings and when it clears a
 * window's alive flag. flip() inverts the flag through the reference that menu_switch_flag
 * returns, then lets apply_menu_switch act on the result. Saves are counted by a callback, and
 * tests raise the alive flags beforehand so that a cleared one stands out.
 */
#include "gui/view_layout/menu_switches.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

// A switch flipped as the check box does it, then acted upon.
class MenuSwitchTest : public ::testing::Test {
  protected:
    // apply_menu_switch is not told the direction of the flip; it can only read it from the state,
    // so the flag has to change first.
    void flip(MenuSwitch id) {
        bool& flag = menu_switch_flag(state, id);
        flag = !flag;
        apply_menu_switch(state, id, save);
    }
    void all_alive() { state.alive.values.fill(true); }

    AppState state;
    int saves = 0;
    SettingsSaver save = [this](const AppState&) { ++saves; };
};

TEST_F(MenuSwitchTest, EachSwitchEditsItsOwnFlag) {
    // Addresses are compared, not values, so a switch that leads to another flag with the same
    // value still fails.
    const std::pair<MenuSwitch, bool AppState::*> plain[] = {
        {MenuSwitch::Config, &AppState::show_config_window},
        {MenuSwitch::Memories, &AppState::show_mem_manager},
        {MenuSwitch::Gains, &AppState::show_gains_window},
        {MenuSwitch::ImportExport, &AppState::show_csv_manager},
        {MenuSwitch::Info, &AppState::show_info_window},
        {MenuSwitch::Vfo, &AppState::show_vfo_window},
        {MenuSwitch::RxView, &AppState::show_mid_window},
        {MenuSwitch::MemoriesList, &AppState::show_right_window},
        {MenuSwitch::Clock, &AppState::show_clock_window},
    };
    for (const auto& [id, field] : plain)
        EXPECT_EQ(&menu_switch_flag(state, id), &(state.*field)) << static_cast<int>(id);
    // These two flags sit in nested records, which a pointer to a bool member of AppState cannot
    // name, so they are checked apart from the table.
    EXPECT_EQ(&menu_switch_flag(state, MenuSwitch::Waterfall), &state.scope.scope_show_window);
    EXPECT_EQ(&menu_switch_flag(state, MenuSwitch::Keyer), &state.keyer.window_shown);
}

TEST_F(MenuSwitchTest, HidingClearsOnlyThatWindowsAliveFlagAndSaves) {
    for (const MenuSwitchRow& row : kMenuSwitches) {
        if (!row.geometry) continue;
        // Set first so that the flip below hides the window whatever its default is.
        menu_switch_flag(state, row.id) = true;
        all_alive();
        saves = 0;
        flip(row.id);
        EXPECT_FALSE(menu_switch_flag(state, row.id));
        EXPECT_EQ(saves, 1) << row.label_key;
        // One comparison covers both sides: it expects false at the row's own index and true at
        // the others.
        for (std::size_t w = 0; w < kWindowCount; ++w)
            EXPECT_EQ(state.alive.values[w], w != window_index(*row.geometry)) << row.label_key << " " << w;
    }
}

TEST_F(MenuSwitchTest, ShowingThenHidingSavesOnceOnTheHiding) {
    state.show_vfo_window = false;
    all_alive();
    flip(MenuSwitch::Vfo);
    EXPECT_TRUE(state.show_vfo_window);
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(state.alive[WindowId::Vfo]);
    flip(MenuSwitch::Vfo);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(state.alive[WindowId::Vfo]);
}

// The same pair of flips saves once for the VFO window above but twice here, since showing this
// window saves too.
TEST_F(MenuSwitchTest, GainsSavesBothWaysAndTouchesNoAliveFlag) {
    all_alive();
    flip(MenuSwitch::Gains);
    EXPECT_TRUE(state.show_gains_window);
    flip(MenuSwitch::Gains);
    EXPECT_FALSE(state.show_gains_window);
    EXPECT_EQ(saves, 2);
    for (bool alive : state.alive.values)
        EXPECT_TRUE(alive);
}

TEST_F(MenuSwitchTest, KeyerSwitchKeepsTheSavedTwinEqual) {
    all_alive();
    // The switch edits keyer.window_shown, and show_keyer_window has to follow it both ways. The
    // first flip is expected to show the window, so the test relies on window_shown starting as
    // false.
    state.show_keyer_window = false;
    flip(MenuSwitch::Keyer);
    EXPECT_TRUE(state.keyer.window_shown);
    EXPECT_TRUE(state.show_keyer_window);
    EXPECT_EQ(saves, 0);
    flip(MenuSwitch::Keyer);
    EXPECT_FALSE(state.keyer.window_shown);
    EXPECT_FALSE(state.show_keyer_window);
    EXPECT_FALSE(state.alive[WindowId::Keyer]);
    EXPECT_EQ(saves, 1);
}

TEST_F(MenuSwitchTest, NoSaverStillActsOnTheState) {
    state.show_clock_window = false;
    state.alive[WindowId::Clock] = true;
    // With the saver empty, the first flip shows the clock and the second hides it; the hiding
    // must clear the alive flag although there is nothing to call.
    save = nullptr;
    flip(MenuSwitch::Clock);
    flip(MenuSwitch::Clock);
    EXPECT_FALSE(state.alive[WindowId::Clock]);
}

} // namespace
} // namespace tavirex
