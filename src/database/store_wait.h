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

// The waiting of one thread: pure decisions on instants, so they are tested without locks or sleeps.
class StoreWaitState {
  public:
    explicit StoreWaitState(StoreWaitPolicy policy) : policy_(policy) {}

    // Called each time a statement finds the store locked; `first` for the first try of this statement.
    // True: try again after a short sleep; false: give up (the statement fails as busy).
    bool keep_waiting(Instant now, bool first);

    // Whether a wait ran out less than the quiet time ago.
    bool found_locked(Instant now) const;

  private:
    StoreWaitPolicy policy_;
    Instant wait_started_{};
    std::optional<Instant> gave_up_at_;
};

// For as long as it lives, the store's connections opened on this thread wait by the policy (on the system
// clock). One per thread at a time; the GUI thread holds one for the whole run.
class ScopedStoreWait {
  public:
    explicit ScopedStoreWait(StoreWaitPolicy policy = {});
    ~ScopedStoreWait();
    ScopedStoreWait(const ScopedStoreWait&) = delete;
    ScopedStoreWait& operator=(const ScopedStoreWait&) = delete;

  private:
    StoreWaitState state_;
    StoreWaitState* previous_;
};

// The waiting of this thread, or null when it keeps the engine's usual wait.
StoreWaitState* thread_store_wait();

// Whether a store operation of this thread gave up on a lock less than the quiet time ago.
bool store_found_locked();

} // namespace tavirex
