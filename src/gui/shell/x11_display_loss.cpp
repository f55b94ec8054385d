// Kept apart: the X11 headers define macros (Status, Bool, None) that clash with ordinary names.
#include "gui/shell/x11_display_loss.h"

#include "platform/ending_notice.h"
#include "platform/thread.h"

#include <X11/Xlib.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace tavirex::shell {
namespace {

std::function<void()>& loss_handler() {
    static std::function<void()> handler;
    return handler;
}

std::atomic<bool> standing_down{false};

int on_io_error(Display*) {
    if (standing_down.load()) {
        announce_ending();
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(0);
    }
    // A second loss met inside the handler (it touched the display after all) ends at once.
    static std::atomic<bool> handling{false};
    announce_ending(); // the links release the key at once, while the handler saves
    if (!handling.exchange(true) && loss_handler()) loss_handler()();
    std::fwrite(kDisplayLostLine.data(), 1, kDisplayLostLine.size(), stderr);
    std::fflush(stdout);
    std::fflush(stderr);
    // Not exit(): the other threads still run, and the toolkit's exit handlers would talk to the lost
    // display.
    ::_exit(1);
}

} // namespace

void watch_for_display_hangup(int fd) {
    (void)start_detached_thread("display-watch", [fd] {
        pollfd connection{fd, POLLRDHUP, 0};
        while (::poll(&connection, 1, -1) < 0 && errno == EINTR) {
        }
        if ((connection.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) announce_ending();
    });
}

void stand_down_on_display_loss() {
    standing_down.store(true);
}

void on_display_loss(std::function<void()> handler) {
    loss_handler() = std::move(handler);
    XSetIOErrorHandler(on_io_error);
}

} // namespace tavirex::shell
