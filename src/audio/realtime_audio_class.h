#pragma once
// Puts an audio stream's thread into a real-time scheduling class, so a loaded desktop does not starve the
// sound: SCHED_FIFO at a low priority (below the sound server's own threads), else through the desktop's
// real-time service (rtkit), which is how an ordinary user is granted it. The thread runs on either way.

namespace tavirex {

// Below PulseAudio's default real-time priority of 5, so the server's threads still run first.
inline constexpr int kAudioRealtimePriority = 4;

// Called at the start of every audio callback; acts only on the first call on each thread: asks for the
// class, writes the success line (or, once per process, the refusal on standard error), and arranges for the
// thread to leave the class when it ends. The lines go to the process's own streams: a stream's thread can
// end after whoever started it.
void enter_realtime_audio_class_once();

// Resets the once-per-process refusal report (tests).
void reset_realtime_refusal_report();

} // namespace tavirex
