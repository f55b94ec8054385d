/*
 * Drives whole frames of the user interface without a display and checks what they show, command
 * and store. Most tests change the state or a window's input, call frame(), and then look at the
 * returned windows, the command log or the state; the later ones go through App or create_app
 * instead. Time comes from a manual clock that also moves on when the pacer sleeps, so spells of
 * many seconds cost no real waiting. Key events and close requests last one frame, while other
 * input, such as focus or minimised, stays set until a test changes it.
 */
#include "database/database.h"
#include "database/settings_store.h"
#include "gui/window_frame/app.h"
#include "gui/window_frame/fake_shell.h"
#include "gui/window_frame/update_ui.h"
#include "gui/window_frame/window_flags.h"

#include <algorithm>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace tavirex {
namespace {

using shell::Key;
using shell::KeyAction;
using shell::Vec2;
using ::testing::ElementsAre;
using testing::FakeShell;
using ::testing::IsEmpty;
using testing::ShownWindow;
namespace fs = std::filesystem;

// Keeps the order in which the windows were shown, which the tests compare as well.
std::vector<std::string> ids(const std::vector<ShownWindow>& shown) {
    std::vector<std::string> out;
    for (const auto& w : shown)
        out.push_back(w.id);
    return out;
}

// The result points into the vector passed in, so it must be looked up again once that vector is
// replaced by the next frame's.
const ShownWindow* find(const std::vector<ShownWindow>& shown, std::string_view id) {
    const auto it =
        std::find_if(shown.begin(), shown.end(), [&](const ShownWindow& w) { return w.id == id; });
    return it == shown.end() ? nullptr : &*it;
}

// Runs the frames in a folder of their own: closing saves "memories.db" into the working folder.
class UpdateUi : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side from sharing a memories.db.
        folder_ = fs::temp_directory_path() / ("tavirex-frame-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        previous_ = fs::current_path();
        fs::current_path(folder_);
        state.services.clock = &clock;
        // Waits asked for through the services return at once; a test that cares about them puts
        // its own function here.
        state.services.sleep = [](Duration) {};
        // Makes the last change as fresh as the fixture, so the quiet spell that resize tracking
        // waits for has not passed unless a test moves this back.
        state.link.last_local_change = clock.now();
    }
    void TearDown() override {
        // The process must leave the folder before it is deleted, or later tests would start in a
        // working folder that no longer exists.
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }

    // Moves the clock, then runs one frame. The default of 20 ms is longer than the limiter's 16
    // ms, so a plain frame() is not held back. The shared state and the pacer live in the fixture
    // because they carry over from frame to frame.
    std::vector<ShownWindow> frame(Duration after = std::chrono::milliseconds(20)) {
        clock.advance(after);
        return shell.frame([&] { update_ui(state, shell, shell.repaint_handle(), {shared, pacer}); });
    }

    // Picks the commands of one window, without its name. The whole log is emptied on the way, so
    // lines for other windows are lost and a second call before the next frame returns nothing.
    std::vector<std::string> commands_to(std::string_view window) {
        std::vector<std::string> out;
        const std::string prefix = std::string(window) + " ";
        for (const auto& line : shell.take_commands())
            if (line.starts_with(prefix)) out.push_back(line.substr(prefix.size()));
        return out;
    }

    // Declared before the pacer and the state, which both refer to it, so that it outlives them.
    ManualClock clock;
    FramePacer pacer{clock, [this](Duration d) { clock.advance(d); }};
    WindowFrameShared shared;
    FakeShell shell;
    AppState state;

  private:
    fs::path folder_;
    fs::path previous_;
};

TEST_F(UpdateUi, WindowsOpenAtTheirSavedGeometryOnceThenCarryOnlyTitleAndMinimum) {
    // The fields are x, y, width and height. The saved size matches the minimum expected below.
    state.settings.window_geometry[window_index(Window::Vfo)] = {100, 100, 460, 548};
    auto shown = frame();
    EXPECT_THAT(ids(shown), ElementsAre("vfo_window", "mid_window", "right_window"));
    const auto& vfo = shown[0].options;
    EXPECT_EQ(vfo.title, "🎛 Double VFO & Modes");
    EXPECT_EQ(vfo.position, (Vec2{100, 100}));
    EXPECT_EQ(vfo.inner_size, (Vec2{460, 548}));
    EXPECT_EQ(vfo.min_inner_size, (Vec2{460, 548}));
    EXPECT_TRUE(state.ui.alive[Window::Vfo]);

    shown = frame();
    // Sending position or size again on later frames would pull back a window the operator has
    // moved or resized. Only the minimum is repeated.
    EXPECT_FALSE(shown[0].options.position);
    EXPECT_FALSE(shown[0].options.inner_size);
    EXPECT_EQ(shown[0].options.min_inner_size, (Vec2{460, 548}));

    state.ui.alive[Window::Vfo] = false; // as a layout reset does while the window stays open
    EXPECT_TRUE(frame()[0].options.position);
}

TEST_F(UpdateUi, EveryWindowInTheTableOrderAndTheGainsWindowAlwaysAtItsSize) {
    state.settings.shown[Window::Help] = state.settings.shown[Window::Config] =
        state.settings.shown[Window::MemoryManager] = state.settings.shown[Window::CsvBackup] = true;
    state.settings.shown[Window::Gains] = state.settings.shown[Window::Keyer] =
        state.settings.shown[Window::Menu] = true;
    state.settings.shown[Window::Scope] = state.settings.shown[Window::Clock] = true;
    auto shown = frame();
    // The registry order decides, not the order in which the flags were set above. The last five
    // are the three windows shown by default, then the scope and the clock.
    EXPECT_THAT(ids(shown), ElementsAre("wiki_window", "config_window", "mem_manager_window", "csv_window",
                                        "gains_window", "keyer_window", "menu_window", "vfo_window",
                                        "mid_window", "right_window", "scope_window", "clock_window"));
    // No translations are loaded, so titles contain the bare keys.
    EXPECT_EQ(find(shown, "wiki_window")->options.title, "window_title v18.1.2");
    EXPECT_EQ(find(shown, "menu_window")->options.title, "📂 menu_settings");
    EXPECT_TRUE(state.keyer.window_shown) << "a saved keyer window opens on the first frame";
    // Two frames in a row, because this window differs from the others: its size is sent each
    // time, while its position and minimum are left out.
    for (int i = 0; i < 2; ++i) {
        const auto* gains = find(shown, "gains_window");
        EXPECT_EQ(gains->options.inner_size, (Vec2{320, 540}));
        EXPECT_FALSE(gains->options.position);
        EXPECT_FALSE(gains->options.min_inner_size);
        shown = frame();
    }
}

TEST_F(UpdateUi, EachWindowIsShownByItsOwnFlagAlone) {
    frame(); // the keyer's first-frame latch is spent: from now on it follows the keyer's own flag
    for (const auto& window : kWindowRegistry) {
        SCOPED_TRACE(window.name);
        // Some windows are shown by default, so every flag is cleared before the one under test is
        // set.
        for (const auto& other : kWindowRegistry)
            state.settings.shown[other.window] = false;
        state.keyer.window_shown = false;
        state.settings.shown[window.window] = true;
        if (window.window == Window::Keyer) state.keyer.window_shown = true;
        EXPECT_THAT(ids(frame()), ElementsAre(window.name));
    }
}

TEST_F(UpdateUi, KeyerFollowsItsOwnVisibilityAfterTheFirstFrame) {
    frame();
    state.settings.shown[Window::Keyer] = true; // a saved flag alone no longer opens it
    EXPECT_FALSE(find(frame(), "keyer_window"));
    // The saved flag is overwritten from the keyer's own one each frame, so the true set above has
    // become false.
    EXPECT_FALSE(state.settings.shown[Window::Keyer]);
    state.keyer.window_shown = true;
    EXPECT_TRUE(find(frame(), "keyer_window"));
    EXPECT_TRUE(state.settings.shown[Window::Keyer]);
}

TEST_F(UpdateUi, CloseButtonHidesTheWindowFromTheNextFrame) {
    state.settings.shown[Window::CsvBackup] = true;
    frame();
    // The shell clears this after the frame, so it acts as a single click on the close button.
    shell.input("csv_window").close_requested = true;
    EXPECT_TRUE(find(frame(), "csv_window")) << "the closing frame still draws it";
    EXPECT_FALSE(state.settings.shown[Window::CsvBackup]);
    EXPECT_FALSE(state.ui.alive[Window::CsvBackup]);
    EXPECT_FALSE(find(frame(), "csv_window"));
}

TEST_F(UpdateUi, HiddenMenuForgetsItsOpeningFrames) {
    state.settings.shown[Window::Menu] = true;
    // The count goes up by one for each frame in which the menu is shown, and hiding the menu sets
    // it back to 0 so that the next opening starts afresh.
    for (int i = 0; i < 12; ++i)
        frame();
    EXPECT_EQ(shared.menu_open_frames(), 12u);
    state.settings.shown[Window::Menu] = false;
    frame();
    EXPECT_EQ(shared.menu_open_frames(), 0u);
    EXPECT_FALSE(state.ui.alive[Window::Menu]);
}

TEST_F(UpdateUi, RestoreAfterMinimiseSendsTheSavedGeometryBack) {
    frame();
    // Drops the commands of the opening frame; only those caused by the restore should be left at
    // the end.
    shell.take_commands();
    shell.input("vfo_window").minimized = true;
    frame();
    // The folder is new for this test, so the file can only come from these frames.
    EXPECT_TRUE(fs::exists("memories.db")) << "a fresh minimise saves the settings";
    shell.input("vfo_window").minimized = false;
    frame();
    const auto& g = state.settings.window_geometry[window_index(Window::Vfo)];
    // Position first, then size, both taken from the stored geometry and not from the window's
    // current input.
    EXPECT_THAT(commands_to("vfo_window"), ElementsAre(fmt::format("position {} {}", g.x, g.y),
                                                       fmt::format("size {} {}", g.width, g.height)));
}

// A 1280 x 720 screen, the main bar framed at its top: the scope window opens moved up into the screen and
// the configuration window at the height left; the gains window, placed by the window manager over the bar,
// is moved below it once its frame is known.
TEST_F(UpdateUi, WindowsOpenInsideTheScreenBelowTheMainBar) {
    const shell::Rect screen = shell::Rect::from_pos_size({0, 0}, {1280, 720});
    shell.display_list = {{screen, screen}};
    // The outer and inner rectangles tell how much a frame adds: 902 - 900 = 2 in width and 68 -
    // 45 = 23 in height. Windows that are not open yet are fitted with these figures.
    shell.input("root").outer_rect = shell::Rect::from_pos_size({0, 0}, {902, 68});
    shell.input("root").inner_rect = shell::Rect::from_pos_size({1, 22}, {900, 45});
    for (Window w : {Window::Scope, Window::Config, Window::Gains})
        state.settings.shown[w] = true;
    state.settings.window_geometry[window_index(Window::Scope)] = {200, 550, 604, 390};
    state.settings.window_geometry[window_index(Window::Config)] = {300, 200, 533, 742};
    const auto shown = frame();
    const auto scope = find(shown, "scope_window");
    ASSERT_TRUE(scope);
    // With its frame the window is 390 + 23 = 413 high, so the lowest top edge that fits is 720 -
    // 413 = 307. The saved x is kept.
    EXPECT_EQ(scope->options.position, (Vec2{200, 307}));
    const auto config = find(shown, "config_window");
    ASSERT_TRUE(config);
    // Framed, 742 + 23 = 765 does not fit in the 720 - 68 = 652 below the bar. The window starts
    // at 68 and keeps 652 - 23 = 629 inside. The minimum has to shrink with it, or it would force
    // the window back to 742.
    EXPECT_EQ(config->options.position, (Vec2{300, 68}));
    EXPECT_EQ(config->options.inner_size, (Vec2{533, 629}));
    EXPECT_EQ(config->options.min_inner_size, (Vec2{533, 629}));

    shell.take_commands();
    // Its top lies at 0, inside the bar's 68 pixels, and it spans 480 to 802, so the two overlap.
    // Below the bar it ends at 68 + 563 = 631, still on the screen.
    shell.input("gains_window").outer_rect = shell::Rect::from_pos_size({480, 0}, {322, 563});
    shell.input("gains_window").inner_rect = shell::Rect::from_pos_size({481, 22}, {320, 540});
    frame();
    EXPECT_THAT(commands_to("gains_window"), ElementsAre("position 480 68", "size 320 540"));
    frame();
    EXPECT_TRUE(commands_to("gains_window").empty()) << "once inside, the window is left where it is";
}

// Two 1920 x 1080 displays side by side, the main bar on the left one: a window saved on the right-hand
// display reopens there as saved, one saved half off it is brought inside it, and one saved off both opens
// on the nearest, the bar's. A window the operator then drags to the other display stays there.
TEST_F(UpdateUi, WindowsKeepTheDisplayTheyWereSavedOn) {
    const shell::Rect left = shell::Rect::from_pos_size({0, 0}, {1920, 1080});
    const shell::Rect right = shell::Rect::from_pos_size({1920, 0}, {1920, 1080});
    shell.display_list = {{left, left}, {right, right}};
    shell.input("root").outer_rect = shell::Rect::from_pos_size({0, 0}, {902, 68});
    shell.input("root").inner_rect = shell::Rect::from_pos_size({1, 22}, {900, 45});
    for (Window w : {Window::Scope, Window::Clock, Window::Keyer})
        state.settings.shown[w] = true;
    state.settings.window_geometry[window_index(Window::Scope)] = {2400, 10, 604, 390};
    state.settings.window_geometry[window_index(Window::Clock)] = {3700, 950, 267, 140};
    state.settings.window_geometry[window_index(Window::Keyer)] = {-3000, 300, 717, 412};
    const auto shown = frame();
    const auto scope = find(shown, "scope_window");
    const auto clock = find(shown, "clock_window");
    const auto keyer = find(shown, "keyer_window");
    ASSERT_TRUE(scope && clock && keyer);
    EXPECT_EQ(scope->options.position, (Vec2{2400, 10})) << "no strip of the bar on the right-hand display";
    // The frame makes the clock 269 by 163, so the last place that fits on the right-hand display
    // is 3840 - 269 = 3571 and 1080 - 163 = 917.
    EXPECT_EQ(clock->options.position, (Vec2{3571, 917}));
    // Saved far to the left of both displays, it is pulled to the near edge of the left one, and
    // its y of 300 already clears the bar.
    EXPECT_EQ(keyer->options.position, (Vec2{0, 300}));

    // The window manager frames the scope window where it opened; the operator then drags it to the left.
    shell.input("scope_window").outer_rect = shell::Rect::from_pos_size({2400, 10}, {606, 413});
    shell.input("scope_window").inner_rect = shell::Rect::from_pos_size({2401, 32}, {604, 390});
    frame();
    shell.take_commands();
    // This spot overlaps the bar, which would have been corrected at opening. After a first framed
    // frame the window is no longer moved.
    shell.input("scope_window").outer_rect = shell::Rect::from_pos_size({600, 0}, {606, 413});
    shell.input("scope_window").inner_rect = shell::Rect::from_pos_size({601, 22}, {604, 390});
    frame();
    EXPECT_TRUE(commands_to("scope_window").empty()) << "a window dragged by hand is left where it is";
}

TEST_F(UpdateUi, FocusComingToTheMainBarRaisesTheShownWindowsThenTheBar) {
    state.settings.shown[Window::Gains] = true;
    shell.input("vfo_window").focused = true;
    frame();
    EXPECT_EQ(state.ui.focused_window, "vfo_window");
    // Clears the log so that only the change of focus to the bar is seen.
    shell.take_commands();

    shell.input("vfo_window").focused = false;
    shell.input("root").focused = true;
    frame();
    std::vector<std::string> focus;
    for (const auto& line : shell.take_commands())
        if (line.ends_with(" focus")) focus.push_back(line);
    // The bar comes last so that it ends up with the focus after the others were raised. The gains
    // window is shown too but gets no focus command.
    EXPECT_THAT(focus,
                ElementsAre("vfo_window focus", "mid_window focus", "right_window focus", "root focus"));
    // The bar still has the focus, but it did not just receive it. Raising on every frame would
    // keep taking the focus from window to window.
    frame();
    for (const auto& line : shell.take_commands())
        EXPECT_FALSE(line.ends_with(" focus")) << line;
}

TEST_F(UpdateUi, WindowLinesGoToStandardOutput) {
    frame();
    shell.input("vfo_window").minimized = true;
    ::testing::internal::CaptureStdout();
    // Capture covers this one frame, as reading the captured text ends it; each later frame starts
    // a capture of its own.
    frame();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Viewport VFO minimisé : sauvegarde de précaution.\n");

    shell.input("vfo_window").minimized = false;
    ::testing::internal::CaptureStdout();
    frame();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Viewport VFO maximisé/restauré : restitution des coordonnées de sécurité.\n");

    // The width has a fraction to show that sizes are printed with one decimal.
    shell.input("mid_window").inner_rect = shell::Rect::from_pos_size({400, 125}, {300.3f, 600});
    state.link.last_local_change =
        clock.now() - std::chrono::seconds(2); // the last change is a quiet second old
    ::testing::internal::CaptureStdout();
    frame();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Resize Métrologie -> L: 300.3, H: 600.0\n");
}

class SpaceKey : public UpdateUi {
  protected:
    void SetUp() override {
        UpdateUi::SetUp();
        // The Space key works the transmitter only with a synced link and, for a press, with the
        // pointer over the bar; both are set here and single tests take them away.
        state.link.synced = true;
        shell.input("root").hovered = true;
    }
    // Delivers all the given actions within one frame, in order. They do not reach the next frame,
    // as the shell clears them.
    void keys(std::vector<KeyAction> actions) {
        for (KeyAction a : actions)
            shell.input("root").key_events.push_back({Key::Space, a});
        frame();
    }
};

TEST_F(SpaceKey, LatchingToggleCountsFreshPressesOnly) {
    // With tx_lock set, a press flips the transmitter and a release does nothing, so it takes a
    // second press to switch off.
    state.radio.tx_lock = true;
    keys({KeyAction::Press, KeyAction::Repeat, KeyAction::Repeat});
    EXPECT_TRUE(state.radio.ptt);
    keys({KeyAction::Repeat, KeyAction::Repeat});
    EXPECT_TRUE(state.radio.ptt) << "a held key's auto-repeat must not toggle the transmitter";
    keys({KeyAction::Release});
    EXPECT_TRUE(state.radio.ptt);
    keys({KeyAction::Press});
    EXPECT_FALSE(state.radio.ptt);
}

TEST_F(SpaceKey, MomentaryReleaseUnkeysEvenAfterThePointerLeft) {
    keys({KeyAction::Press});
    EXPECT_TRUE(state.radio.ptt);
    EXPECT_GT(shell.repaints().now, 0);
    // Hovering is needed to key but not to unkey; otherwise moving the pointer away with the key
    // held would leave the transmitter on.
    shell.input("root").hovered = false;
    keys({KeyAction::Release});
    EXPECT_FALSE(state.radio.ptt);
}

TEST_F(SpaceKey, NothingWhileUnsyncedOrTyping) {
    state.link.synced = false;
    keys({KeyAction::Press});
    EXPECT_FALSE(state.radio.ptt);
    state.link.synced = true;
    shell.input("root").text_input_active = true;
    // The link is synced and the bar hovered by now, so the active text field alone blocks the
    // key.
    keys({KeyAction::Press});
    EXPECT_FALSE(state.radio.ptt);
}

TEST_F(UpdateUi, ClosingTheMainBarSnapshotsDialogsSavesAndEnds) {
    (void)init_database(); // the settings table to save into
    state.settings.shown[Window::CsvBackup] = true;
    frame();
    auto& csv = shell.input("csv_window");
    csv.outer_rect = shell::Rect::from_pos_size({50, 60}, {430, 400});
    csv.inner_rect = shell::Rect::from_pos_size({51, 82}, {300, 350});
    // Establishes that the table starts empty, so whatever is found in it later was written by the
    // close.
    ASSERT_TRUE(load_settings().empty());
    // The link is stopped after the save: disconnecting waits its grace period, and by then the settings
    // must already be in the table.
    std::optional<bool> saved_when_disconnecting;
    // Replaces the fixture's empty wait to look into the table at the moment of disconnecting. The
    // optional tells three outcomes apart: no wait at all, a wait before the save, and a wait
    // after it.
    state.services.sleep = [&](Duration) { saved_when_disconnecting = !load_settings().empty(); };
    shell.input("root").close_requested = true;
    frame(std::chrono::milliseconds(1)); // too soon for tracking: only the close snapshot can store it
    // The position is that of the outer rectangle and the size that of the inner one. The width of
    // 300 is stored as 380, while the height of 350 passes unchanged.
    EXPECT_EQ(state.settings.window_geometry[window_index(Window::CsvBackup)],
              (WindowGeometry{50, 60, 380, 350}));
    EXPECT_EQ(saved_when_disconnecting, true);
    EXPECT_TRUE(shell.quit_requested());
    EXPECT_FALSE(load_settings().empty());
}

TEST_F(UpdateUi, MainBarShrinksAfterTenIdleSecondsAndCarriesItsTitle) {
    // The state moves into the App, so the checks from here on go through the app or the shell and
    // not the fixture's state.
    App app(std::move(state), shell.repaint_handle());
    auto run = [&](Duration after) {
        clock.advance(after);
        shell.frame([&] { app.update_frame(shell); });
        return commands_to("root");
    };
    auto root = run(std::chrono::seconds(5));
    EXPECT_THAT(root, ElementsAre("title window_title - v18.1.2"));
    // A delayed repaint is asked for, since without input nothing else would bring the frame in
    // which the bar shrinks.
    EXPECT_FALSE(shell.repaints().delays.empty());
    // 5 + 6 = 11 seconds without pointer activity pass the limit of ten. The width drops from 900
    // to 75 and the height stays at 45.
    EXPECT_THAT(run(std::chrono::seconds(6)), ElementsAre("size 75 45", "title window_title - v18.1.2"));
    shell.input("root").pointer_moved = true;
    EXPECT_THAT(run(std::chrono::milliseconds(20)),
                ElementsAre("size 900 45", "title window_title - v18.1.2"));
    // The pointer flag is still set from the step above, so the bar stays at full size and no size
    // command joins the restore.
    shell.input("root").minimized = true;
    EXPECT_THAT(run(std::chrono::milliseconds(20)),
                ElementsAre("restore", "focus", "title window_title - v18.1.2"));
}

TEST_F(UpdateUi, PointerRestingOverTheBarOrAButtonHeldKeepsItFullSize) {
    App app(std::move(state), shell.repaint_handle());
    // Each step of 11 seconds exceeds the limit on its own, so the bar stays wide only if the
    // input of that very frame counts as activity.
    auto idle_for = [&](Duration after) {
        clock.advance(after);
        shell.frame([&] { app.update_frame(shell); });
        return commands_to("root");
    };
    auto& root = shell.input("root");
    root.hovered = true; // resting, not moving
    EXPECT_THAT(idle_for(std::chrono::seconds(11)), ElementsAre("title window_title - v18.1.2"));
    root.hovered = false;
    root.pointer_button_down = true;
    EXPECT_THAT(idle_for(std::chrono::seconds(11)), ElementsAre("title window_title - v18.1.2"));
    EXPECT_FALSE(app.main_bar().compact);
    root.pointer_button_down = false;
    root.key_events.push_back({Key::Space, KeyAction::Press}); // keys are no pointer activity
    EXPECT_THAT(idle_for(std::chrono::seconds(11)),
                ElementsAre("size 75 45", "title window_title - v18.1.2"));
}

TEST_F(UpdateUi, TheLimiterHoldsBackAQuickFrameButNotOneThatAnswersAClickOrKey) {
    frame();
    // The plain frame in each round sets the pacer's entry. The next comes 2 ms later: with
    // nothing waiting it sleeps the other 14 ms, and with a press waiting it runs at once.
    for (const bool press : {false, true}) {
        SCOPED_TRACE(press ? "a press waits" : "nothing waits");
        shell.press = press;
        frame(); // a frame at the limiter's pace
        const Instant before = clock.now();
        frame(std::chrono::milliseconds(2)); // the second half of a click, say
        const Duration taken = clock.now() - before;
        EXPECT_EQ(taken,
                  press ? Duration(std::chrono::milliseconds(2)) : Duration(std::chrono::milliseconds(16)));
    }
}

TEST_F(UpdateUi, CreatorHandsTheKnobThreadItsChannelsAndRunsOnWhenItNeverStarted) {
    std::optional<Sender<Rc28Event>> knob_events;
    std::optional<Receiver<Rc28Leds>> knob_lamps;
    // The starter function is called within create_app, so both channel ends are in hand when it
    // returns. They are kept in optionals outside, because dropping them would look like a thread
    // that never started.
    auto app =
        create_app(default_language_config(), shell,
                   [&](Sender<Rc28Event> events, Receiver<Rc28Leds> lamps, std::shared_ptr<RepaintHandle>) {
                       knob_events = std::move(events);
                       knob_lamps = std::move(lamps);
                   });
    ASSERT_TRUE(knob_events && knob_lamps);
    // Succeeds only while the app holds the receiving end. The event waits in the channel until
    // the next frame takes it out.
    ASSERT_TRUE(knob_events->send(rc28_connected_event(true)));
    shell.frame([&] { app->update_frame(shell); });
    EXPECT_TRUE(app->state().link.knob_connected);
    // The same frame answers on the lamp channel, with just the fourth value set.
    EXPECT_EQ(knob_lamps->try_recv().value, (Rc28Leds{false, false, false, true}));

    // A thread that could not be started dropped its ends: the knob stays detached, the frames go on.
    auto alone = create_app(default_language_config(), shell, [](auto, auto, auto) {});
    shell.frame([&] { alone->update_frame(shell); });
    EXPECT_FALSE(alone->state().link.knob_connected);
}

} // namespace
} // namespace tavirex
