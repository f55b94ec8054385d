#include "gui/shell/quit_signals.h"

#include "platform/ending_notice.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <unistd.h>

namespace tavirex::shell {
namespace {

std::atomic<bool> quit_pending{false};
std::atomic<int> wake_fd{-1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

// Async-signal-safe: two lock-free atomics and one write.
void on_quit_signal(int) {
    const int saved = errno;
    announce_ending();
    quit_pending.store(true);
    const int fd = wake_fd.load();
    if (fd >= 0) {
        const std::uint64_t one = 1;
        (void)!::write(fd, &one, sizeof one);
    }
    errno = saved;
}

void catch_stop_signal(int signal);

// Ctrl+Z (SIGTSTP), or a background job's terminal read or write (SIGTTIN, SIGTTOU): the transmitter is
// released first (each armed guard writes PTT off at once), then the process stops as the default action
// stops it; once continued, the handler is put back for the next one. Async-signal-safe throughout.
void on_stop_signal(int signal) {
    const int saved = errno;
    release_urgently();
    ::signal(signal, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, signal);
    ::raise(signal);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr); // the stop happens here, the program continues after SIGCONT
    catch_stop_signal(signal);
    errno = saved;
}

void catch_stop_signal(int signal) {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

// Every stop, SIGSTOP's too (which no handler sees), ends in a SIGCONT: counted, so each link learns the
// guard released the radio while the program stood still. A SIGCONT sent to a running program counts as well:
// the key is then released once, which is the safe side.
void on_continue_signal(int) {
    const int saved = errno;
    announce_stop();
    errno = saved;
}

} // namespace

void catch_quit_signals() {
    prepare_ending_notice();
    struct sigaction action {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF,
                             SIGXCPU, SIGXFSZ, SIGIO, SIGSTKFLT, SIGPWR}) {
        // A signal the program was started with ignored stays ignored (nohup, a shell's background job).
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
    for (const int signal : {SIGTSTP, SIGTTIN, SIGTTOU}) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            catch_stop_signal(signal);
    }
    struct sigaction resumed {};
    resumed.sa_handler = on_continue_signal;
    sigemptyset(&resumed.sa_mask);
    resumed.sa_flags = SA_RESTART;
    ::sigaction(SIGCONT, &resumed, nullptr);
    // A reader of the standard output that goes (`tavirex | head -n 1`) is no reason to end: the writes
    // simply fail from then on.
    ::signal(SIGPIPE, SIG_IGN);
}

void wake_on_quit_signal(int eventfd) {
    wake_fd.store(eventfd);
}

bool take_quit_signal() {
    return quit_pending.exchange(false);
}

} // namespace tavirex::shell
