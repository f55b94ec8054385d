// tavirex-ptt-guard: started by tavirex's link each time it opens the radio's port, with that port as
// descriptor 4 and its end of a local socket as descriptor 3. It sleeps in a read; when tavirex's end closes
// (tavirex crashed, aborted or was killed) while tavirex had said the radio is keyed, it writes the release
// tavirex gave it (PTT off, and DATA off where DATA was on) and ends. Told to let go, it ends at once.

#include "comm/ptt_guard_rules.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <span>
#include <termios.h>
#include <unistd.h>

namespace {

using tavirex::kGuardPortFd;
using tavirex::kGuardSocketFd;

// The terminal's and the session's signals reach tavirex, which ends cleanly and lets go of this guard; only
// then does the guard end, so it never dies before tavirex.
void ignore_ending_signals() {
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM})
        std::signal(signal, SIG_IGN);
}

void write_release(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(kGuardPortFd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno == EAGAIN) {
            pollfd fd{kGuardPortFd, POLLOUT, 0};
            if (::poll(&fd, 1, 1000) > 0) continue;
        }
        return; // the port is gone: nothing more can be done
    }
    (void)::tcdrain(kGuardPortFd);
}

} // namespace

int main() {
    ignore_ending_signals();
    ::close_range(kGuardPortFd + 1, ~0U, 0); // nothing of tavirex's is held beyond the two descriptors
    tavirex::PttGuardRules rules;
    std::array<std::uint8_t, 256> chunk{};
    for (;;) {
        const ssize_t got = ::read(kGuardSocketFd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        const bool faulty = rules.fault().has_value();
        rules.take(std::span<const std::uint8_t>(chunk.data(), static_cast<std::size_t>(got)));
        if (!faulty && rules.fault()) std::fputs(rules.fault()->c_str(), stderr);
        if (rules.let_go()) return 0;
        if (rules.release_now()) break;
    }
    if (rules.release().empty()) return 0;
    write_release(rules.release());
    std::fwrite(tavirex::kGuardReleasedLine.data(), 1, tavirex::kGuardReleasedLine.size(), stderr);
    return 0;
}
