/*
 * Follows one reset of the window layout through the places it reaches: the state in memory, the
 * commands sent to the windows and the stored settings. The state is first given open windows and
 * a live link, then reset_window_layout runs once, and the checks separate what must change from
 * what must stay. Saving is part of the reset, so the stored table is loaded afterwards without
 * another save.
 */
#include "database/database.h"
#include "database/settings_store.h"
#include "gui/app/app_test_support.h"
#include "gui/app/settings/window_layout_reset.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

using testing_support::AppHarness;
using testing_support::TempWorkingFolder;

struct RecordingWindows final : WindowCommands {
    // Positions and sizes go into one list, so the checks also see the order between the two kinds
    // of call.
    std::vector<std::string> calls;
    void set_outer_position(std::string_view name, float x, float y) override {
        calls.push_back(fmt::format("{} at {},{}", name, x, y));
    }
    void set_inner_size(std::string_view name, float w, float h) override {
        calls.push_back(fmt::format("{} size {}x{}", name, w, h));
    }
};

TEST(WindowLayoutResetTest, ResetsGeometryShowsMenuAndConfigAndSaves) {
    // Declared before the harness, so it is destroyed after it.
    TempWorkingFolder folder;
    (void)init_database();
    AppHarness h;
    h.connect_link(true);
    h.state.radio.ptt = true;
    h.state.settings.shown[Window::Vfo] = h.state.settings.shown[Window::Gains] =
        h.state.settings.shown[Window::Keyer] = true;
    h.state.keyer.window_shown = true;
    h.state.settings.shown[Window::Scope] = true;
    h.state.ui.alive[Window::Vfo] = h.state.ui.alive[Window::Config] = true;
    RecordingWindows windows;

    reset_window_layout(h.state, windows);

    EXPECT_EQ(h.state.link.last_local_change, h.clock.now());
    for (const Window window : kSavedGeometryOrder) {
        const WindowSize reset = window_row(window).geometry->reset_size;
        const auto& g = h.state.settings.window_geometry[window_index(window)];
        EXPECT_EQ(g, (WindowGeometry{45, 0, reset.width, reset.height})) << window_row(window).name;
        EXPECT_FALSE(h.state.ui.alive[window]);
    }
    // 533 is the reset width of this window, which is larger than the 380 it is raised to as a
    // minimum.
    EXPECT_EQ(h.state.settings.window_geometry[window_index(Window::Config)].width, 533);
    EXPECT_FALSE(h.state.settings.shown[Window::Vfo] || h.state.settings.shown[Window::Gains] ||
                 h.state.settings.shown[Window::Keyer] || h.state.keyer.window_shown ||
                 h.state.settings.shown[Window::Scope]);
    EXPECT_TRUE(h.state.settings.shown[Window::Menu] && h.state.settings.shown[Window::Config]);
    // Six windows get commands, each a position and then a size. The others, such as mem_window,
    // have their new geometry only in the state and the stored settings.
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"vfo_window at 45,0", "vfo_window size 460x548",
                                                       "mid_window at 45,0", "mid_window size 280x545",
                                                       "right_window at 45,0", "right_window size 316x488",
                                                       "scope_window at 45,0", "scope_window size 604x390",
                                                       "clock_window at 45,0", "clock_window size 267x140",
                                                       "menu_window at 45,0", "menu_window size 240x554"}));
    // The link and the radio settings are untouched.
    EXPECT_TRUE(h.state.link.connected);
    EXPECT_TRUE(h.state.radio.ptt);
    EXPECT_TRUE(h.link().take_commands().empty());

    const SettingsMap stored = load_settings();
    EXPECT_EQ(stored.at("config_window_width"), "533");
    EXPECT_EQ(stored.at("mem_window_x"), "45");
    EXPECT_EQ(stored.at("show_config_window"), "1");
    EXPECT_EQ(stored.at("show_vfo_window"), "0");
}

} // namespace
} // namespace tavirex
