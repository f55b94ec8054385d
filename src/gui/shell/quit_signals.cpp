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

void catch_stop_signal();

// Ctrl+Z: the transmitter is released first (the armed guard writes PTT off at once, the links write theirs
// once the program runs again), then the process stops as the default action stops it; once continued, the
// handler is put back for the next one. Async-signal-safe throughout.
void on_stop_signal(int) {
    const int saved = errno;
    release_urgently();
    announce_stop();
    ::signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    ::raise(SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr); // the stop happens here, the program continues after SIGCONT
    catch_stop_signal();
    errno = saved;
}

void catch_stop_signal() {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTSTP, &action, nullptr);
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
    struct sigaction before {};
    if (::sigaction(SIGTSTP, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) catch_stop_signal();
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
