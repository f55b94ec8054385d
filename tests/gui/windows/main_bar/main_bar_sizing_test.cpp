/*
 * Feeds size_main_bar() a made-up clock and checks when the bar shrinks, grows, asks for a repaint
 * or is restored. Every call of at() works on the same sizing object, which remembers the last
 * activity and alert, so the calls of one test form a timeline and their order matters.
 */
#include "gui/windows/main_bar/main_bar_sizing.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

class MainBar : public ::testing::Test {
  protected:
    // One hour past the clock's zero, so that a time before t0 can be tested without going
    // negative.
    const Instant t0 = Instant{} + std::chrono::hours(1);
    MainBarSizing sizing{t0, false};

    // An alert of 0 stands for none; other numbers tell one alert from the next.
    MainBarActions at(Duration since_start, bool active, std::optional<bool> minimized = false,
                      std::uint64_t alert = 0) {
        return size_main_bar(sizing, {minimized, active, t0 + since_start, alert});
    }
};

TEST_F(MainBar, IdleBarAsksToBeLookedAtAgainUntilItCompactsOnce) {
    EXPECT_EQ(at(seconds(9) + milliseconds(999), false), (MainBarActions{false, std::nullopt, true}));
    EXPECT_EQ(at(seconds(10), false), (MainBarActions{false, kCompactMainBarSize, false}));
    EXPECT_TRUE(sizing.compact);
    EXPECT_EQ(at(seconds(60), false), MainBarActions{}) << "compact and idle: nothing more, no repaint";
}

TEST_F(MainBar, ActivityRestoresTheFullBarAndRestartsTheCount) {
    at(seconds(10), false);
    EXPECT_EQ(at(seconds(11), true), (MainBarActions{false, kMainBarSize, false}));
    EXPECT_FALSE(sizing.compact);
    EXPECT_EQ(at(seconds(12), true), MainBarActions{}) << "already full size";
    // The last activity was at 12 s, so 21 s is 9 s idle and still waits, while 22 s reaches the
    // 10 s limit.
    EXPECT_TRUE(at(seconds(21), false).repaint_later);
    EXPECT_EQ(at(seconds(22), false).inner_size, kCompactMainBarSize);
}

TEST_F(MainBar, ANewAlertBringsTheFullBarBackOnceAndTheSameOneDoesNotAgain) {
    at(seconds(10), false);
    EXPECT_EQ(at(seconds(11), false, false, 7).inner_size, kMainBarSize) << "the tab cannot show it";
    EXPECT_FALSE(sizing.compact);
    // The alert at 11 s restarted the count, so the bar shrinks again at 21 s although the alert
    // still stands.
    EXPECT_EQ(at(seconds(21), false, false, 7).inner_size, kCompactMainBarSize) << "seen for 10 s";
    EXPECT_EQ(at(seconds(30), false, false, 7), MainBarActions{}) << "the same alert still standing";
    EXPECT_EQ(at(seconds(31), false, false, 0), MainBarActions{}) << "an alert gone needs no eyes";
    EXPECT_EQ(at(seconds(32), false, false, 9).inner_size, kMainBarSize) << "another one";
}

TEST_F(MainBar, ClockBeforeTheLastInputCountsAsNotIdle) {
    // An input time later than now gives a negative idle time, which must not shrink the bar.
    EXPECT_TRUE(at(-seconds(30), false).repaint_later);
    EXPECT_FALSE(sizing.compact);
}

TEST_F(MainBar, MinimisedBarIsRestoredAndFocused) {
    EXPECT_TRUE(at(seconds(1), false, true).restore_and_focus);
    // An unknown minimised state is treated as not minimised, so focus is not taken on a guess.
    EXPECT_FALSE(at(seconds(1), false, std::nullopt).restore_and_focus);
}

TEST(MainBarTitle, TranslationThenVersion) {
    EXPECT_EQ(main_bar_title("window_title", "18.1.2"), "window_title - v18.1.2");
}

} // namespace
} // namespace tavirex
