/*
 * Decides how long a thread goes on waiting for a locked store, and keeps a per-thread pointer to
 * the waiter in use.
 */
#include "database/store_wait.h"

namespace tavirex {
namespace {

thread_local StoreWaiter* current_wait = nullptr;

} // namespace

bool StoreWaitState::keep_waiting(Instant now, bool first) {
    // For `quiet` after giving up, later locks are refused at once instead of each using up
    // `patience`.
    if (found_locked(now)) return false;
    if (first) wait_started_ = now;
    if (now - wait_started_ < policy_.patience) return true;
    gave_up_at_ = now;
    return false;
}

bool StoreWaitState::found_locked(Instant now) const {
    return gave_up_at_ && now - *gave_up_at_ < policy_.quiet;
}

// Guards may nest, each restoring the one before, so they must end in reverse order on their own
// thread.
InstalledStoreWait::InstalledStoreWait(StoreWaiter& waiter) : previous_(current_wait) {
    current_wait = &waiter;
}

InstalledStoreWait::~InstalledStoreWait() {
    current_wait = previous_;
}

StoreWaiter* thread_store_wait() {
    return current_wait;
}

bool store_found_locked() {
    return current_wait != nullptr && current_wait->found_locked(SystemClock::instance().now());
}

} // namespace tavirex
