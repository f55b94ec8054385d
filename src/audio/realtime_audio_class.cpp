/*
 * Moves the calling thread into a real-time scheduling class on its first call, and later calls on
 * that thread return at once. The direct request to the kernel goes first, and the D-Bus request
 * to rtkit follows only if that fails. A thread-local record remembers the attempt and its
 * outcome, and its destructor undoes a success at thread exit. One process-wide flag, shared by
 * the threads, limits the refusal message.
 */
#include "audio/realtime_audio_class.h"

#include "platform/console.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dbus/dbus.h>
#include <fmt/format.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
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
    // Set before the outcome is known, so a refused thread does not repeat the blocking request at
    // its next callback.
    bool asked = false;

    ~RealtimeMembership() {
        if (!entered) return;
        sched_param normal{};
        if (pthread_setschedparam(pthread_self(), SCHED_OTHER, &normal) == 0)
            StdConsole::instance().out("Linux temps reel: Thread libere et sorti du mode multimedial.\n");
    }
};

thread_local RealtimeMembership membership;

// rtkit grants the class only to a thread whose process caps its real-time CPU time.
constexpr rlim_t kRealtimeCpuLimitMicroseconds = 200000;
constexpr int kRtkitAnswerLimitMilliseconds = 500;

// The limit belongs to the whole process, and lowering the hard value cannot be undone without
// privilege. A finite hard limit of 200000 or less is therefore left as it is.
void cap_realtime_cpu_time() {
    rlimit limit{};
    if (getrlimit(RLIMIT_RTTIME, &limit) != 0) return;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max <= kRealtimeCpuLimitMicroseconds) return;
    limit.rlim_cur = limit.rlim_max = kRealtimeCpuLimitMicroseconds;
    setrlimit(RLIMIT_RTTIME, &limit);
}

// The desktop's real-time service on the system bus; true when it granted the class to this thread.
bool ask_rtkit() {
    DBusError error;
    dbus_error_init(&error);
    // A private connection can be closed here without disturbing a shared one; libdbus requires
    // that close before the last unref.
    DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SYSTEM, &error);
    dbus_error_free(&error);
    if (!bus) return false;
    // libdbus would otherwise end the process when a bus connection obtained this way drops.
    dbus_connection_set_exit_on_disconnect(bus, false);
    bool granted = false;
    if (DBusMessage* call =
            dbus_message_new_method_call("org.freedesktop.RealtimeKit1", "/org/freedesktop/RealtimeKit1",
                                         "org.freedesktop.RealtimeKit1", "MakeThreadRealtime")) {
        // rtkit expects the kernel's thread id, which pthread_self does not give.
        dbus_uint64_t thread = static_cast<dbus_uint64_t>(syscall(SYS_gettid));
        dbus_uint32_t priority = kAudioRealtimePriority;
        dbus_message_append_args(call, DBUS_TYPE_UINT64, &thread, DBUS_TYPE_UINT32, &priority,
                                 DBUS_TYPE_INVALID);
        cap_realtime_cpu_time();
        dbus_error_init(&error);
        // Blocks the calling thread for up to 500 ms; an error reply comes back as null with the
        // error set.
        DBusMessage* reply =
            dbus_connection_send_with_reply_and_block(bus, call, kRtkitAnswerLimitMilliseconds, &error);
        granted = reply != nullptr && !dbus_error_is_set(&error);
        dbus_error_free(&error);
        if (reply) dbus_message_unref(reply);
        dbus_message_unref(call);
    }
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return granted;
}

// SCHED_FIFO directly (root, or a user with an RLIMIT_RTPRIO), then rtkit; the error of the direct call.
int ask_realtime_class() {
    sched_param param{};
    param.sched_priority = kAudioRealtimePriority;
    const int direct = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    if (direct == 0) return 0;
    if (ask_rtkit()) return 0;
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
    // Read back because rtkit may grant another policy than the SCHED_FIFO tried directly.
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
