#pragma once
// The system timer's resolution for the life of the program. Some systems tick every 15 ms unless asked for
// 1 ms; Linux timers are already fine-grained, so holding the guard changes nothing here. It stays so that
// start-up reads the same everywhere and every way out restores what it raised.

namespace tavirex {

class TimerResolutionGuard {
  public:
    // Asks for a timer resolution of `milliseconds` until the guard ends.
    explicit TimerResolutionGuard(unsigned milliseconds = 1);
    ~TimerResolutionGuard();
    TimerResolutionGuard(const TimerResolutionGuard&) = delete;
    TimerResolutionGuard& operator=(const TimerResolutionGuard&) = delete;

    unsigned milliseconds() const { return milliseconds_; }

  private:
    unsigned milliseconds_;
};

} // namespace tavirex
