#include "platform/timer_resolution.h"

namespace tavirex {

// Nothing to raise: sleeps and timed waits are already accurate to well under a millisecond.
TimerResolutionGuard::TimerResolutionGuard(unsigned milliseconds) : milliseconds_(milliseconds) {}

TimerResolutionGuard::~TimerResolutionGuard() = default;

} // namespace tavirex
