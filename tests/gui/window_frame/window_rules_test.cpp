/*
 * Checks decisions taken around the window frames: which options a window is built with, whether
 * the keyer window is wanted, and which windows are raised when the focus reaches the main bar.
 * The focus rule compares each call with the one before, so its tests depend on the order of
 * calls.
 */
#include "gui/window_frame/window_rules.h"

#include <gtest/gtest.h>
#include <set>

namespace tavirex {
namespace {

using shell::Vec2;

// Once the window is alive only the minimum is carried, so the saved place is not sent again over
// a later move. The saved width of 650 is passed on although the minimum is 749; it is not lifted
// here.
TEST(WindowOptions, SavedGeometryIsCarriedOnlyOnAnOpeningFrame) {
    const WindowGeometry saved{300, 200, 650, 500};
    const auto& mem = window_row(Window::MemoryManager);
    EXPECT_EQ(build_window_options(mem, "Mem", false, saved),
              (WindowBuildOptions{"Mem", Vec2{300, 200}, Vec2{650, 500}, Vec2{749, 486}}));
    EXPECT_EQ(build_window_options(mem, "Mem", true, saved),
              (WindowBuildOptions{"Mem", std::nullopt, std::nullopt, Vec2{749, 486}}));
}

TEST(WindowOptions, GainsWindowAlwaysCarriesItsFixedSizeAlone) {
    const auto& gains = window_row(Window::Gains);
    for (bool alive : {false, true})
        EXPECT_EQ(build_window_options(gains, "Gains", alive, WindowGeometry{1, 2, 3, 4}),
                  (WindowBuildOptions{"Gains", std::nullopt, Vec2{320, 540}, std::nullopt}));
}

// On the first frame the saved flag decides and is copied to the shown state. Later the shown
// state decides and the flag follows it, so show = true with a hidden keyer ends as false.
TEST(KeyerVisibility, SavedFlagOpensTheWindowOnlyOnTheFirstFrame) {
    struct Case {
        const char* what;
        bool first_frame, show_flag, window_shown;
        bool wanted, show_after, shown_after;
    };
    const Case cases[] = {
        {"first frame, saved as shown", true, true, false, true, true, true},
        {"first frame, saved as hidden", true, false, false, false, false, false},
        {"later frame, keyer hidden", false, true, false, false, false, false},
        {"later frame, keyer shown", false, false, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool show = c.show_flag;
        bool shown = c.window_shown;
        EXPECT_EQ(keyer_window_wanted(c.first_frame, show, shown), c.wanted);
        EXPECT_EQ(show, c.show_after);
        EXPECT_EQ(shown, c.shown_after);
    }
}

class FocusRule : public ::testing::Test {
  protected:
    // Gains is in the set so that its absence from the results proves it is skipped, not merely
    // hidden.
    std::set<Window> shown{Window::Vfo,   Window::Reception, Window::Bands,
                           Window::Gains, Window::CsvBackup, Window::Keyer};
    // Updated by each run() and empty while no window of the program has the focus.
    std::optional<std::string> previous;

    std::vector<std::string_view> run(std::optional<std::string> focused) {
        return focus_rule(focused, previous, [&](Window w) { return shown.count(w) > 0; });
    }
};

TEST_F(FocusRule, FocusComingToTheMainBarRaisesShownWindowsButGainsThenTheBar) {
    run("vfo_window");
    EXPECT_EQ(run("root"), (std::vector<std::string_view>{"vfo_window", "mid_window", "right_window",
                                                          "keyer_window", "csv_window", "root"}));
    EXPECT_EQ(previous, "root");
    EXPECT_TRUE(run("root").empty()) << "the bar kept the focus: nothing more";
}

TEST_F(FocusRule, EveryShownWindowIsRaisedInTheFixedOrder) {
    shown.clear();
    for (const auto& w : kWindowRegistry)
        shown.insert(w.window);
    EXPECT_EQ(run("root"), (std::vector<std::string_view>{
                               "vfo_window", "mid_window", "right_window", "scope_window", "clock_window",
                               "menu_window", "keyer_window", "mem_manager_window", "config_window",
                               "wiki_window", "csv_window", "root"}));
}

TEST_F(FocusRule, FocusLeavingTheProgramResetsTheComparison) {
    run("root");
    EXPECT_TRUE(run(std::nullopt).empty());
    EXPECT_FALSE(previous);
    // Five shown windows and the bar: after the reset, the bar's focus counts as newly gained.
    EXPECT_EQ(run("root").size(), 6u);
}

TEST_F(FocusRule, FocusMovingBetweenFloatingWindowsRaisesNothing) {
    run("root");
    // The scope window is not in the shown set, yet its focus is still remembered for the next
    // comparison.
    EXPECT_TRUE(run("scope_window").empty());
    EXPECT_EQ(previous, "scope_window");
}

} // namespace
} // namespace tavirex
