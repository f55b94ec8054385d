/*
 * Pins down how stored key and value texts become an AppState and how that state becomes texts
 * again. The tests read a SettingsMap into a fresh AppState, then look at its fields or at the
 * texts settings_pairs would save. Window sizes take a separate path: a size read below its
 * minimum stays in the state until apply_minimum_window_sizes is called, though settings_pairs
 * already writes it raised.
 */
#include "gui/app/settings/settings_binding.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tavirex {
namespace {

// Passed to read_settings as the port to use when no port_name is stored. A stored empty port_name
// stays empty and does not bring this one back.
constexpr std::string_view kPort = "/dev/ttyUSB0";

// The state after reading the stored settings.
AppState read_state(const SettingsMap& stored, std::string_view port) {
    AppState state;
    read_settings(state, stored, port);
    return state;
}

// The value text each key gets from a state: what a save would write.
std::map<std::string, std::string> written(const AppState& record) {
    std::map<std::string, std::string> texts;
    // emplace keeps the first text if a key comes twice, so this map would hide a repeated key;
    // the order test compares the list itself, where a repeat would show.
    for (auto& [key, value] : settings_pairs(record))
        texts.emplace(key, value);
    return texts;
}

std::string written_after_reading(const SettingsMap& stored, const std::string& key) {
    // at throws for a key that is not written, so a misspelled key in a table fails the test
    // instead of comparing with an empty text.
    return written(read_state(stored, kPort)).at(key);
}

// The expected list is spelled out here rather than taken from the schema, so renaming, moving or
// dropping a key fails.
TEST(SettingsSchema, KeysComeOnceInTheirSavingOrder) {
    const std::vector<std::string> fixed = {"selected_radio",
                                            "selected_theme",
                                            "performance_profile",
                                            "active_language",
                                            "port_name",
                                            "baud_rate",
                                            "audio_input_device",
                                            "audio_output_device",
                                            "audio_monitor_device",
                                            "audio_mic_device",
                                            "rx_audio_monitor",
                                            "frequency",
                                            "mode",
                                            "filter",
                                            "is_data_mode",
                                            "vfo_step",
                                            "af_gain",
                                            "rf_gain",
                                            "squelch",
                                            "mic_gain",
                                            "rf_power",
                                            "comp_level",
                                            "monitor_level",
                                            "preamp",
                                            "attenuator",
                                            "agc",
                                            "tuner",
                                            "noise_blanker",
                                            "noise_reduction",
                                            "noise_blanker_level",
                                            "noise_reduction_level",
                                            "scope_show_window",
                                            "scope_enabled",
                                            "scope_span",
                                            "scope_waterfall_offset",
                                            "scope_waterfall_gain",
                                            "scope_waterfall_palette",
                                            "scope_waterfall_width",
                                            "scope_waterfall_height",
                                            "show_vfo_window",
                                            "show_mid_window",
                                            "show_right_window",
                                            "show_keyer_window",
                                            "show_clock_window",
                                            "show_menu_window",
                                            "show_mem_manager",
                                            "show_config_window",
                                            "show_info_window",
                                            "show_csv_manager",
                                            "show_gains_window"};
    const std::vector<std::string> windows = {"vfo",  "mid", "right",  "scope", "keyer", "clock",
                                              "menu", "mem", "config", "wiki",  "csv"};
    std::vector<std::string> expected = fixed;
    // All sizes come before all positions, which puts vfo_window_x 22 entries after
    // vfo_window_width.
    for (const auto& w : windows)
        expected.insert(expected.end(), {w + "_window_width", w + "_window_height"});
    for (const auto& w : windows)
        expected.insert(expected.end(), {w + "_window_x", w + "_window_y"});
    expected.insert(expected.end(),
                    {"tx_lock", "usb_rx_level", "usb_tx_level", "active_vfo", "split_active", "frequency_a",
                     "frequency_b", "mode_a", "mode_b", "filter_a", "filter_b", "is_data_mode_a",
                     "is_data_mode_b", "connection_mode", "network_server_port", "network_client_ip"});
    // 50 fixed keys, 22 sizes, 22 positions and 16 more make 110. The keyer then adds 5 keys for
    // each of 20 slots and three keys close the list, which gives the 213 expected below.
    ASSERT_EQ(expected.size(), 110u);
    for (int i = 0; i < 20; ++i)
        for (const char* prefix :
             {"keyer_label_", "keyer_duration_", "keyer_interval_", "keyer_datamode_", "keyer_mp3path_"})
            expected.push_back(prefix + std::to_string(i));
    expected.insert(expected.end(), {"keyer_chosen_device", "proxy_port_name", "network_allowed_peers"});

    EXPECT_EQ(setting_keys(), expected);
    // The key list and the written pairs are held to the same expectation, so the two cannot drift
    // apart. The size is asserted first because the loop uses positions in pairs to index
    // expected.
    const auto pairs = settings_pairs(read_state({}, kPort));
    ASSERT_EQ(pairs.size(), 213u);
    for (std::size_t i = 0; i < pairs.size(); ++i)
        EXPECT_EQ(pairs[i].first, expected[i]);
}

// With nothing stored, the values come from the defaults. The fields are checked directly rather
// than through their written texts, since writing raises small window sizes and would hide the
// initial ones.
TEST(SettingsSchema, EmptyTableGivesEveryDefault) {
    AppState record = read_state({}, kPort);
    EXPECT_EQ(record.settings.selected_radio, RadioModel::Ic7300);
    EXPECT_EQ(record.settings.baud_rate, 115200u);
    EXPECT_EQ(record.settings.port_name, kPort);
    EXPECT_EQ(record.settings.proxy_port_name, "");
    EXPECT_EQ(record.settings.connection_mode, ConnectionMode::Local);
    EXPECT_EQ(record.settings.network_server_port, 50005);
    EXPECT_EQ(record.settings.network_client_ip, "127.0.0.1");
    EXPECT_EQ(
        record.settings.network_allowed_peers,
        "127.0.0.0/8, 10.0.0.0/8, 172.16.0.0/12, 192.168.0.0/16, 169.254.0.0/16, 100.64.0.0/10, ::1/128, "
        "fc00::/7, fe80::/10");
    for (auto frequency : {record.radio.active().hz, record.radio.vfos[0].hz, record.radio.vfos[1].hz})
        EXPECT_EQ(frequency, 14074000u);
    for (auto mode : {record.radio.active().mode, record.radio.vfos[0].mode, record.radio.vfos[1].mode})
        EXPECT_EQ(mode, RadioMode::Usb);
    for (auto filter :
         {record.radio.active().filter, record.radio.vfos[0].filter, record.radio.vfos[1].filter})
        EXPECT_EQ(filter, 1);
    EXPECT_FALSE(record.radio.active().data || record.radio.vfos[0].data || record.radio.vfos[1].data);
    EXPECT_EQ(record.radio.vfo_step, 10u);
    EXPECT_EQ(
        (std::vector<int>{record.radio.af_gain, record.radio.rf_gain, record.radio.squelch,
                          record.radio.mic_gain, record.radio.rf_power, record.radio.comp_level,
                          record.radio.monitor_level, record.radio.preamp, record.radio.agc,
                          record.radio.noise_blanker_level, record.radio.noise_reduction_level,
                          record.radio.usb_rx_level, record.radio.usb_tx_level, record.radio.active_vfo}),
        (std::vector<int>{60, 255, 0, 128, 255, 128, 128, 0, 2, 128, 128, 128, 128, 0}));
    EXPECT_FALSE(record.radio.attenuator || record.radio.tuner || record.radio.noise_blanker ||
                 record.radio.noise_reduction || record.radio.tx_lock || record.radio.split_active ||
                 record.settings.rx_audio_monitor);
    EXPECT_EQ(record.settings.selected_theme, Theme::Dark);
    EXPECT_EQ(record.settings.performance_profile, PerformanceProfile::Standard);
    EXPECT_EQ(record.settings.audio_input_device + record.settings.audio_output_device +
                  record.settings.audio_monitor_device + record.settings.audio_mic_device,
              "");
    EXPECT_FALSE(record.settings.shown[Window::Scope] || record.scope.enabled);
    EXPECT_EQ(record.scope.span, 50000u);
    EXPECT_EQ(record.scope.waterfall_offset, 25.0f);
    EXPECT_EQ(record.scope.waterfall_gain, 1.0f);
    EXPECT_EQ(record.scope.waterfall_palette, 0);
    EXPECT_EQ(record.scope.waterfall_width, 475u);
    EXPECT_EQ(record.scope.waterfall_height, 100u);
    EXPECT_TRUE(record.settings.shown[Window::Vfo] && record.settings.shown[Window::Reception] &&
                record.settings.shown[Window::Bands]);
    EXPECT_FALSE(record.settings.shown[Window::Keyer] || record.settings.shown[Window::Clock] ||
                 record.settings.shown[Window::Menu] || record.settings.shown[Window::MemoryManager] ||
                 record.settings.shown[Window::Config] || record.settings.shown[Window::Help] ||
                 record.settings.shown[Window::CsvBackup] || record.settings.shown[Window::Gains]);
    EXPECT_EQ(record.keyer.keyer_chosen_device, "Sélection automatique");
    // Labels count from 1 while the slot index and the keys count from 0, so slot 0 is labelled
    // #1. The escaped bytes are the UTF-8 form of é.
    for (std::size_t i = 0; i < kKeyerSlotCount; ++i)
        EXPECT_EQ(record.keyer.slots[i],
                  (KeyerSlot{"Slot M\xC3\xA9moire #" + std::to_string(i + 1), 5.0f, 10.0f, true, ""}));
    // Reading leaves the initial geometry as it is, even where it is smaller than the window's
    // minimum; the call after this loop is what raises it.
    for (const Window window : kSavedGeometryOrder)
        EXPECT_EQ(record.settings.window_geometry[window_index(window)], window_row(window).geometry->initial)
            << window_row(window).name;

    // The result tells whether a size was changed. The same call at the end returns false, which
    // shows that raising is stable: a raised size already meets its minimum.
    ASSERT_TRUE(apply_minimum_window_sizes(record.settings));
    // One pair per window, matched by position with kSavedGeometryOrder, so reordering the windows
    // there needs the same change here.
    const std::vector<std::pair<float, float>> raised = {{460, 548}, {280, 545}, {316, 488}, {604, 390},
                                                         {717, 412}, {267, 140}, {240, 554}, {650, 500},
                                                         {380, 480}, {540, 420}, {420, 360}};
    for (std::size_t i = 0; i < kSavedGeometryOrder.size(); ++i) {
        const auto& geometry = record.settings.window_geometry[window_index(kSavedGeometryOrder[i])];
        EXPECT_EQ(geometry.width, raised[i].first) << i;
        EXPECT_EQ(geometry.height, raised[i].second) << i;
    }
    EXPECT_FALSE(apply_minimum_window_sizes(record.settings));
}

// Each case reads a stored table and compares the text one key is written back as. That text can
// be a tidied spelling (+60 becomes 60), a default, or a value taken from another key, and these
// can look alike: 0x10 for vfo_step gives 10 because the step falls back on its default of 10, not
// because hexadecimal is read.
TEST(SettingsSchema, StoredTextsAndTheirReadings) {
    struct Case {
        // Holds just the keys the case is about. A key left out takes its default, which may come
        // from another key: a frequency of 7100000 also becomes the frequency of B, both when
        // frequency_b is absent and when it is the unreadable 7.1.
        SettingsMap stored;
        std::string key;
        std::string expected; // the text the value read is written back as
    };
    // An unreadable text does not always end on the same value as a missing key. For the IC-7100 a
    // missing baud_rate gives 19200, but 9600a gives 115200. Likewise a mode of CW supplies mode_a
    // when that key is absent, while the misspelled Cw gives USB. Booleans do not fall back at
    // all: show_vfo_window is on by default, yet the text yes turns it off.
    const std::vector<Case> cases = {
        {{{"af_gain", "61"}}, "af_gain", "61"},
        {{{"af_gain", "+60"}}, "af_gain", "60"},
        {{{"af_gain", "256"}}, "af_gain", "60"},
        {{{"af_gain", "-1"}}, "af_gain", "60"},
        {{{"af_gain", " 60"}}, "af_gain", "60"},
        {{{"af_gain", ""}}, "af_gain", "60"},
        {{{"rf_gain", "x"}}, "rf_gain", "255"},
        {{{"agc", "0"}}, "agc", "2"}, // outside its range: the default
        {{{"filter", "7"}}, "filter", "1"},
        {{{"frequency", "0"}}, "frequency", "0"},
        {{{"selected_radio", "ic-7300"}}, "selected_radio", "IC-7300"},
        {{{"selected_radio", "IC-9999"}}, "selected_radio", "IC-7300"},
        {{{"selected_radio", "IC-705"}}, "selected_radio", "IC-705"},
        {{{"selected_radio", "IC-7100"}}, "baud_rate", "19200"},
        {{{"selected_radio", "IC-7100"}, {"baud_rate", "9600a"}}, "baud_rate", "115200"},
        {{{"selected_radio", "IC-7100"}, {"baud_rate", "38400"}}, "baud_rate", "38400"},
        {{{"selected_radio", "ic-7100"}}, "baud_rate", "115200"},
        {{{"selected_radio", "IC-705"}}, "baud_rate", "115200"}, // only the IC-7100 text lowers the speed
        {{{"selected_radio", "IC-9700"}}, "baud_rate", "115200"},
        {{{"selected_radio", "IC-7610"}}, "baud_rate", "115200"},
        {{{"vfo_step", "0x10"}}, "vfo_step", "10"},
        {{{"scope_span", "5e4"}}, "scope_span", "50000"},
        {{{"frequency", "007100000"}}, "frequency_a", "7100000"},
        {{{"port_name", ""}}, "port_name", ""},
        {{{"mode", "CW"}}, "mode_a", "CW"},
        {{{"mode", "CW"}, {"mode_a", "Cw"}}, "mode_a", "USB"},
        {{{"mode", "cw"}}, "mode_b", "USB"},
        // A VFO left in a mode without a button keeps it by the radio's own name.
        {{{"mode_a", "RTTY"}}, "mode_a", "RTTY"},
        {{{"mode_b", "CW-R"}}, "mode_b", "CW-R"},
        {{{"mode_b", "rtty"}}, "mode_b", "USB"},
        {{{"mode_b", "DRM"}}, "mode_b", "USB"},
        {{{"mode_b", "WFM"}}, "mode_b", "WFM"},
        {{{"frequency", "7100000"}}, "frequency_b", "7100000"},
        {{{"frequency", "7100000"}, {"frequency_b", "7.1"}}, "frequency_b", "7100000"},
        {{{"filter", "3"}, {"filter_b", "x"}}, "filter_b", "3"},
        {{{"is_data_mode", "1"}}, "is_data_mode_a", "1"},
        {{{"is_data_mode", "1"}, {"is_data_mode_a", "yes"}}, "is_data_mode_a", "0"},
        {{{"show_vfo_window", "0"}}, "show_vfo_window", "0"},
        {{{"show_vfo_window", "yes"}}, "show_vfo_window", "0"},
        {{{"show_clock_window", "1"}}, "show_clock_window", "1"},
        {{{"keyer_datamode_3", "0"}}, "keyer_datamode_3", "0"},
        {{{"keyer_datamode_3", "true"}}, "keyer_datamode_3", "0"},
        {{{"keyer_datamode_3", "0"}}, "keyer_datamode_4", "1"},
        {{{"keyer_duration_19", "abc"}}, "keyer_duration_19", "5"},
        {{{"keyer_interval_0", "2.5e1"}}, "keyer_interval_0", "25"},
        {{{"keyer_label_7", ""}}, "keyer_label_7", ""},
        {{{"scope_waterfall_width", "0"}}, "scope_waterfall_width", "475"},
        {{{"scope_waterfall_offset", "abc"}}, "scope_waterfall_offset", "25"},
        {{{"scope_waterfall_gain", "-INF"}}, "scope_waterfall_gain", "1"},
        {{{"scope_enabled", "1"}}, "scope_enabled", "0"},
        {{{"scope_enabled", "1"}, {"scope_show_window", "1"}}, "scope_enabled", "1"},
        {{{"mid_window_x", "460.0"}}, "mid_window_x", "460"},
        {{{"mid_window_x", "4.6e2"}}, "mid_window_x", "460"},
        {{{"mid_window_x", "-20"}}, "mid_window_x", "-20"},
        {{{"mid_window_x", "1000.5"}}, "mid_window_x", "1000.5"},
        {{{"mid_window_x", "nan"}}, "mid_window_x", "NaN"},
        {{{"mid_window_x", "left"}}, "mid_window_x", "520"},
        {{{"vfo_window_width", "300"}}, "vfo_window_width", "460"},
        {{{"vfo_window_width", "NaN"}}, "vfo_window_width", "460"},
        {{{"vfo_window_width", "1000.5"}}, "vfo_window_width", "1000.5"},
        {{{"selected_theme", "dark"}}, "selected_theme", "Dark"},
        {{{"selected_theme", "Light"}}, "selected_theme", "Light"},
        {{{"performance_profile", "dynamic"}}, "performance_profile", "Standard"},
        {{{"performance_profile", "Dynamic"}}, "performance_profile", "Dynamic"},
        {{{"connection_mode", "server"}}, "connection_mode", "Local"},
        {{{"connection_mode", "Client"}}, "connection_mode", "Client"},
        {{{"network_server_port", "65536"}}, "network_server_port", "50005"},
        {{{"network_server_port", "+8080"}}, "network_server_port", "8080"},
        {{{"active_language", "en"}}, "active_language", "fr"}, // read by start-up, not by this schema
        {{{"keyer_chosen_device", ""}}, "keyer_chosen_device", ""},
    };
    // Two results depend on more than the text of the key. A stored scope_enabled of 1 comes out
    // as 0 unless scope_show_window is 1 too. A vfo_window_width of 300 comes out as 460 because
    // the minimum is applied on writing, not on reading.
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& [key, value] : c.stored)
            shown += key + "=\"" + value + "\" ";
        EXPECT_EQ(written_after_reading(c.stored, c.key), c.expected) << shown << "-> " << c.key;
    }
}

// A text that reads as a number can still lie outside what its key admits. The key then takes its
// default, and one line naming the key is printed on the console, while an admitted value prints
// nothing. Limits are tried on both sides: scope_span takes 1000000 but not 1000001.
TEST(SettingsSchema, ValuesOutsideTheirBoundsTakeTheDefaultAndSaySo) {
    struct Case {
        SettingsMap stored;
        std::string key;
        std::string expected;
    };
    // The default is the one that holds for the table being read, not a constant: a baud_rate of 0
    // gives 19200 with the IC-7100 and 115200 without it, and a filter_b of 0 gives the 2 read for
    // filter.
    const std::vector<Case> cases = {
        {{{"active_vfo", "7"}}, "active_vfo", "0"},
        {{{"active_vfo", "1"}}, "active_vfo", "1"},
        {{{"baud_rate", "0"}}, "baud_rate", "115200"},
        {{{"baud_rate", "12345"}}, "baud_rate", "115200"},
        {{{"selected_radio", "IC-7100"}, {"baud_rate", "0"}}, "baud_rate", "19200"},
        {{{"baud_rate", "4800"}}, "baud_rate", "4800"},
        {{{"vfo_step", "0"}}, "vfo_step", "10"},
        {{{"vfo_step", "5000"}}, "vfo_step", "5000"},
        {{{"scope_span", "0"}}, "scope_span", "50000"},
        {{{"scope_span", "1000001"}}, "scope_span", "50000"},
        {{{"scope_span", "1000000"}}, "scope_span", "1000000"},
        {{{"scope_waterfall_gain", "NaN"}}, "scope_waterfall_gain", "1"},
        {{{"scope_waterfall_gain", "0.4"}}, "scope_waterfall_gain", "1"},
        {{{"scope_waterfall_gain", "5"}}, "scope_waterfall_gain", "5"},
        {{{"scope_waterfall_offset", "-1"}}, "scope_waterfall_offset", "25"},
        {{{"scope_waterfall_width", "1"}}, "scope_waterfall_width", "475"},
        {{{"scope_waterfall_width", "689"}}, "scope_waterfall_width", "689"},
        {{{"scope_waterfall_height", "0"}}, "scope_waterfall_height", "100"},
        {{{"scope_waterfall_palette", "7"}}, "scope_waterfall_palette", "0"},
        {{{"filter_b", "0"}, {"filter", "2"}}, "filter_b", "2"}, // its default: the value read for filter
        {{{"preamp", "3"}}, "preamp", "0"},
        {{{"agc", "4"}}, "agc", "2"},
        {{{"network_server_port", "0"}}, "network_server_port", "50005"},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStdout();
        // Reading and writing both run inside the capture, so a message from either one counts.
        const std::string text = written_after_reading(c.stored, c.key);
        const std::string console = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(text, c.expected) << c.key << "=" << c.stored.at(c.key);
        // Refusal is worked out from the texts, so a row must store an admitted value exactly as
        // it is written back, and a refused one must differ from its default. A stored +1 written
        // as 1 would be taken for a refusal.
        const bool refused = c.expected != c.stored.at(c.key);
        EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), refused ? 1 : 0) << console;
        if (refused) {
            EXPECT_NE(console.find(c.key), std::string::npos) << console;
        }
    }
}

TEST(SettingsSchema, CurrentVfoComesFromTheActiveVfo) {
    // The frequency of 1 must have no effect: both VFOs have a frequency of their own, so it
    // supplies no default. With active_vfo at 1 the current VFO is B, hence 14200000 and not 1 or
    // 7100000.
    const SettingsMap stored = {{"active_vfo", "1"},         {"frequency", "1"}, {"frequency_a", "7100000"},
                                {"frequency_b", "14200000"}, {"mode_a", "LSB"},  {"mode_b", "CW"},
                                {"filter_a", "1"},           {"filter_b", "3"},  {"is_data_mode_b", "1"}};
    const AppState record = read_state(stored, kPort);
    EXPECT_EQ(record.radio.active().hz, 14200000u);
    EXPECT_EQ(record.radio.active().mode, RadioMode::Cw);
    EXPECT_EQ(record.radio.active().filter, 3);
    EXPECT_TRUE(record.radio.active().data);
    EXPECT_EQ(record.radio.vfos[0].hz, 7100000u);
    // Only 0 and 1 name a VFO: anything else reads as the default, A.
    EXPECT_EQ(read_state({{"active_vfo", "7"}, {"frequency_a", "6"}, {"frequency_b", "5"}}, kPort)
                  .radio.active()
                  .hz,
              6u);
    EXPECT_EQ(read_state({{"active_vfo", "0"}, {"frequency_a", "6"}}, kPort).radio.active().hz, 6u);
}

// A stored text for every key that differs from its default and that reads back as itself.
struct UnusualTexts {
    // The call operator is const, so the results leave through this reference. The map has to
    // outlive the visitor.
    std::map<std::string, std::string>& texts;

    // Runs once per setting, with T the type of its value. The value in the state is ignored,
    // because the default held by the setting is the starting point. The type branches are settled
    // at compile time, so a new value type without a branch of its own reaches the last two, which
    // need bounds and arithmetic.
    template <class T> void operator()(const Setting<T>& setting, const T&) const {
        T value = setting.default_value;
        if constexpr (std::is_same_v<T, bool>) {
            value = !value;
        } else if constexpr (std::is_same_v<T, float>) {
            // Starting from the larger of the default and the write minimum keeps the value from
            // being raised when it is written: a minimum of 460 over a smaller default gives
            // 460.25. The quarter is exact in binary.
            value = std::max(value, setting.write_minimum.value_or(value)) + 0.25f;
        } else if constexpr (std::is_same_v<T, std::string>) {
            // The accent, semicolon, quotes and blank are characters a text format might alter.
            // The key at the end makes each text different, so two swapped string keys would show.
            value += "é;\"x\" " + std::string(setting.key);
        } else if constexpr (std::is_same_v<T, RadioModel>) {
            // This model leaves the default baud_rate at 115200, the speed passed in the context
            // of the round trip; the IC-7100 would lower it to 19200.
            value = RadioModel::Ic9700;
        } else if constexpr (std::is_same_v<T, Theme>) {
            value = Theme::MediumDark;
        } else if constexpr (std::is_same_v<T, PerformanceProfile>) {
            value = PerformanceProfile::Dynamic;
        } else if constexpr (std::is_same_v<T, RadioMode>) {
            value = RadioMode::Fm;
        } else if constexpr (std::is_same_v<T, ConnectionMode>) {
            value = ConnectionMode::Client;
        } else if (!setting.bounds.choices.empty()) {
            // Takes the first choice, or the last one if the default is the first, so the list
            // needs two different ends to give an unusual value.
            value = setting.bounds.choices.front() != value ? setting.bounds.choices.front()
                                                            : setting.bounds.choices.back();
        } else {
            // Another value the key admits.
            for (const T candidate : {T(value + 3), T(value - 1), T(value + 1)})
                if (candidate != value && setting.bounds.admits(candidate)) {
                    // The first admitted candidate wins. For active_vfo, whose default is 0, both
                    // 3 and 0 - 1 are refused, which leaves 1. If none were admitted the default
                    // would stay, and the round trip would report that the key kept its default.
                    value = candidate;
                    break;
                }
        }
        texts.emplace(setting.key, format_setting_value(value));
    }
};

// Gives the keys unusual values all at once, reads that table and writes it again. Two checks per
// key are needed: the text must come back unchanged, and it must differ from what the defaults
// write, or a key that is never read could pass.
TEST(SettingsSchema, EveryKeyRoundTrips) {
    std::map<std::string, std::string> texts;
    const AppState defaults = read_state({}, kPort);
    const UnusualTexts unusual{texts};
    visit_settings(defaults, unusual, SettingsContext{std::string(kPort), 115200});
    // Checked before the loop below, because operator[] adds a missing key silently and would
    // change the count.
    ASSERT_EQ(texts.size(), 213u);
    // The current VFO is written from the VFO selected, here B; the scope stream is on with its window shown.
    for (const char* key : {"frequency", "mode", "filter", "is_data_mode"})
        texts[key] = texts[std::string(key) + "_b"];

    const SettingsMap stored(texts.begin(), texts.end());
    AppState record = read_state(stored, kPort);
    // Reading leaves active_language alone, so it is put into the state by hand; otherwise the
    // default language would be written back.
    record.language_config.active_language = texts.at("active_language");
    const auto back = written(record);
    const auto initial = written(defaults);
    for (const auto& [key, text] : texts) {
        EXPECT_EQ(back.at(key), text) << key;
        EXPECT_NE(initial.at(key), text) << key << " kept its default";
    }
}

// A window that is too small in one direction gets both minimum values, not just the one that
// falls short: 500x547 against a minimum of 460x548 becomes 460x548.
TEST(SettingsSchema, WindowSizesAreRaisedAsPairsAndWrittenAsHeld) {
    AppState record = read_state({{"vfo_window_width", "500"},
                                  {"vfo_window_height", "547"},
                                  {"mid_window_width", "NaN"},
                                  {"mid_window_height", "600"},
                                  {"right_window_width", "316"},
                                  {"right_window_height", "488"}},
                                 kPort);
    // The mid window has a NaN width and a height of 600, above its minimum of 545, and is left
    // alone: NaN does not count as too small. The right window sits exactly on its minimum of
    // 316x488, which is enough.
    apply_minimum_window_sizes(record.settings);
    const auto& vfo = record.settings.window_geometry[window_index(Window::Vfo)];
    EXPECT_EQ(vfo.width, 460.0f); // a wide window one pixel short becomes narrower
    EXPECT_EQ(vfo.height, 548.0f);
    EXPECT_TRUE(std::isnan(record.settings.window_geometry[window_index(Window::Reception)].width));
    EXPECT_EQ(record.settings.window_geometry[window_index(Window::Bands)].width, 316.0f);

    // Width and then height for each of the 11 windows, so entry 2 is the width of the second
    // window and entry 21 the height of the last. Unlike settings_pairs, which writes a NaN
    // vfo_window_width as 460, this writes the NaN that the state holds.
    const auto sizes = window_size_pairs(record.settings);
    ASSERT_EQ(sizes.size(), 22u);
    EXPECT_EQ(sizes[0], (SettingPair{"vfo_window_width", "460"}));
    EXPECT_EQ(sizes[2], (SettingPair{"mid_window_width", "NaN"}));
    EXPECT_EQ(sizes[21], (SettingPair{"csv_window_height", "360"}));
}

} // namespace
} // namespace tavirex
