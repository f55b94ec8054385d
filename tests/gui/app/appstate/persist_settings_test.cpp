/*
 * Checks that the application state survives a save followed by a new start. One test works on the
 * key and value pairs alone; the other two build a state, change it, and let persist_settings
 * write the settings and the waterfall history file. Building again while the same
 * TempWorkingFolder is alive plays the part of the next start, so the folder is declared before
 * the states and outlives them.
 */
#include "app_test_support.h"
#include "gui/app/build_app_state.h"
#include "gui/app/settings/persist_settings.h"
#include "gui/app/settings/settings_binding.h"
#include "gui/scope/waterfall.h"
#include "gui/scope/waterfall_history.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

using testing_support::TempWorkingFolder;

// With no serial port listed, the built state does not depend on the machine running the test. The
// captured text is thrown away; it only has to stay out of the test log.
AppState quiet_build() {
    AppServices services;
    services.list_serial_ports = [] { return std::vector<std::string>{}; };
    testing::internal::CaptureStdout();
    AppState state = build_app_state(std::move(services));
    (void)testing::internal::GetCapturedStdout();
    return state;
}

// The marker tells an absent key from one stored with an empty text.
std::string value_of(const SettingPairs& pairs, std::string_view key) {
    for (const auto& [k, v] : pairs)
        if (k == key) return v;
    return "<missing>";
}

TEST(PersistSettingsTest, PairsAreTheWholeSchemaInSaveOrder) {
    AppState s;
    // Sizes are corrected side by side on saving: the width 300 goes out as 460, while the height
    // 1000.5 is kept. A negative position is valid and stays -20.
    s.window_geometry[window_index(WindowId::Vfo)] = {-20, 5, 300, 1000.5f};
    s.window_geometry[window_index(WindowId::Mid)].width = std::numeric_limits<float>::quiet_NaN();
    const SettingPairs pairs = settings_pairs_of(s);
    // Fatal on purpose: the fixed positions read below, up to 210, need the full list.
    ASSERT_EQ(pairs.size(), 212u);
    const std::vector<std::string> keys = setting_keys(); // the schema's saving order
    for (std::size_t i = 0; i < pairs.size(); ++i)
        ASSERT_EQ(pairs[i].first, keys[i]) << i;
    // These positions are written out so that the order is also checked without relying on
    // setting_keys().
    EXPECT_EQ(pairs.front().first, "selected_radio");
    EXPECT_EQ(pairs[3].first, "active_language");
    EXPECT_EQ(pairs[5].first, "baud_rate");
    EXPECT_EQ(pairs[110].first, "keyer_label_0");
    EXPECT_EQ(pairs[210].first, "keyer_chosen_device");
    EXPECT_EQ(pairs.back().first, "proxy_port_name");
    EXPECT_EQ(value_of(pairs, "vfo_window_width"), "460");
    EXPECT_EQ(value_of(pairs, "vfo_window_height"), "1000.5");
    EXPECT_EQ(value_of(pairs, "vfo_window_x"), "-20");
    EXPECT_EQ(value_of(pairs, "mid_window_width"), "280");
    EXPECT_EQ(value_of(pairs, "graphics_renderer"), "<missing>");
}

TEST(PersistSettingsTest, PersistThenBuildGivesTheSameStateBack) {
    TempWorkingFolder folder;
    AppState s = quiet_build();
    s.selected_radio = RadioModel::Ic705;
    s.port_name = "/dev/ttyACM0";
    s.baud_rate = 19200;
    s.connection_mode = ConnectionMode::Client;
    s.network_client_ip = "10.0.0.7";
    s.network_server_port = 50100;
    s.proxy_port_name = "/dev/pts/7;/dev/pts/8";
    s.active_vfo = 1;
    // VFO B is active, so the current values are set equal to B's. A gets others, which shows a
    // build that takes the current frequency or mode from the wrong VFO.
    s.frequency = s.frequency_b = 145500000;
    s.mode = s.mode_b = RadioMode::Fm;
    s.frequency_a = 7074000;
    s.mode_a = RadioMode::Lsb;
    s.filter_b = s.filter = 2;
    s.af_gain = 7;
    s.tx_lock = true;
    s.selected_theme = Theme::Light;
    s.performance_profile = PerformanceProfile::Dynamic;
    s.language_config.active_language = "de";
    s.show_clock_window = true;
    s.show_vfo_window = false;
    // The stream is only restored as enabled when the scope window is shown too, so both are set.
    s.scope.scope_show_window = true;
    s.scope.scope_enabled = true;
    s.scope.scope_span = 10000;
    s.scope.scope_waterfall_offset = 12.5f;
    s.scope.scope_waterfall_palette = 3;
    // Large enough not to be raised to the keyer window's minimum on the next build; the fractions
    // used here are exact in binary, so plain equality holds.
    s.window_geometry[window_index(WindowId::Keyer)] = {-20, 40.25f, 800, 500};
    s.keyer.slots[4].label = "CQ DX";
    s.keyer.slots[4].duration = 7.5f;
    s.keyer.slots[4].datamode = false;
    s.keyer.keyer_chosen_device = "Haut-parleurs";
    // Three lines filled with 0, 40 and 80. No width is set by hand: the width expected back
    // counts on these 689 points.
    for (int i = 0; i < 3; ++i)
        add_scope_line(s.scope, std::vector<std::uint8_t>(689, std::uint8_t(40 * i)));

    persist_settings(s);
    // One byte per point and no header, 2067 bytes in all.
    EXPECT_EQ(std::filesystem::file_size(kWaterfallHistoryFile), 3u * 689u);

    const AppState back = quiet_build();
    EXPECT_EQ(back.selected_radio, RadioModel::Ic705);
    EXPECT_EQ(back.port_name, "/dev/ttyACM0");
    EXPECT_EQ(back.baud_rate, 19200u);
    EXPECT_EQ(back.connection_mode, ConnectionMode::Client);
    EXPECT_EQ(back.network_client_ip, "10.0.0.7");
    EXPECT_EQ(back.network_server_port, 50100);
    EXPECT_EQ(back.proxy_port_name, "/dev/pts/7;/dev/pts/8");
    EXPECT_EQ(back.active_vfo, 1);
    EXPECT_EQ(back.frequency, 145500000u);
    EXPECT_EQ(back.frequency_a, 7074000u);
    EXPECT_EQ(back.mode, RadioMode::Fm);
    EXPECT_EQ(back.mode_a, RadioMode::Lsb);
    EXPECT_EQ(back.filter, 2);
    EXPECT_EQ(back.af_gain, 7);
    EXPECT_TRUE(back.tx_lock);
    EXPECT_EQ(back.selected_theme, Theme::Light);
    EXPECT_EQ(back.performance_profile, PerformanceProfile::Dynamic);
    EXPECT_TRUE(back.show_clock_window);
    EXPECT_FALSE(back.show_vfo_window);
    EXPECT_TRUE(back.scope.scope_enabled);
    EXPECT_EQ(back.scope.scope_span, 10000u);
    EXPECT_EQ(back.scope.scope_waterfall_offset, 12.5f);
    EXPECT_EQ(back.scope.scope_waterfall_palette, 3);
    EXPECT_EQ(back.window_geometry[window_index(WindowId::Keyer)], (WindowGeometry{-20, 40.25f, 800, 500}));
    EXPECT_EQ(back.keyer.slots[4], s.keyer.slots[4]);
    EXPECT_EQ(back.keyer.keyer_chosen_device, "Haut-parleurs");
    EXPECT_EQ(back.scope.scope_waterfall_width, 689u);
    EXPECT_EQ(back.scope.waterfall_history, s.scope.waterfall_history);
    // The history file has no room for pixels, so they must be painted again from the rows with
    // the restored scope settings.
    EXPECT_EQ(back.scope.waterfall_pixels, s.scope.waterfall_pixels);
}

TEST(PersistSettingsTest, EmptyHistoryGivesAnEmptyFile) {
    TempWorkingFolder folder;
    AppState s = quiet_build();
    s.scope.waterfall_history.clear();
    persist_settings(s);
    // file_size throws for a missing file, so this also requires that an empty history still
    // writes one.
    EXPECT_EQ(std::filesystem::file_size(kWaterfallHistoryFile), 0u);
}

} // namespace
} // namespace tavirex
