#pragma once
// The connection to the sound server through libpulse's asynchronous API on its threaded main loop: one
// connection shared by everyone who holds it, the lock under which its calls are made, waits for the
// server's answers bounded by kSoundServerAnswerLimit, and the server's device-removal events handed to the
// streams that watch their device. Every callback runs on the main loop's thread and never waits.

#include "platform/result.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct pa_context;
struct pa_operation;
struct pa_threaded_mainloop;

namespace tavirex {

// A server that has not answered by then is taken as gone.
inline constexpr std::chrono::milliseconds kSoundServerAnswerLimit{2000};

enum class PulseFacility { Sink, Source };

class PulseConnection {
  public:
    // The connection that is up, or a new one; "couche audio indisponible : ..." when the server cannot be
    // reached. Never called under a connection's lock.
    static Result<std::shared_ptr<PulseConnection>> acquire();
    // True while a connection exists (someone holds it).
    static bool exists();

    // Counts what may bring a missing device back: the server's reports of a sink or source added, and the
    // loss of a connection (a server that comes back is then met by a new one). Read on any thread.
    static std::uint64_t device_changes();
    // Called on the main loop's thread at each count (it must not wait); empty: nobody is told.
    static void set_device_change_listener(std::function<void()> listener);
    // Counts one change and tells the listener (also for a connection made again after a loss).
    static void note_device_change();

    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // The main loop's lock, held for the scope; calls into libpulse are made under it.
    class Lock {
      public:
        explicit Lock(pa_threaded_mainloop* loop);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

      private:
        pa_threaded_mainloop* loop_;
    };
    [[nodiscard]] Lock lock() const { return Lock(loop_); }

    pa_context* context() const { return context_; }
    // Under the lock: waits, letting the lock go meanwhile, until `done` holds, the connection fails or the
    // answer limit passes; true when `done` holds.
    bool wait_until(const std::function<bool()>& done) const;
    // Under the lock: waits for an operation to end as wait_until does, then lets it go; false when it did
    // not end.
    bool wait_for(pa_operation* operation) const;
    // Wakes the waits; called by callbacks on the main loop's thread.
    void signal() const;
    bool ready() const;
    // The server's or the library's text for the last failure.
    std::string last_error() const;

    // Under the lock: calls `removed` (on the main loop's thread) when the server removes the device.
    using WatchId = std::uint64_t;
    WatchId watch_removal(PulseFacility facility, std::uint32_t index, std::function<void()> removed);
    void unwatch(WatchId id);

    struct Watch {
        WatchId id;
        PulseFacility facility;
        std::uint32_t index;
        std::function<void()> removed;
    };
    // The server reported a removal (main loop's thread, under the lock).
    void on_removed(PulseFacility facility, std::uint32_t index);

  private:
    PulseConnection() = default;
    Status connect();

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    bool loop_running_ = false;
    std::vector<Watch> watches_;
    WatchId next_watch_ = 1;
};

} // namespace tavirex
