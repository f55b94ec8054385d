/*
 * Turns the caller's descriptor list into pollfd entries and makes a single poll() call on them.
 */
#include "platform/descriptor_wait.h"

#include <algorithm>
#include <poll.h>
#include <vector>

namespace tavirex {

void wait_for_descriptors(std::span<const WaitedDescriptor> descriptors, Duration timeout) {
    std::vector<pollfd> fds;
    fds.reserve(descriptors.size());
    for (const auto& d : descriptors)
        fds.push_back({d.descriptor, static_cast<short>(POLLIN | (d.writable ? POLLOUT : 0)), 0});
    // 2.1 ms becomes 3, and a negative timeout becomes 0, because poll() takes a negative one as
    // endless.
    const auto wait = std::max(std::chrono::ceil<milliseconds>(timeout), milliseconds(0));
    (void)::poll(fds.data(), fds.size(), static_cast<int>(wait.count()));
}

} // namespace tavirex
