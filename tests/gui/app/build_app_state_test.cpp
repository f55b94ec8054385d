/*
 * Checks what build_app_state makes of the files it finds at start: the settings store, the
 * waterfall history and the help text. Most tests follow one path: put settings in the store or
 * bytes in a file, build while capturing what is printed, then compare the state. Keys left out of
 * the store show the defaults, and damaged or out-of-range values show the corrections. The store
 * tests cover a database that cannot be opened or is locked by another connection, where the
 * program must still start and report the error. Files persist between builds within a test, so a
 * second build sees what the first one wrote.
 */
#include "database/database.h"
#include "database/settings_store.h"
#include "database/store_wait.h"
#include "gui/app/app_test_support.h"
#include "gui/app/build_app_state.h"
#include "gui/app/info_text.h"
#include "gui/app/settings/persist_settings.h"
#include "gui/app/waterfall.h"
#include "gui/app/waterfall_history.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace tavirex {
namespace {

using testing_support::TempWorkingFolder;

// The list is captured by copy, so the service can still answer after this function's argument is
// gone, and more than once.
AppServices services_with_ports(std::vector<std::string> ports) {
    AppServices services;
    services.list_serial_ports = [ports] { return ports; };
    return services;
}

// The text in out is replaced at each call, so it holds the output of the latest build only.
// Google Test allows one capture of stdout at a time, which is why it is closed before returning.
AppState build_capturing_stdout(std::string& out, AppServices services = services_with_ports({})) {
    testing::internal::CaptureStdout();
    AppState state = build_app_state(std::move(services));
    out = testing::internal::GetCapturedStdout();
    return state;
}

// Stores settings as an earlier run would have left them (the schema is created first).
void store(const SettingPairs& pairs) {
    (void)init_database();
    // A failed assertion here leaves only this helper: the calling test records the failure and
    // goes on.
    const Status saved = save_settings(pairs);
    ASSERT_TRUE(saved.ok()) << saved.error();
}

// Binary mode keeps the bytes exactly as given, and an existing file is replaced. The stream
// closes on return, so a build that follows reads the whole content.
void write_file(const char* name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary);
    out << bytes;
}

// Google Test makes a new fixture for each test, so no store, history or help text passes from one
// test to the next.
class BuildAppStateTest : public testing::Test {
  protected:
    TempWorkingFolder folder;
};

TEST_F(BuildAppStateTest, AStoreThatCannotBeUsedIsSaidSoAndNoSuccessIsPrinted) {
    const struct {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*make)();
    } cases[] = {
        {"a text file", [] { write_file(kDatabaseFileName, std::string(1024, 'x') + "\n"); }},
        {"a folder", [] { std::filesystem::create_directory(kDatabaseFileName); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left, whether a file or a folder; nothing there is fine
        // too.
        std::filesystem::remove_all(kDatabaseFileName);
        c.make();
        testing::internal::CaptureStderr();
        std::string out;
        const AppState s = build_capturing_stdout(out);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(out.find("persistance SQLite"), std::string::npos) << out;
        EXPECT_NE(err.find("Erreur memories.db : "), std::string::npos) << err;
        ASSERT_TRUE(s.ui.store_error);
        // rfind from position 0 tests that the text starts with the prefix. The size check after
        // it requires a cause behind the prefix.
        EXPECT_EQ(s.ui.store_error->rfind("Erreur memories.db : ", 0), 0u) << *s.ui.store_error;
        EXPECT_GT(s.ui.store_error->size(), std::string("Erreur memories.db : ").size());
        EXPECT_TRUE(s.lists.memory_list.empty());
    }
    std::filesystem::remove_all(kDatabaseFileName);
}

// Another program's connection that holds "memories.db" locked, readers shut out too, until it is closed.
class LockHolder {
  public:
    // The settings table must already exist for the insert, so a test stores something before
    // making a holder.
    LockHolder() {
        auto connection = Connection::open(kDatabaseFileName);
        EXPECT_TRUE(connection) << connection.error();
        connection_.emplace(std::move(*connection));
        // Exclusive locking mode keeps readers out even with a write-ahead log, where BEGIN
        // EXCLUSIVE alone would let them in. The transaction is never committed, so closing the
        // connection rolls the row 'x' back.
        const Status locked =
            connection_->execute_batch("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                                       "INSERT INTO settings (key, value) VALUES ('x', 'y');");
        EXPECT_TRUE(locked) << locked.error();
    }

  private:
    std::optional<Connection> connection_;
};

TEST_F(BuildAppStateTest, ALockedStoreDelaysTheStartAFewSecondsAtMostAndIsSaidLocked) {
    // Both values can be told from what a start on defaults would leave: the gain would be 60, and
    // the width 300 is below the minimum of 460, so a correction written to the store would show.
    store({{"af_gain", "200"}, {"vfo_window_width", "300"}});
    // Declared outside the block because the state is examined after the lock is released.
    std::optional<AppState> state;
    std::chrono::steady_clock::duration took{};
    testing::internal::CaptureStderr();
    {
        const LockHolder holder;
        const ScopedStoreWait store_wait; // as the GUI thread runs
        const auto start = std::chrono::steady_clock::now();
        std::string out;
        state.emplace(build_capturing_stdout(out));
        // Taken before persist_settings, so the limit below applies to the build alone.
        took = std::chrono::steady_clock::now() - start;
        persist_settings(*state); // the defaults it runs on are not saved over the stored settings
        EXPECT_NE(std::string(kStoreLockedText), "");
    }
    const std::string err = testing::internal::GetCapturedStderr();
    // One wait of the GUI's patience, then every other operation gives up at once (the engine alone would
    // wait 5 s for each of them).
    EXPECT_LT(took, std::chrono::seconds(4));
    ASSERT_TRUE(state->ui.store_error);
    EXPECT_NE(state->ui.store_error->find("verrouillée"), std::string::npos) << *state->ui.store_error;
    EXPECT_NE(state->ui.store_error->find("réglages par défaut"), std::string::npos)
        << *state->ui.store_error;
    EXPECT_NE(err.find("verrouillée"), std::string::npos) << err;
    // The default, since the stored 200 could not be read.
    EXPECT_EQ(state->radio.af_gain, 60);

    // Once the other program let go, the stored settings are still those of the earlier run.
    const SettingsMap stored = load_settings();
    EXPECT_EQ(stored.at("af_gain"), "200");
    EXPECT_EQ(stored.at("vfo_window_width"), "300");
    EXPECT_FALSE(stored.contains("x"));
}

// An empty folder stands for the very first start: the defaults apply, the help text file is
// created, and the window sizes below their minimum are raised and stored.
TEST_F(BuildAppStateTest, FirstStartGivesDefaultsAndRaisesWindowSizesOnce) {
    std::string out;
    AppState s = build_capturing_stdout(out);
    EXPECT_EQ(out, kMinimumSizeCorrectedLine);
    EXPECT_EQ(s.settings.port_name, "/dev/ttyUSB0");
    EXPECT_TRUE(s.link.serial_port_list.empty());
    EXPECT_EQ(s.settings.selected_radio, RadioModel::Ic7300);
    EXPECT_EQ(s.settings.baud_rate, 115200u);
    EXPECT_EQ(s.radio.active().hz, 14074000u);
    EXPECT_EQ(s.radio.vfos[1].hz, 14074000u);
    EXPECT_EQ(s.radio.vfos[0].mode, RadioMode::Usb);
    EXPECT_EQ(s.radio.last_sent_frequency, 14074000u);
    EXPECT_EQ(s.lists.memory_list.size(), 23u);
    EXPECT_TRUE(s.settings.shown[Window::Vfo] && s.settings.shown[Window::Reception] &&
                s.settings.shown[Window::Bands]);
    EXPECT_EQ(s.link.status_text, "Prêt (memories.db actif)");
    EXPECT_EQ(s.ui.csv_status_text, "En attente...");
    EXPECT_EQ(s.ui.memory_form.category, "📻 RADIODIFFUSION (SWL)");
    EXPECT_EQ(s.ui.info_text, built_in_info_text());
    EXPECT_TRUE(std::filesystem::exists(kInfoTextFile));
    EXPECT_FALSE(s.link.stop_flag->load());
    EXPECT_FALSE(s.link.connected || s.link.synced || s.radio.ptt);
    EXPECT_NE(s.keyer.routing_status, "Recherche..."); // replaced by the first computation
    EXPECT_EQ(s.keyer.keyer_chosen_device, "Sélection automatique");
    EXPECT_EQ(s.keyer.slots[19].label, "Slot Mémoire #20");
    EXPECT_EQ(s.scope.center_frequency, 14074000u);
    // One pixel for each point of the default waterfall, 475 wide and 100 high, even though there
    // is no history yet.
    EXPECT_EQ(s.scope.waterfall_pixels.size(), 475u * 100u);
    EXPECT_TRUE(s.scope.waterfall_dirty);
    const struct {
        Window window;
        float width, height;
    } raised[] = {{Window::Vfo, 460, 548},   {Window::Reception, 280, 545},    {Window::Bands, 316, 488},
                  {Window::Scope, 604, 390}, {Window::Keyer, 717, 412},        {Window::Clock, 267, 140},
                  {Window::Menu, 240, 554},  {Window::MemoryManager, 650, 500}};
    for (const auto& r : raised) {
        EXPECT_EQ(s.settings.window_geometry[window_index(r.window)].width, r.width);
        EXPECT_EQ(s.settings.window_geometry[window_index(r.window)].height, r.height);
    }
    const SettingsMap stored = load_settings();
    // The start stores only 22 keys, the raised sizes among them, not the complete set that
    // persist_settings saves.
    EXPECT_EQ(stored.size(), 22u);
    EXPECT_EQ(stored.at("vfo_window_width"), "460");
    EXPECT_EQ(stored.at("mid_window_height"), "545");

    // The raised sizes are now read back from the store, so the correction must not run or be
    // announced again.
    build_capturing_stdout(out);
    EXPECT_EQ(out, ""); // second start: nothing to correct
}

// The first listed port is used when no port name is stored; with an empty list the name is
// /dev/ttyUSB0, as the first start shows.
TEST_F(BuildAppStateTest, FallbackPortIsTheFirstListedPort) {
    std::string out;
    AppState s =
        build_capturing_stdout(out, services_with_ports({"/dev/serial/by-id/usb-IC-7300", "/dev/ttyUSB1"}));
    EXPECT_EQ(s.settings.port_name, "/dev/serial/by-id/usb-IC-7300");
    EXPECT_EQ(s.link.serial_port_list.size(), 2u);
    // An empty text is a stored value, unlike a missing key, so the listed port must not replace
    // it.
    store({{"port_name", ""}});
    s = build_capturing_stdout(out, services_with_ports({"/dev/ttyUSB1"}));
    EXPECT_EQ(s.settings.port_name, ""); // an empty stored text stays empty
}

TEST_F(BuildAppStateTest, VfoBIsTheCurrentVfoWhenActive) {
    // A and B get different frequencies, so 21074000 can only come from B. The last sent frequency
    // must follow the active VFO as well.
    store({{"active_vfo", "1"},
           {"frequency_a", "7100000"},
           {"frequency_b", "21074000"},
           {"mode_b", "CW"},
           {"filter_b", "3"},
           {"is_data_mode_b", "1"}});
    std::string out;
    AppState s = build_capturing_stdout(out);
    EXPECT_EQ(s.radio.active().hz, 21074000u);
    EXPECT_EQ(s.radio.active().mode, RadioMode::Cw);
    EXPECT_EQ(s.radio.active().filter, 3);
    EXPECT_TRUE(s.radio.active().data);
    EXPECT_EQ(s.radio.last_sent_frequency, 21074000u);
}

TEST_F(BuildAppStateTest, OneShortSideGivesBothMinimumSides) {
    // The height is one short of 548, and that is enough to replace the pair: the width drops from
    // 900 to 460 although it was wide enough.
    store({{"vfo_window_width", "900"}, {"vfo_window_height", "547"}});
    std::string out;
    AppState s = build_capturing_stdout(out);
    EXPECT_EQ(s.settings.window_geometry[window_index(Window::Vfo)].width, 460);
    EXPECT_EQ(s.settings.window_geometry[window_index(Window::Vfo)].height, 548);
}

TEST_F(BuildAppStateTest, UnusableGeometryGetsTheDefaults) {
    // Covers values that are not finite and one, 1e30, that is finite but useless as a position.
    // The -20 is the counterexample: a negative position is kept.
    store({{"vfo_window_x", "NaN"},
           {"vfo_window_y", "inf"},
           {"scope_window_width", "NaN"},
           {"clock_window_height", "-inf"},
           {"mid_window_x", "1e30"},
           {"right_window_x", "-20"}});
    std::string out;
    AppState s = build_capturing_stdout(out);
    const auto& vfo = s.settings.window_geometry[window_index(Window::Vfo)];
    EXPECT_EQ(vfo.x, 40);
    EXPECT_EQ(vfo.y, 100);
    // The default size is then raised to the minimum like any short size.
    EXPECT_EQ(s.settings.window_geometry[window_index(Window::Scope)].width, 604);
    EXPECT_EQ(s.settings.window_geometry[window_index(Window::Clock)].height, 140);
    // The default position, in place of 1e30.
    EXPECT_EQ(s.settings.window_geometry[window_index(Window::Reception)].x, 520);
    EXPECT_EQ(s.settings.window_geometry[window_index(Window::Bands)].x, -20);
}

TEST_F(BuildAppStateTest, WaterfallSizesAreClampedAndTheHistoryReadUpToThem) {
    struct Case {
        const char* width;
        const char* height;
        std::uint64_t expected_width;
        std::uint64_t expected_height;
    };
    const Case cases[] = {
        {"0", "0", 475, 100}, // outside their ranges: the defaults
        {"99999999999", "99999999999", 475, 100},
        {"4096", "2048", 4096, 2048},
        {"475", "100", 475, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        store({{"scope_waterfall_width", c.width}, {"scope_waterfall_height", c.height}});
        // 71300 bytes: 150 rows of 475 and 50 spare bytes, more rows than the default height of
        // 100 may keep. At a width of 4096 the same bytes fill only 17 rows.
        write_file(kWaterfallHistoryFile, std::string(150 * 475 + 50, '\x50'));
        std::string out;
        AppState s = build_capturing_stdout(out);
        EXPECT_EQ(s.scope.waterfall_width, c.expected_width);
        EXPECT_EQ(s.scope.waterfall_height, c.expected_height);
        // The buffers must follow the accepted size, not the stored text: 99999999999 gives 47500
        // pixels.
        EXPECT_EQ(s.scope.waterfall_pixels.size(), c.expected_width * c.expected_height);
        EXPECT_EQ(s.scope.spectrum_line.size(), c.expected_width);
        EXPECT_LE(s.scope.waterfall_history.size(), c.expected_height);
    }
}

TEST_F(BuildAppStateTest, KeyerLengthsAreBroughtIntoBounds) {
    struct Case {
        const char* stored;
        float duration, interval;
    };
    // NaN gives the defaults, 5 and 10, which differ and so show a mix-up of the two lengths.
    // Other values go to the nearest bound of 1 to 600, infinity included, unlike window geometry,
    // where infinity gives the default.
    const Case cases[] = {{"NaN", 5, 10},     {"-5", 1, 1},           {"0", 1, 1},   {"inf", 600, 600},
                          {"1e30", 600, 600}, {"12.5", 12.5f, 12.5f}, {"95", 95, 95}};
    // Case i goes to slot i, so a single build after the loop checks them all.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].stored);
        store({{"keyer_duration_" + std::to_string(i), cases[i].stored},
               {"keyer_interval_" + std::to_string(i), cases[i].stored}});
    }
    std::string out;
    AppState s = build_capturing_stdout(out);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].stored);
        EXPECT_EQ(s.keyer.slots[i].duration, cases[i].duration);
        EXPECT_EQ(s.keyer.slots[i].interval, cases[i].interval);
    }
}

TEST_F(BuildAppStateTest, HistoryFileIsCutIntoRowsAndPainted) {
    // At the default width of 475 this makes two full rows, 950 bytes.
    write_file(kWaterfallHistoryFile, std::string(1000, '\xA0'));
    std::string out;
    AppState s = build_capturing_stdout(out);
    ASSERT_EQ(s.scope.waterfall_history.size(), 2u); // the last 50 bytes are dropped
    const Rgba painted = palette_color(s.scope, 0xA0);
    // Rows lie one after another in the pixels: index 0 starts the first, 475 the second, and 950
    // the third, which has no history and stays black.
    EXPECT_EQ(s.scope.waterfall_pixels[0], painted);
    EXPECT_EQ(s.scope.waterfall_pixels[475], painted);
    EXPECT_EQ(s.scope.waterfall_pixels[2 * 475], kOpaqueBlack);

    // An existing but empty file is valid and gives no rows, so the first pixel goes back to
    // black.
    write_file(kWaterfallHistoryFile, "");
    s = build_capturing_stdout(out);
    EXPECT_TRUE(s.scope.waterfall_history.empty());
    EXPECT_EQ(s.scope.waterfall_pixels[0], kOpaqueBlack);
}

TEST_F(BuildAppStateTest, ScopeStreamNeedsTheScopeWindow) {
    // Without a stored scope_show_window the window is hidden, and the stored stream setting alone
    // must not turn the stream on.
    store({{"scope_enabled", "1"}});
    std::string out;
    EXPECT_FALSE(build_capturing_stdout(out).scope.enabled);
    store({{"scope_enabled", "1"}, {"scope_show_window", "1"}});
    EXPECT_TRUE(build_capturing_stdout(out).scope.enabled);
}

TEST_F(BuildAppStateTest, ExistingHelpTextIsKeptEvenEmpty) {
    // Only a missing file gets the built-in text; an empty one is taken as it is.
    write_file(kInfoTextFile, "");
    std::string out;
    EXPECT_EQ(build_capturing_stdout(out).ui.info_text, "");
    // The accented letter and the final newline must come through unchanged.
    write_file(kInfoTextFile, "Mon aide é\n");
    EXPECT_EQ(build_capturing_stdout(out).ui.info_text, "Mon aide é\n");
}

} // namespace
} // namespace tavirex
