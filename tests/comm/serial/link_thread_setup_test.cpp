/*
 * Runs the link thread's core binding and priority raise for real on short-lived threads, then
 * checks the console lines each reports, on success or failure.
 */
#include "comm/link_thread_setup.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <thread>

namespace tavirex {
namespace {

TEST(LinkThreadSetup, BindingReportsSuccessOrTheSystemsReason) {
    RecordingConsole console;
    // Whatever affinity the calls leave on their own thread ends with it, and the join completes
    // both lines before they are read.
    std::thread([&] {
        // The core this thread is running on right now, so one it may be bound to.
        bind_link_thread(console, static_cast<unsigned>(sched_getcpu()));
        bind_link_thread(console, 100'000); // no machine has it: the failure line and nothing else
    }).join();
    const auto lines = console.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].stream, ConsoleStream::Out);
    EXPECT_TRUE(lines[0].text.starts_with("Linux Affinity: Thread lie au coeur de processeur "))
        << lines[0].text;
    EXPECT_EQ(lines[1].stream, ConsoleStream::Err);
    EXPECT_TRUE(lines[1].text.starts_with("Linux Affinity: Echec de la liaison au coeur 100000. Erreur: "))
        << lines[1].text;
    EXPECT_TRUE(lines[1].text.ends_with("\n"));
}

TEST(LinkThreadSetup, PriorityWritesOneLineEitherWay) {
    RecordingConsole console;
    std::thread([&] { raise_thread_priority(console); }).join();
    const auto lines = console.lines();
    ASSERT_EQ(lines.size(), 1u);
    // A negative nice value normally needs privilege, so the outcome depends on the account
    // running the test; the stream tells which text to expect.
    if (lines[0].stream == ConsoleStream::Out)
        EXPECT_EQ(lines[0].text, "Linux Priority: Priorite du thread elevee en nice -10.\n");
    else
        EXPECT_TRUE(lines[0].text.starts_with("Linux Priority: Echec de l'elevation nice -10. Erreur: "));
}

} // namespace
} // namespace tavirex
