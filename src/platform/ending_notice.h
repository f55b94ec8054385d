#pragma once
// The process is about to end (an ending signal was caught), or is back from a stop: the links release
// the transmitter at once, on their own threads, without waiting for the window thread's close, which comes
// after its current frame. The links do not read these flags themselves: their owner reads them and hands
// them in (ProcessNotices), so tests hand in their own.

#include <cstdint>

namespace tavirex {

// Makes the notice's descriptor; call before any signal handler may announce.
void prepare_ending_notice();
// Async-signal-safe: one lock-free store and one write.
void announce_ending();
bool ending_announced();
// Readable once the ending is announced (it stays readable); -1 when none could be made.
int ending_descriptor();

// Async-signal-safe: the process is back from a stop (SIGCONT); counted, so each link hears of every stop
// once it runs.
void announce_stop();
std::uint64_t stops_announced();

// What a link hears of the process's fate at a pass.
struct ProcessNotices {
    bool ending = false;
    std::uint64_t stops = 0;
};
ProcessNotices current_process_notices();

// Async-signal-safe work that releases the transmitter at once (the armed guard told to write its release),
// for a stop that gives the links no time to run. Registered by whoever arms a guard; one at a time.
using UrgentRelease = void (*)();
void set_urgent_release(UrgentRelease release);
void release_urgently();

} // namespace tavirex
