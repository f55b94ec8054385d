#pragma once
// One poll() over several descriptors, for a thread that serves a few ports and sockets at once and sleeps
// until one of them has something for it.

#include "platform/clock.h"

#include <span>

namespace tavirex {

struct WaitedDescriptor {
    int descriptor = -1;   // skipped when negative
    bool writable = false; // also wake when it takes bytes again
};

// Returns when a descriptor is readable, hung up or in error (or writable, when asked), or after `timeout`
// (rounded up to the millisecond, so an "at least" interval is kept). A signal cuts the wait short.
void wait_for_descriptors(std::span<const WaitedDescriptor> descriptors, Duration timeout);

} // namespace tavirex
