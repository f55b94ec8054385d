#pragma once
// Monotonic time behind an interface, so timing logic can be driven by a hand-moved clock in tests.

#include <atomic>
#include <chrono>

namespace tavirex {

using SteadyClock = std::chrono::steady_clock;
using Instant = SteadyClock::time_point;
using Duration = SteadyClock::duration;
using std::chrono::milliseconds;

class Clock {
  public:
    virtual ~Clock() = default;
    virtual Instant now() const = 0;
};

// The machine's monotonic clock.
class SystemClock final : public Clock {
  public:
    Instant now() const override { return SteadyClock::now(); }
    // Never destroyed: detached threads (the link threads, the knob thread's repaint requests) may still read
    // it while the process runs its exit handlers.
    static const SystemClock& instance() {
        static const SystemClock* const clock = new SystemClock;
        return *clock;
    }
};

// A clock that only moves when told to; safe to read from several threads.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(Instant start = Instant{} + std::chrono::hours(1))
        : ticks_(start.time_since_epoch().count()) {}
    Instant now() const override { return Instant{Duration{ticks_.load()}}; }
    void advance(Duration d) { ticks_.fetch_add(d.count()); }
    void set(Instant t) { ticks_.store(t.time_since_epoch().count()); }

  private:
    std::atomic<Duration::rep> ticks_;
};

} // namespace tavirex
