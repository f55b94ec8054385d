/*
 * Shares one PulseAudio connection among its users and lets them wait on the server's answers. The
 * connection runs its own mainloop thread, which calls the callbacks here with the mainloop lock
 * held; other threads take that lock through Lock before they touch the context. A waiter sleeps
 * in wait_until and is woken when a callback signals the loop. Server events also feed a
 * process-wide count of device changes with its listener, and the removal watches of single
 * devices.
 */
#include "audio/pulse_connection.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <pulse/pulseaudio.h>

namespace tavirex {

namespace {

// The shared connection; acquire and the last release may run on any thread.
std::mutex& shared_mutex() {
    static std::mutex mutex;
    return mutex;
}
// Weak, so the connection lasts only as long as its users hold it; the last release closes it.
std::weak_ptr<PulseConnection>& shared_connection() {
    static std::weak_ptr<PulseConnection> connection;
    return connection;
}

std::atomic<std::uint64_t>& change_count() {
    static std::atomic<std::uint64_t> count{0};
    return count;
}
std::mutex& listener_mutex() {
    static std::mutex mutex;
    return mutex;
}
std::function<void()>& change_listener() {
    static std::function<void()> listener;
    return listener;
}

void on_context_state(pa_context* context, void* userdata) {
    const pa_context_state_t state = pa_context_get_state(context);
    // Losing the server changes the device list as well, so it is counted like a new device.
    if (state == PA_CONTEXT_FAILED) PulseConnection::note_device_change();
    // Wakes wait_until, which reads the state again; without it connect would sleep until its
    // deadline.
    static_cast<PulseConnection*>(userdata)->signal();
}

void on_server_event(pa_context*, pa_subscription_event_type_t event, std::uint32_t index, void* userdata) {
    const auto facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const bool device = facility == PA_SUBSCRIPTION_EVENT_SINK || facility == PA_SUBSCRIPTION_EVENT_SOURCE;
    // The event packs its type and its facility into one value, hence the two masks. Only new
    // sinks and sources are counted here; a removal goes to the watches instead.
    if ((event & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_NEW && device)
        PulseConnection::note_device_change();
    if ((event & PA_SUBSCRIPTION_EVENT_TYPE_MASK) != PA_SUBSCRIPTION_EVENT_REMOVE) return;
    auto& connection = *static_cast<PulseConnection*>(userdata);
    if (facility == PA_SUBSCRIPTION_EVENT_SINK) connection.on_removed(PulseFacility::Sink, index);
    if (facility == PA_SUBSCRIPTION_EVENT_SOURCE) connection.on_removed(PulseFacility::Source, index);
}

void on_operation_state(pa_operation*, void* userdata) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(userdata), 0);
}

bool context_gone(pa_context* context) {
    return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context));
}

// Lives on the stack of wait_until, which frees the timer before it returns so that on_deadline
// cannot reach it later.
struct Deadline {
    pa_threaded_mainloop* loop;
    bool passed = false;
};

void on_deadline(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata) {
    auto& deadline = *static_cast<Deadline*>(userdata);
    deadline.passed = true;
    pa_threaded_mainloop_signal(deadline.loop, 0);
}

} // namespace

PulseConnection::Lock::Lock(pa_threaded_mainloop* loop) : loop_(loop) {
    pa_threaded_mainloop_lock(loop_);
}

PulseConnection::Lock::~Lock() {
    pa_threaded_mainloop_unlock(loop_);
}

Result<std::shared_ptr<PulseConnection>> PulseConnection::acquire() {
    // Held during the whole connect, so two threads asking at once end up with one connection and
    // not two.
    std::lock_guard guard(shared_mutex());
    if (auto current = shared_connection().lock()) {
        // Declared after `current`, so it unlocks first. If `current` turns out to be the last
        // reference, the destructor then stops the loop without this thread holding its lock.
        const auto locked = current->lock();
        if (current->ready()) return current;
    }
    std::shared_ptr<PulseConnection> connection(new PulseConnection());
    if (Status connected = connection->connect(); !connected) return make_error(connected.error());
    // Stored only once connected. It takes the place of a connection that is no longer ready,
    // which its remaining users keep until they drop it.
    shared_connection() = connection;
    return connection;
}

// Tells that somebody still holds the connection, not that the server still answers on it.
bool PulseConnection::exists() {
    std::lock_guard guard(shared_mutex());
    return !shared_connection().expired();
}

std::uint64_t PulseConnection::device_changes() {
    return change_count().load();
}

void PulseConnection::set_device_change_listener(std::function<void()> listener) {
    std::lock_guard guard(listener_mutex());
    change_listener() = std::move(listener);
}

void PulseConnection::note_device_change() {
    // Raised before the listener runs, so a listener that reads device_changes() sees the new
    // count.
    change_count().fetch_add(1);
    std::lock_guard guard(listener_mutex());
    // Called with listener_mutex held: replacing the listener waits for a running call to end, and
    // a listener must not replace itself. From the callbacks above it runs on the mainloop thread,
    // so it must not wait for the server.
    if (change_listener()) change_listener()();
}

Status PulseConnection::connect() {
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) return make_error("couche audio indisponible : boucle principale impossible à créer");
    pa_threaded_mainloop_set_name(loop_, "tavirex-pulse");
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Tavirex");
    if (!context_) return make_error("couche audio indisponible : contexte impossible à créer");
    // Both callbacks are set before the loop thread starts, so no lock is needed yet and no state
    // change is missed.
    pa_context_set_state_callback(context_, on_context_state, this);
    pa_context_set_subscribe_callback(context_, on_server_event, this);
    if (pa_threaded_mainloop_start(loop_) < 0)
        return make_error("couche audio indisponible : boucle principale impossible à démarrer");
    // Tells the destructor that there is a thread to stop, should a later step fail.
    loop_running_ = true;
    const auto locked = lock();
    // NOAUTOSPAWN makes this fail when no server runs, instead of starting one.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return make_error("couche audio indisponible : " + last_error());
    if (!wait_until([&] { return ready(); }))
        return make_error("couche audio indisponible : " + last_error());
    const auto mask =
        static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE);
    // Without the subscription the server sends no sink or source events, and neither the count
    // nor the watches would hear of devices.
    if (!wait_for(pa_context_subscribe(context_, mask, nullptr, nullptr)))
        return make_error("couche audio indisponible : " + last_error());
    return {};
}

PulseConnection::~PulseConnection() {
    // The callbacks are cleared before the disconnect, whose own state change would otherwise call
    // into an object being destroyed. The block ends before the stop because stopping joins the
    // loop thread, which needs the lock to finish.
    if (context_ && loop_running_) {
        const auto locked = lock();
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_set_subscribe_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
    }
    if (loop_running_) pa_threaded_mainloop_stop(loop_);
    // The context uses the loop's API, so it is released before the loop is freed.
    if (context_) pa_context_unref(context_);
    if (loop_) pa_threaded_mainloop_free(loop_);
}

// The caller holds the lock; waiting releases it, which lets the callbacks run. The condition is
// tested after each wake, since a signal may be meant for another waiter.
bool PulseConnection::wait_until(const std::function<bool()>& done) const {
    Deadline deadline{loop_};
    const pa_usec_t limit =
        pa_rtclock_now() +
        static_cast<pa_usec_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(kSoundServerAnswerLimit).count());
    pa_time_event* timer = pa_context_rttime_new(context_, limit, on_deadline, &deadline);
    while (!done() && !deadline.passed && !context_gone(context_))
        pa_threaded_mainloop_wait(loop_);
    if (timer) pa_threaded_mainloop_get_api(loop_)->time_free(timer);
    // Asked once more, so an answer that came together with the deadline still counts.
    return done();
}

// True means the operation has ended, not that the server granted it. A null operation is a
// request that could not be sent.
bool PulseConnection::wait_for(pa_operation* operation) const {
    if (!operation) return false;
    pa_operation_set_state_callback(operation, on_operation_state, loop_);
    const bool ended = wait_until([&] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
    // Its callback must not run after the caller has given up waiting.
    if (!ended) pa_operation_cancel(operation);
    pa_operation_unref(operation);
    return ended;
}

void PulseConnection::signal() const {
    pa_threaded_mainloop_signal(loop_, 0);
}

bool PulseConnection::ready() const {
    return pa_context_get_state(context_) == PA_CONTEXT_READY;
}

std::string PulseConnection::last_error() const {
    const int code = pa_context_errno(context_);
    // A wait that ran into its deadline leaves no error on the context, so PA_OK is reported as a
    // timeout.
    return pa_strerror(code == PA_OK ? PA_ERR_TIMEOUT : code);
}

// The list is also read by on_removed on the mainloop thread, so adding and dropping watches needs
// the lock.
PulseConnection::WatchId PulseConnection::watch_removal(PulseFacility facility, std::uint32_t index,
                                                        std::function<void()> removed) {
    const WatchId id = next_watch_++;
    watches_.push_back(Watch{id, facility, index, std::move(removed)});
    return id;
}

void PulseConnection::unwatch(WatchId id) {
    std::erase_if(watches_, [&](const Watch& watch) { return watch.id == id; });
}

void PulseConnection::on_removed(PulseFacility facility, std::uint32_t index) {
    // A watch's function must not add or drop watches, as that would change the list under this
    // loop.
    for (const Watch& watch : watches_)
        if (watch.facility == facility && watch.index == index) watch.removed();
}

} // namespace tavirex
