#pragma once
// The process is about to end (an ending signal was caught): the links release the transmitter at once, on
// their own threads, without waiting for the window thread's close, which comes after its current frame.

namespace tavirex {

// Makes the notice's descriptor; call before any signal handler may announce.
void prepare_ending_notice();
// Async-signal-safe: one lock-free store and one write.
void announce_ending();
bool ending_announced();
// Readable once the ending is announced (it stays readable); -1 when none could be made.
int ending_descriptor();

} // namespace tavirex
