/*
 * Checks that application state survives a save and a fresh start, and that the saved key and
 * value pairs keep their order and clean up bad window sizes. The round trip builds a state,
 * changes it, persists it, then builds a second state whose only connection to the first is what
 * was written to disk. The temporary folder object is created before the first build and, being
 * declared first, is destroyed after the states. The scope history goes to a file of its own,
 * whose size is checked as well.
 */
#include "gui/app/app_test_support.h"
#include "gui/app/build_app_state.h"
#include "gui/app/settings/persist_settings.h"
#include "gui/app/settings/settings_binding.h"
#include "gui/app/waterfall.h"
#include "gui/app/waterfall_history.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

using testing_support::TempWorkingFolder;

// The empty port list keeps the result independent of the serial ports on the machine. GoogleTest
// allows one stdout capture at a time, so each capture has to be ended before the next build
// starts one.
AppState quiet_build() {
    AppServices services;
    services.list_serial_ports = [] { return std::vector<std::string>{}; };
    testing::internal::CaptureStdout();
    AppState state = build_app_state(std::move(services));
    (void)testing::internal::GetCapturedStdout();
    return state;
}

std::string value_of(const SettingPairs& pairs, std::string_view key) {
    for (const auto& [k, v] : pairs)
        if (k == key) return v;
    // A marker rather than an empty string, so an absent key can't be mistaken for an empty value.
    return "<missing>";
}

TEST(PersistSettingsTest, PairsAreTheWholeSchemaInSaveOrder) {
    AppState s;
    // The fields are x, y, width and height. The width of 300 is expected to be saved as 460,
    // while the negative x and the fractional height of 1000.5 pass through unchanged.
    s.settings.window_geometry[window_index(Window::Vfo)] = {-20, 5, 300, 1000.5f};
    // Not a number must never reach the saved text; the expected output is 280, under the key
    // mid_window_width.
    s.settings.window_geometry[window_index(Window::Reception)].width =
        std::numeric_limits<float>::quiet_NaN();
    const SettingPairs pairs = settings_pairs_of(s);
    // Stops the test on a mismatch, since the fixed indexes below would otherwise read past the
    // end.
    ASSERT_EQ(pairs.size(), 213u);
    const std::vector<std::string> keys = setting_keys(); // the schema's saving order
    for (std::size_t i = 0; i < pairs.size(); ++i)
        ASSERT_EQ(pairs[i].first, keys[i]) << i;
    // Fixed positions catch a reordering that the loop above would accept, when the pairs and the
    // key list move together. For example, one key inserted before index 110 would shift
    // keyer_label_0 to 111.
    EXPECT_EQ(pairs.front().first, "selected_radio");
    EXPECT_EQ(pairs[3].first, "active_language");
    EXPECT_EQ(pairs[5].first, "baud_rate");
    EXPECT_EQ(pairs[110].first, "keyer_label_0");
    EXPECT_EQ(pairs[210].first, "keyer_chosen_device");
    EXPECT_EQ(pairs[211].first, "proxy_port_name");
    EXPECT_EQ(pairs.back().first, "network_allowed_peers");
    EXPECT_EQ(value_of(pairs, "vfo_window_width"), "460");
    EXPECT_EQ(value_of(pairs, "vfo_window_height"), "1000.5");
    EXPECT_EQ(value_of(pairs, "vfo_window_x"), "-20");
    EXPECT_EQ(value_of(pairs, "mid_window_width"), "280");
    EXPECT_EQ(value_of(pairs, "graphics_renderer"), "<missing>");
}

TEST(PersistSettingsTest, PersistThenBuildGivesTheSameStateBack) {
    TempWorkingFolder folder;
    AppState s = quiet_build();
    s.settings.selected_radio = RadioModel::Ic705;
    s.settings.port_name = "/dev/ttyACM0";
    s.settings.baud_rate = 19200;
    s.settings.connection_mode = ConnectionMode::Client;
    s.settings.network_client_ip = "10.0.0.7";
    s.settings.network_allowed_peers = "192.168.1.0/24";
    s.settings.network_server_port = 50100;
    s.settings.proxy_port_name = "/dev/pts/7;/dev/pts/8";
    // Set before active() is used below, so that the active VFO and vfos[1] receive the same
    // values.
    s.radio.active_vfo = 1;
    s.radio.active().hz = s.radio.vfos[1].hz = 145500000;
    s.radio.active().mode = s.radio.vfos[1].mode = RadioMode::Fm;
    // VFO 0 differs from VFO 1 in frequency and mode, so swapped slots would show up after
    // loading.
    s.radio.vfos[0].hz = 7074000;
    s.radio.vfos[0].mode = RadioMode::Lsb;
    s.radio.vfos[1].filter = s.radio.active().filter = 2;
    s.radio.af_gain = 7;
    s.radio.tx_lock = true;
    s.settings.selected_theme = Theme::Light;
    s.settings.performance_profile = PerformanceProfile::Dynamic;
    s.language_config.active_language = "de";
    s.settings.shown[Window::Clock] = true;
    s.settings.shown[Window::Vfo] = false;
    s.settings.shown[Window::Scope] = true;
    s.scope.enabled = true;
    s.scope.span = 10000;
    s.scope.waterfall_offset = 12.5f;
    s.scope.waterfall_palette = 3;
    s.settings.window_geometry[window_index(Window::Keyer)] = {-20, 40.25f, 800, 500};
    s.keyer.slots[4].label = "CQ DX";
    s.keyer.slots[4].duration = 7.5f;
    s.keyer.slots[4].datamode = false;
    s.keyer.keyer_chosen_device = "Haut-parleurs";
    // The lines are filled with 0, 40 and 80, so a changed line order would fail the history
    // comparison.
    for (int i = 0; i < 3; ++i)
        add_scope_line(s.scope, std::vector<std::uint8_t>(689, std::uint8_t(40 * i)));

    persist_settings(s);
    // One byte per sample gives 2067 bytes, which leaves no room for a header or separators.
    EXPECT_EQ(std::filesystem::file_size(kWaterfallHistoryFile), 3u * 689u);

    const AppState back = quiet_build();
    EXPECT_EQ(back.settings.selected_radio, RadioModel::Ic705);
    EXPECT_EQ(back.settings.port_name, "/dev/ttyACM0");
    EXPECT_EQ(back.settings.baud_rate, 19200u);
    EXPECT_EQ(back.settings.connection_mode, ConnectionMode::Client);
    EXPECT_EQ(back.settings.network_client_ip, "10.0.0.7");
    EXPECT_EQ(back.settings.network_allowed_peers, "192.168.1.0/24");
    EXPECT_EQ(back.settings.network_server_port, 50100);
    EXPECT_EQ(back.settings.proxy_port_name, "/dev/pts/7;/dev/pts/8");
    EXPECT_EQ(back.radio.active_vfo, 1);
    EXPECT_EQ(back.radio.active().hz, 145500000u);
    EXPECT_EQ(back.radio.vfos[0].hz, 7074000u);
    EXPECT_EQ(back.radio.active().mode, RadioMode::Fm);
    EXPECT_EQ(back.radio.vfos[0].mode, RadioMode::Lsb);
    EXPECT_EQ(back.radio.active().filter, 2);
    EXPECT_EQ(back.radio.af_gain, 7);
    EXPECT_TRUE(back.radio.tx_lock);
    EXPECT_EQ(back.settings.selected_theme, Theme::Light);
    EXPECT_EQ(back.settings.performance_profile, PerformanceProfile::Dynamic);
    EXPECT_TRUE(back.settings.shown[Window::Clock]);
    EXPECT_FALSE(back.settings.shown[Window::Vfo]);
    EXPECT_TRUE(back.scope.enabled);
    EXPECT_EQ(back.scope.span, 10000u);
    EXPECT_EQ(back.scope.waterfall_offset, 12.5f);
    EXPECT_EQ(back.scope.waterfall_palette, 3);
    EXPECT_EQ(back.settings.window_geometry[window_index(Window::Keyer)],
              (WindowGeometry{-20, 40.25f, 800, 500}));
    // Compares the whole slot, so fields left at their defaults must come back too.
    EXPECT_EQ(back.keyer.slots[4], s.keyer.slots[4]);
    EXPECT_EQ(back.keyer.keyer_chosen_device, "Haut-parleurs");
    // The file holds nothing but samples, so the build has to establish the width of 689 by itself
    // for the three lines to split correctly.
    EXPECT_EQ(back.scope.waterfall_width, 689u);
    EXPECT_EQ(back.scope.waterfall_history, s.scope.waterfall_history);
    EXPECT_EQ(back.scope.waterfall_pixels, s.scope.waterfall_pixels);
}

TEST(PersistSettingsTest, EmptyHistoryGivesAnEmptyFile) {
    TempWorkingFolder folder;
    AppState s = quiet_build();
    s.scope.waterfall_history.clear();
    persist_settings(s);
    // This overload of file_size throws when the file doesn't exist, so the check also requires
    // that an empty history still leaves a file behind.
    EXPECT_EQ(std::filesystem::file_size(kWaterfallHistoryFile), 0u);
}

} // namespace
} // namespace tavirex
