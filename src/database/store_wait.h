#pragma once
// How long the store's statements on one thread wait for a lock that another program holds on
// "memories.db". A thread that sets nothing keeps the engine's usual wait (5000 ms for each statement). The
// GUI thread sets a short patience and, once a wait ran out, does not wait again for a quiet time: a locked
// store then costs its frames at most one short wait now and then, and every operation fails at once with
// the engine's busy error, which says "verrouillée".

#include "platform/clock.h"

#include <chrono>
#include <optional>
#include <string_view>

namespace tavirex {

// What the main bar says while the GUI thread's store operations give up on a lock.
inline constexpr std::string_view kStoreLockedText = "memories.db verrouillé par un autre programme";

struct StoreWaitPolicy {
    Duration patience = std::chrono::seconds(2); // the longest one wait lasts
    Duration quiet = std::chrono::seconds(10);   // after a wait ran out: no waiting for this long
};

// How one thread waits for a lock: pure decisions on instants, so they are tested without locks or sleeps.
class StoreWaiter {
  public:
    virtual ~StoreWaiter() = default;
    // Called each time a statement finds the store locked; `first` for the first try of this statement.
    // True: try again after a short sleep; false: give up (the statement fails as busy).
    virtual bool keep_waiting(Instant now, bool first) = 0;
    // Whether a wait ran out less than the quiet time ago.
    virtual bool found_locked(Instant now) const = 0;
    // Whether no more store work is to be tried now (a new connection then fails at once as busy): the
    // engine itself may wait on a held store, statement after statement, beyond any busy handler.
    virtual bool refuses_work() const { return false; }
};

// The GUI thread's waiting: one short wait, then none for a quiet time.
class StoreWaitState final : public StoreWaiter {
  public:
    explicit StoreWaitState(StoreWaitPolicy policy) : policy_(policy) {}

    bool keep_waiting(Instant now, bool first) override;
    bool found_locked(Instant now) const override;

  private:
    StoreWaitPolicy policy_;
    Instant wait_started_{};
    std::optional<Instant> gave_up_at_;
};

// For as long as it lives, the store's connections opened on this thread wait as `waiter` decides (on the
// system clock). The waiter outlives it.
class InstalledStoreWait {
  public:
    explicit InstalledStoreWait(StoreWaiter& waiter);
    ~InstalledStoreWait();
    InstalledStoreWait(const InstalledStoreWait&) = delete;
    InstalledStoreWait& operator=(const InstalledStoreWait&) = delete;

  private:
    StoreWaiter* previous_;
};

// The GUI thread's waiting by the policy, for as long as it lives. One per thread at a time; the GUI thread
// holds one for the whole run.
class ScopedStoreWait {
  public:
    explicit ScopedStoreWait(StoreWaitPolicy policy = {}) : state_(policy), installed_(state_) {}

  private:
    StoreWaitState state_;
    InstalledStoreWait installed_;
};

// The waiting of this thread, or null when it keeps the engine's usual wait.
StoreWaiter* thread_store_wait();

// Whether a store operation of this thread gave up on a lock less than the quiet time ago.
bool store_found_locked();

} // namespace tavirex
