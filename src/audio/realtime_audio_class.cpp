#include "audio/realtime_audio_class.h"

#include "platform/console.h"

#include <SDL.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tavirex {

namespace {

std::atomic<bool> refusal_reported{false};

const char* policy_name(int policy) {
    switch (policy) {
    case SCHED_FIFO:
        return "SCHED_FIFO";
    case SCHED_RR:
        return "SCHED_RR";
    default:
        return "SCHED_OTHER";
    }
}

// Leaves the class when the thread ends (thread-local destructors run at the thread's exit).
struct RealtimeMembership {
    bool entered = false;
    bool asked = false;

    ~RealtimeMembership() {
        if (!entered) return;
        sched_param normal{};
        if (pthread_setschedparam(pthread_self(), SCHED_OTHER, &normal) == 0)
            StdConsole::instance().out("Linux temps reel: Thread libere et sorti du mode multimedial.\n");
    }
};

thread_local RealtimeMembership membership;

// SCHED_FIFO directly (root, or a user with an RLIMIT_RTPRIO), then rtkit; the error of the direct call.
int ask_realtime_class() {
    sched_param param{};
    param.sched_priority = kAudioRealtimePriority;
    const int direct = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    if (direct == 0) return 0;
    const auto tid = static_cast<Sint64>(syscall(SYS_gettid));
    if (SDL_LinuxSetThreadPriorityAndPolicy(tid, SDL_THREAD_PRIORITY_LOW, SCHED_FIFO) == 0) return 0;
    return direct;
}

} // namespace

void enter_realtime_audio_class_once() {
    if (membership.asked) return;
    membership.asked = true;
    Console& console = StdConsole::instance();
    if (const int error = ask_realtime_class(); error != 0) {
        if (!refusal_reported.exchange(true))
            console.err(
                fmt::format("Linux temps reel: Echec de l'association (SCHED_FIFO, rtkit). Erreur: {} ({})\n",
                            std::strerror(error), error));
        return;
    }
    membership.entered = true;
    int policy = SCHED_OTHER;
    sched_param param{};
    pthread_getschedparam(pthread_self(), &policy, &param);
    console.out(fmt::format("Linux temps reel: Thread associe a la classe \"{} {}\" avec succes.\n",
                            policy_name(policy), param.sched_priority));
}

void reset_realtime_refusal_report() {
    refusal_reported.store(false);
}

} // namespace tavirex
