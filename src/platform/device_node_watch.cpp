/*
 * Watches one folder through inotify and tells a waiting thread when a node with the wanted name
 * prefix appears or changes. The object owns the inotify descriptor and hands it over when moved.
 * Queued events are drained into a pending flag, which stays set until a discard or a successful
 * wait clears it. A wait alternates between draining and sleeping in poll() until its deadline.
 */
#include "platform/device_node_watch.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <poll.h>
#include <string_view>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace tavirex {

Result<DeviceNodeWatch> DeviceNodeWatch::open(const std::string& folder, std::string prefix) {
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return make_error(fmt::format("surveillance de {} impossible : {}", folder, std::strerror(errno)));
    if (inotify_add_watch(fd, folder.c_str(), IN_CREATE | IN_ATTRIB | IN_MOVED_TO) < 0) {
        // Saved first, since close() may overwrite errno before the message is built.
        const int error = errno;
        ::close(fd);
        return make_error(fmt::format("surveillance de {} impossible : {}", folder, std::strerror(error)));
    }
    return DeviceNodeWatch(fd, std::move(prefix));
}

DeviceNodeWatch::DeviceNodeWatch(DeviceNodeWatch&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), prefix_(std::move(other.prefix_)), pending_(other.pending_) {}

DeviceNodeWatch& DeviceNodeWatch::operator=(DeviceNodeWatch&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        prefix_ = std::move(other.prefix_);
        pending_ = other.pending_;
    }
    return *this;
}

DeviceNodeWatch::~DeviceNodeWatch() {
    if (fd_ >= 0) ::close(fd_);
}

void DeviceNodeWatch::discard_changes() {
    (void)take_changes();
    pending_ = false;
}

bool DeviceNodeWatch::take_changes() {
    // Aligned for inotify_event because the events are read in place through a cast pointer.
    alignas(inotify_event) std::array<char, 4096> buffer;
    for (;;) {
        const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
        if (got <= 0) return pending_; // nothing more queued (EAGAIN) or the watch failed
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            // The overflow event names no node: something may have been missed, so count it as a change.
            if (event->mask & IN_Q_OVERFLOW) pending_ = true;
            if (event->len > 0 && std::string_view(event->name).starts_with(prefix_)) pending_ = true;
            // Events vary in length: a 16-byte header is followed by `len` bytes of name, padding
            // included, so a `len` of 16 moves on by 32.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

bool DeviceNodeWatch::wait(milliseconds limit) {
    const Instant deadline = SteadyClock::now() + limit;
    for (;;) {
        if (take_changes()) {
            pending_ = false;
            return true;
        }
        // Worked out afresh on each pass, so unrelated nodes or signals that end poll() early do
        // not extend the total wait.
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - SteadyClock::now());
        if (left.count() <= 0) return false;
        pollfd watched{fd_, POLLIN, 0};
        if (::poll(&watched, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
            std::this_thread::sleep_for(left); // never a busy loop, whatever poll says
            return false;
        }
    }
}

} // namespace tavirex
