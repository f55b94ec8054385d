// ptt-guard-tavirex: started by tavirex's link each time it opens the radio's port, with that port as
// descriptor 4 and its end of a local socket as descriptor 3. It sleeps in a read. When tavirex's end closes
// (tavirex crashed, aborted or was killed) while tavirex had said the radio is keyed, it writes the release
// tavirex gave it (PTT off, and DATA off where the keyer set DATA) and ends. While armed it also expects a
// word from tavirex every 2 s: a tavirex stopped or hung gets its release written, and the guard stays. Told
// to let go, it ends at once. Its name does not begin with tavirex's, so a kill by that name spares it.

#include "comm/ptt_guard_rules.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <span>
#include <string_view>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using tavirex::kGuardPortFd;
using tavirex::kGuardSocketFd;
using Clock = std::chrono::steady_clock;

// The terminal's and the session's signals reach tavirex, which ends cleanly and lets go of this guard; only
// then does the guard end, so it never dies before tavirex. A Ctrl+Z stops tavirex, never its guard.
void ignore_ending_signals() {
    for (const int signal :
         {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGTSTP, SIGTTIN, SIGTTOU})
        std::signal(signal, SIG_IGN);
}

void say(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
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

// Writes the release while tavirex lives (stopped or silent): the guard stays, disarmed.
void release_and_stay(tavirex::PttGuardRules& rules, std::string_view why) {
    write_release(rules.release());
    rules.forget_release();
    say(why);
}

// How long the read may sleep: for ever while disarmed, until the beat is due while armed.
int wait_ms(const tavirex::PttGuardRules& rules, Clock::time_point heard) {
    if (!rules.armed()) return -1;
    const auto left = heard + tavirex::kGuardBeatLimit - Clock::now();
    return static_cast<int>(
        std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
}

} // namespace

int main() {
    ignore_ending_signals();
    ::close_range(kGuardPortFd + 1, ~0U, 0); // nothing of tavirex's is held beyond the two descriptors
    tavirex::PttGuardRules rules;
    std::array<std::uint8_t, 256> chunk{};
    Clock::time_point heard = Clock::now();
    for (;;) {
        pollfd socket{kGuardSocketFd, POLLIN, 0};
        const int ready = ::poll(&socket, 1, wait_ms(rules, heard));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            release_and_stay(rules, tavirex::kGuardSilentLine);
            continue;
        }
        const ssize_t got = ::read(kGuardSocketFd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        heard = Clock::now();
        const bool faulty = rules.fault().has_value();
        rules.take(std::span<const std::uint8_t>(chunk.data(), static_cast<std::size_t>(got)));
        if (!faulty && rules.fault()) say(*rules.fault());
        if (rules.let_go()) return 0;
        if (rules.release_now()) break;
        if (rules.take_stop() && rules.armed()) release_and_stay(rules, tavirex::kGuardStoppedLine);
    }
    if (!rules.release().empty()) {
        write_release(rules.release());
        say(tavirex::kGuardReleasedLine);
    }
    // tavirex is gone without closing the port: the exclusive hold it took would keep the next start out.
    (void)::ioctl(kGuardPortFd, TIOCNXCL);
    return 0;
}
