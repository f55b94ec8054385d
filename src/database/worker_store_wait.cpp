/*
 * Answers each busy retry from two time limits and latches the first refusal.
 */
#include "database/worker_store_wait.h"

namespace tavirex {

bool WorkerStoreWait::keep_waiting(Instant now, bool first) {
    if (gave_up_) return false;
    if (first) wait_started_ = now;
    bool keep = now - wait_started_ < policy_.patience;
    // With the default policy, a wait begun 1 s before closing ends after 3 s, not 5.
    if (const auto closing = shared_.closing_since())
        keep = keep && now - *closing < policy_.closing_patience;
    if (!keep) {
        gave_up_ = true;
        shared_.set_waiting(false);
        return false;
    }
    if (shared_.set_waiting(true) && began_waiting_) began_waiting_();
    return true;
}

} // namespace tavirex
