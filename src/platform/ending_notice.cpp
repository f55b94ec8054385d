/*
 * Keeps process-wide notices of an ending or a stop in atomics that signal handlers can set and
 * threads can read. The ending is also written to an eventfd, so a thread sleeping in poll()
 * wakes. The descriptor must be prepared before the first announcement, otherwise only the flag is
 * set.
 */
#include "platform/ending_notice.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace tavirex {
namespace {

std::atomic<bool> announced{false};
std::atomic<int> descriptor{-1};
std::atomic<std::uint64_t> stops{0};
std::atomic<UrgentRelease> urgent{nullptr};
// An atomic that fell back on a lock could deadlock inside a signal handler, hence the
// compile-time check.
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<std::uint64_t>::is_always_lock_free &&
              std::atomic<UrgentRelease>::is_always_lock_free);

} // namespace

void prepare_ending_notice() {
    if (descriptor.load() >= 0) return;
    const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    int none = -1;
    // If two threads get here together, the exchange admits one descriptor and the loser closes
    // its own.
    if (fd >= 0 && !descriptor.compare_exchange_strong(none, fd)) ::close(fd);
}

void announce_ending() {
    // A handler may interrupt code that is about to read errno, so the value is put back at the
    // end.
    const int saved = errno;
    announced.store(true);
    if (const int fd = descriptor.load(); fd >= 0) {
        const std::uint64_t one = 1;
        (void)!::write(fd, &one, sizeof one);
    }
    errno = saved;
}

bool ending_announced() {
    return announced.load();
}

int ending_descriptor() {
    return descriptor.load();
}

void announce_stop() {
    stops.fetch_add(1);
}

std::uint64_t stops_announced() {
    return stops.load();
}

ProcessNotices current_process_notices() {
    return ProcessNotices{ending_announced(), stops_announced()};
}

void set_urgent_release(UrgentRelease release) {
    urgent.store(release);
}

void release_urgently() {
    const int saved = errno;
    if (const UrgentRelease release = urgent.load()) release();
    errno = saved;
}

} // namespace tavirex
