/*
 * Checks that imported settings reach the running state as well as the settings table. Without
 * that, the next save would write the old values of the state over the imported ones. `import()`
 * follows the order a real import needs: store the pairs, then apply them to the state and to the
 * open windows. The tests then look at the state, at the table after another save, or at the
 * recorded window commands, and also at what an import must leave alone.
 */
#include "app_test_support.h"
#include "database/settings_store.h"
#include "gui/app/build_app_state.h"
#include "gui/app/imported_settings.h"
#include "gui/app/settings/persist_settings.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavirex {
namespace {

using testing_support::TempWorkingFolder;

// Stands in for the real windows by keeping each command as a line of text. Position and size are
// separate commands, so placing one window gives two entries.
class RecordingWindows final : public WindowCommands {
  public:
    void set_outer_position(std::string_view name, float x, float y) override {
        log.push_back(fmt::format("{} at {} {}", name, x, y));
    }
    void set_inner_size(std::string_view name, float width, float height) override {
        log.push_back(fmt::format("{} size {} {}", name, width, height));
    }
    std::vector<std::string> log;
};

class ImportedSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AppServices services;
        // A fixed list of ports makes the state independent of the serial devices of the machine
        // running the tests.
        services.list_serial_ports = [] { return std::vector<std::string>{"/dev/ttyUSB3"}; };
        ::testing::internal::CaptureStdout();
        // What building the state prints is captured and dropped, to keep it out of the test
        // output.
        state = build_app_state(std::move(services));
        (void)::testing::internal::GetCapturedStdout();
        persist_settings(state); // the table holds every key, as after any run
    }
    // Stores pairs as an import does, then brings the running state in step with what the file held.
    void import(const SettingPairs& pairs) {
        // A failed assertion returns from this helper alone: the import is not applied, but the
        // calling test goes on.
        ASSERT_TRUE(save_settings(pairs));
        // The map is built from the file's pairs, not read back from the table, which holds all
        // keys. This is how applying can tell a setting the file holds from one it must leave as
        // it is.
        apply_imported_settings(state, SettingsMap(pairs.begin(), pairs.end()), windows);
    }

    TempWorkingFolder folder;
    AppState state;
    RecordingWindows windows;
};

TEST_F(ImportedSettingsTest, ImportedValuesSurviveTheNextSave) {
    // Marked open first, so that the false expected after the import is known to come from the
    // import.
    state.ui.alive[Window::Vfo] = true;
    import({{"af_gain", "200"},
            {"selected_theme", "Light"},
            {"active_language", "de"},
            {"keyer_label_3", "CQ contest"},
            {"vfo_window_x", "123"},
            {"show_clock_window", "1"},
            {"connection_mode", "Client"},
            {"port_name", ""},
            {"baud_rate", "+9600"},
            {"tx_lock", "1"},
            { "graphics_renderer",
              "Vulkan" }});
    EXPECT_EQ(state.radio.af_gain, 200);
    EXPECT_EQ(state.settings.selected_theme, Theme::Light);
    EXPECT_EQ(state.language_config.active_language, "de");
    EXPECT_EQ(state.keyer.slots[3].label, "CQ contest");
    EXPECT_TRUE(state.settings.shown[Window::Clock]);
    EXPECT_EQ(state.settings.connection_mode, ConnectionMode::Client);
    // An empty port name is a value like another: it is applied, not taken for a missing key.
    EXPECT_EQ(state.settings.port_name, "");
    // The leading plus sign is accepted when read. The save then writes the number in plain form,
    // which is why the table is expected to hold "9600" below.
    EXPECT_EQ(state.settings.baud_rate, 9600u);
    EXPECT_TRUE(state.radio.tx_lock);
    EXPECT_FALSE(state.ui.alive[Window::Vfo]); // reopens where the import put it

    // Saving writes the state over the table, so a setting that was stored but never reached the
    // state would come back here with its old value.
    persist_settings(state);
    const SettingsMap saved = load_settings();
    for (const auto& [key, value] : SettingsMap{{"af_gain", "200"},
                                                {"selected_theme", "Light"},
                                                {"active_language", "de"},
                                                {"keyer_label_3", "CQ contest"},
                                                {"vfo_window_x", "123"},
                                                {"show_clock_window", "1"},
                                                {"connection_mode", "Client"},
                                                {"port_name", ""},
                                                {"baud_rate", "9600"},
                                                {"tx_lock", "1"},
                                                {"graphics_renderer", "Vulkan"}})
        EXPECT_EQ(saved.at(key), value) << key;
}

TEST_F(ImportedSettingsTest, FrequencyIsClampedToTheModelAndLeftForThePush) {
    // Kept to show at the end that the state did not already start at the lower limit.
    const std::uint64_t before = state.radio.active().hz;
    import({{"selected_radio", "IC-7300"}, {"active_vfo", "1"}, { "frequency_b", "5" }});
    EXPECT_EQ(state.radio.active_vfo, 1);
    // 5 Hz lies below the model's range and is raised to 30000. The import also makes this VFO the
    // active one, so the scope centre has to follow to the same frequency.
    EXPECT_EQ(state.radio.vfos[1].hz, 30000u);
    EXPECT_EQ(state.scope.center_frequency, 30000u);
    EXPECT_NE(state.radio.last_sent_frequency, 30000u); // the per-frame push sends it when the link is up
    EXPECT_NE(before, 30000u);
}

TEST_F(ImportedSettingsTest, OnlyWhatTheFileHoldsIsApplied) {
    // Values set by hand before the import, so that a setting left alone can be told from one put
    // back to a default.
    state.radio.vfos[0].hz = 7'100'000;
    state.radio.vfos[1].hz = 10'100'000;
    state.radio.af_gain = 90;
    state.settings.selected_theme = Theme::Colorful;
    import({{ "rf_gain", "33" }});
    EXPECT_EQ(state.radio.rf_gain, 33);
    EXPECT_EQ(state.radio.active().hz, 7'100'000u); // no frequency in the file: no retune
    EXPECT_EQ(state.radio.af_gain, 90);
    EXPECT_EQ(state.settings.selected_theme, Theme::Colorful);

    // `a` and `b` are the frequencies expected in VFO 0 and VFO 1 once `file` is imported.
    struct Case {
        SettingPairs file;
        std::uint64_t a;
        std::uint64_t b;
    };
    // From 7.1 and 10.1 MHz with VFO 0 active: `frequency` alone changes VFO 0 and leaves the
    // other at 10.1 MHz. When `frequency_a` and `frequency_b` are present they win, and the 14.2
    // MHz goes nowhere. `frequency_b` alone leaves VFO 0 at 7.1 MHz.
    const Case cases[] = {
        {{{"frequency", "14200000"}}, 14'200'000, 10'100'000}, // an older backup: the active VFO's
        {{{"frequency", "14200000"}, {"frequency_a", "3600000"}, {"frequency_b", "21100000"}},
         3'600'000,
         21'100'000},
        {{{"frequency_b", "18100000"}}, 7'100'000, 18'100'000},
    };
    for (const auto& c : cases) {
        // Put back before each case, since the one before has changed the frequencies and the
        // expected values count on these.
        state.radio.active_vfo = 0;
        state.radio.vfos[0].hz = 7'100'000;
        state.radio.vfos[1].hz = 10'100'000;
        import(c.file);
        EXPECT_EQ(state.radio.vfos[0].hz, c.a) << c.file.front().first;
        EXPECT_EQ(state.radio.vfos[1].hz, c.b) << c.file.front().first;
        EXPECT_EQ(state.scope.center_frequency, state.radio.active().hz);
    }
}

TEST_F(ImportedSettingsTest, OpenWindowsMoveToTheImportedGeometry) {
    import({{"clock_window_x", "40"}, {"clock_window_y", "50"}, {"clock_window_width", "300"}, {
                "clock_window_height",
                "20"
            }});
    const auto& clock = state.settings.window_geometry[window_index(Window::Clock)];
    EXPECT_EQ(clock.x, 40);
    EXPECT_EQ(clock.y, 50);
    // Width and height are corrected as a pair: the height of 20 is too low, so the imported width
    // of 300 gives way to 267 as well.
    EXPECT_EQ(clock.width, 267); // too low a height raises both to the minimum, as at start
    EXPECT_EQ(clock.height, 140);
    EXPECT_NE(std::find(windows.log.begin(), windows.log.end(), "clock_window at 40 50"), windows.log.end());
    // A position and a size for each window of the saved order, including those the file says
    // nothing about.
    EXPECT_EQ(windows.log.size(), 2 * kSavedGeometryOrder.size());
}

TEST_F(ImportedSettingsTest, NewWaterfallSizeGivesAPictureOfThatSize) {
    import({{"scope_waterfall_width", "300"}, { "scope_waterfall_height", "40" }});
    EXPECT_EQ(state.scope.waterfall_width, 300u);
    EXPECT_EQ(state.scope.waterfall_height, 40u);
    // The picture holds one entry per point, 300 * 40 = 12000, so it must be resized together with
    // the two dimensions or indexing by them would run past its end.
    EXPECT_EQ(state.scope.waterfall_pixels.size(), 300u * 40u);
    EXPECT_TRUE(state.scope.waterfall_dirty);
}

TEST_F(ImportedSettingsTest, RunningLinkKeepsItsModeAndRadio) {
    // Setting the flag is enough for this test; no link is opened. The mode and the radio must
    // then stay at what the state started with, while the port name is still taken.
    state.link.connected = true;
    import({{"connection_mode", "Client"}, {"selected_radio", "IC-705"}, { "port_name", "/dev/ttyACM9" }});
    EXPECT_EQ(state.settings.connection_mode, ConnectionMode::Local);
    EXPECT_EQ(state.settings.selected_radio, RadioModel::Ic7300);
    EXPECT_EQ(state.settings.port_name, "/dev/ttyACM9"); // used at the next connect
}

TEST_F(ImportedSettingsTest, EmptyTableChangesNothing) {
    state.radio.af_gain = 17;
    // Applied directly, without storing anything first. An empty map must not send window commands
    // either, whereas importing a geometry sends them for all saved windows.
    apply_imported_settings(state, SettingsMap{}, windows);
    EXPECT_EQ(state.radio.af_gain, 17);
    EXPECT_TRUE(windows.log.empty());
}

} // namespace
} // namespace tavirex
