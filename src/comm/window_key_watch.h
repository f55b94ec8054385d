#pragma once
// A key the window thread put down (its transmit button, the Space key, the keyer) is only as alive as the
// window thread: the window thread beats on every frame (and keeps frames coming while it keys), and the link
// releases such a key once it has seen no beat for 2 s. The beat is a count, so the link times the silence
// on its own clock.

#include "platform/clock.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavirex {

inline constexpr milliseconds kWindowSilenceLimit{2000};
// While a window key is down the link looks at the beat this often, so the silence is timed to this much.
inline constexpr milliseconds kWindowBeatSampling{20};

inline constexpr std::string_view kWindowSilentReleaseText =
    "⚠️ PTT relâché : la fenêtre ne répond plus depuis 2 s";

// Stamped by the window thread, read by the link thread.
class WindowHeartbeat {
  public:
    void beat() { beats_.fetch_add(1, std::memory_order_relaxed); }
    std::uint64_t beats() const { return beats_.load(std::memory_order_relaxed); }

  private:
    std::atomic<std::uint64_t> beats_{0};
};

// The link's side: who put the key down, and when the window thread was last seen beating.
class WindowKeyWatch {
  public:
    // A SetPtt was written at `now`: `window_key` when it keyed for the window thread.
    void ptt_written(bool window_key, std::uint64_t beats, Instant now);
    // A pass of the link at `now`, the heartbeat showing `beats`: true once the window thread's key has had
    // no beat for the limit. The watch then forgets the key (it is released once).
    bool silent(std::uint64_t beats, Instant now);
    // When the link next looks at the beat (the release comes at a look); none while no window key is down.
    std::optional<Instant> next_look(Instant now) const;

  private:
    bool window_key_ = false;
    std::uint64_t beats_ = 0;
    Instant heard_{};
};

} // namespace tavirex
