// The event loop's sleep on a real X display: it ends on a raise from another thread, on events the display
// sends, on events SDL already holds, and at its time-out; without a watched display a raise is an SDL event.

#include "gui/shell/loop_wake.h"
#include "support/missing_service.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
// Last: Xlib's macros (Status, Bool, None) would clash with the names above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace tavirex::shell {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Far longer than any wait here should take, far shorter than the waits that would mean a fault.
constexpr auto kPrompt = 2s;
constexpr int kLongWaitMs = 20000;

class LoopWakeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            TAVIREX_SKIP_MISSING_SERVICE("no X display: " << SDL_GetError());
        event_ = SDL_RegisterEvents(1);
        window_ = SDL_CreateWindow("loop wake", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        drain();
    }
    void TearDown() override {
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    // Takes in every event the display has sent, once the window manager has had time to answer.
    static void drain() {
        for (int i = 0; i < 2; ++i) {
            SDL_PumpEvents();
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            std::this_thread::sleep_for(50ms);
        }
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    static Clock::duration timed_wait(LoopWake& wake, std::optional<int> timeout_ms) {
        const auto start = Clock::now();
        wake.wait(timeout_ms);
        return Clock::now() - start;
    }
    // The longest of a few waits, each after taking in what the display sent: a loaded window manager may
    // still send an event about the test's window, which ends a wait as it should; a signal left raised
    // would end every one of them.
    static Clock::duration quiet_wait(LoopWake& wake, int timeout_ms) {
        Clock::duration longest{};
        for (int i = 0; i < 5 && longest < std::chrono::milliseconds(timeout_ms); ++i) {
            longest = std::max(longest, timed_wait(wake, timeout_ms));
            SDL_PumpEvents();
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        }
        return longest;
    }

    std::uint32_t event_ = 0;
    SDL_Window* window_ = nullptr;
};

TEST_F(LoopWakeTest, ARaiseFromAnotherThreadEndsTheWaitAndIsTakenBack) {
    LoopWake wake(event_);
    ASSERT_TRUE(wake.watch_display(window_));
    std::thread raiser([&] {
        std::this_thread::sleep_for(50ms);
        wake.raise();
    });
    EXPECT_LT(timed_wait(wake, kLongWaitMs), kPrompt);
    raiser.join();
    // Taken back by the wait: the next one sleeps its time-out.
    drain();
    EXPECT_GE(quiet_wait(wake, 60), 50ms);

    wake.raise(); // before the wait: not lost
    EXPECT_LT(timed_wait(wake, kLongWaitMs), kPrompt);
    EXPECT_FALSE(SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
        << "a watched loop is woken without SDL events";
}

TEST_F(LoopWakeTest, TheDisplaysEventsAndSdlsQueuedEventsEndTheWait) {
    LoopWake wake(event_);
    ASSERT_TRUE(wake.watch_display(window_));
    // Showing the window is a request still in Xlib's buffer: the wait sends it, and the server's answer (the
    // window mapped and exposed) ends the wait.
    SDL_ShowWindow(window_);
    EXPECT_LT(timed_wait(wake, kLongWaitMs), kPrompt);
    SDL_PumpEvents();
    EXPECT_TRUE(SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) << "the display's events reached SDL";
    // Events SDL holds are handled before any sleep.
    EXPECT_LT(timed_wait(wake, kLongWaitMs), kPrompt);
    drain();

    // A request left in Xlib's buffer (SDL flushes its own): the wait sends it before sleeping, and the
    // window moved is the display's answer.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window_, &info));
    XMoveWindow(info.info.x11.display, info.info.x11.window, 40, 30);
    EXPECT_LT(timed_wait(wake, kLongWaitMs), kPrompt);
    drain();
}

TEST_F(LoopWakeTest, WithNothingToDoTheWaitLastsItsTimeOut) {
    LoopWake wake(event_);
    ASSERT_TRUE(wake.watch_display(window_));
    drain();
    const auto waited = quiet_wait(wake, 80);
    EXPECT_GE(waited, 70ms);
    EXPECT_LT(waited, kPrompt);
}

TEST_F(LoopWakeTest, WithoutAWatchedDisplayARaiseIsAnSdlEvent) {
    LoopWake wake(event_);
    EXPECT_FALSE(wake.watch_display(nullptr));
    EXPECT_FALSE(wake.watching());
    wake.raise();
    SDL_Event event;
    ASSERT_EQ(SDL_PeepEvents(&event, 1, SDL_GETEVENT, event_, event_), 1);
    EXPECT_EQ(event.type, event_);
}

} // namespace
} // namespace tavirex::shell
