/*
 * Checks that window commands issued during a frame are held back and carried out later, in order,
 * by a replay. Each window id has its own sink, all sinks feed one queue, and the replay looks up
 * the real window by id through a callback. The recording windows write to one shared log, which
 * makes the order across windows visible.
 */
#include "gui/shell/command_queue.h"
#include "recording_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>

namespace tavirex::shell {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::RecordingWindow;

struct QueueTest : ::testing::Test {
    std::vector<std::string> log;
    // The transparent comparator lets find take a string_view without building a string, and map
    // nodes stay put, so the pointers handed to the replay remain valid.
    std::map<std::string, RecordingWindow, std::less<>> windows;
    CommandQueue queue;
    QueueTest() {
        // Only these three windows exist; commands to other ids meet a null lookup.
        for (const char* id : {"root", "vfo_window", "mid_window"}) {
            auto& w = windows.emplace(id, RecordingWindow(id)).first->second;
            w.shared_log = &log;
        }
    }
    void replay() {
        queue.replay([this](std::string_view id) -> NativeWindowControl* {
            auto it = windows.find(id);
            return it == windows.end() ? nullptr : &it->second;
        });
    }
};

TEST_F(QueueTest, CommandsReachTheirWindowsInOrderBetweenFrames) {
    WindowCommands& vfo = queue.for_window("vfo_window");
    vfo.restore();
    vfo.set_outer_position({45, 0});
    vfo.set_inner_size({460, 548});
    queue.for_window("root").set_inner_size({75, 45});
    EXPECT_THAT(log, IsEmpty()); // nothing happens during the frame
    replay();
    EXPECT_THAT(log, ElementsAre("vfo_window restore", "vfo_window position 45 0", "vfo_window size 460 548",
                                 "root size 75 45"));
    EXPECT_TRUE(queue.empty());
}

TEST_F(QueueTest, CommandsForWindowsThatDoNotExistAreDropped) {
    queue.for_window("scope_window").focus();
    queue.for_window("mid_window").minimize();
    replay();
    EXPECT_THAT(log, ElementsAre("mid_window minimize"));
}

TEST_F(QueueTest, OnlyTheLastFocusTakesTheKeyboardTheOthersRaise) {
    // Clicking the main bar raises every window, then gives the keyboard back to the bar.
    queue.for_window("vfo_window").focus();
    queue.for_window("scope_window").focus(); // not open
    queue.for_window("mid_window").focus();
    queue.for_window("root").focus();
    // The last focus is chosen among the windows that exist, so this one must not turn the root's
    // focus into a raise.
    queue.for_window("csv_window").focus(); // not open either: the root still gets the keyboard
    replay();
    EXPECT_THAT(log, ElementsAre("vfo_window raise", "mid_window raise", "root focus"));
}

TEST_F(QueueTest, OneTitlePerWindowIsKept) {
    for (int i = 0; i < 5; ++i)
        queue.for_window("root").set_title("Tavirex - v" + std::to_string(i));
    queue.for_window("vfo_window").set_title("VFO");
    // Five root titles leave one entry, plus one for vfo_window.
    EXPECT_EQ(queue.size(), 2u);
    replay();
    EXPECT_THAT(log, ElementsAre("root title Tavirex - v4", "vfo_window title VFO"));
}

TEST_F(QueueTest, TheQueueIsBounded) {
    // Ten commands over the limit must not make the queue grow.
    for (std::size_t i = 0; i < CommandQueue::kMaxCommands + 10; ++i)
        queue.for_window("root").restore();
    EXPECT_EQ(queue.size(), CommandQueue::kMaxCommands);
}

TEST_F(QueueTest, SinksStayValidAndDistinctPerWindow) {
    WindowCommands& a = queue.for_window("vfo_window");
    // Many new ids would expose a container that moves its sinks as it grows, leaving callers with
    // dangling references.
    for (int i = 0; i < 50; ++i)
        queue.for_window("w" + std::to_string(i));
    EXPECT_EQ(&a, &queue.for_window("vfo_window"));
    EXPECT_NE(&a, &queue.for_window("mid_window"));
}

} // namespace
} // namespace tavirex::shell
