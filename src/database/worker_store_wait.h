#pragma once
// How the store's worker thread waits for a lock that another program holds, for one job: as long as the
// engine's usual wait, once (after a wait ran out, the job's other statements fail at once, so a job of many
// statements costs one wait), and once the program closes no wait lasts past a short bound after the close,
// so a store locked for minutes never holds the end of the program. The window thread reads, through the
// shared part, whether the worker waits now (the main bar says the store is locked).

#include "database/store_wait.h"

#include <atomic>
#include <functional>
#include <optional>
#include <utility>

namespace tavirex {

// What the window thread and the worker share.
class WorkerWaitShared {
  public:
    // From `now` on, waits end `closing_patience` after it at the latest.
    void begin_closing(Instant now) { closing_since_.store(now.time_since_epoch().count()); }
    std::optional<Instant> closing_since() const {
        const Duration::rep since = closing_since_.load();
        if (since == kNotClosing) return std::nullopt;
        return Instant{Duration{since}};
    }
    // Whether a statement of the worker waits for a lock now.
    bool waiting() const { return waiting_.load(); }
    // True when this call turned the waiting on.
    bool set_waiting(bool waiting) { return waiting_.exchange(waiting) != waiting && waiting; }

  private:
    static constexpr Duration::rep kNotClosing = Duration::min().count();
    std::atomic<Duration::rep> closing_since_{kNotClosing};
    std::atomic<bool> waiting_{false};
};

struct WorkerWaitPolicy {
    Duration patience = std::chrono::seconds(5);         // the longest one wait lasts while the program runs
    Duration closing_patience = std::chrono::seconds(2); // once it closes: no wait past this after the close
};

class WorkerStoreWait final : public StoreWaiter {
  public:
    // One for each job. `began_waiting` is called (on the worker) when a wait begins after none.
    WorkerStoreWait(WorkerWaitShared& shared, WorkerWaitPolicy policy, std::function<void()> began_waiting)
        : shared_(shared), policy_(policy), began_waiting_(std::move(began_waiting)) {}

    bool keep_waiting(Instant now, bool first) override;
    // The worker's failures are reported with each job's outcome, not by a quiet time.
    bool found_locked(Instant) const override { return false; }
    // Once a wait of this job ran out, its other operations fail at once.
    bool refuses_work() const override { return gave_up_; }

  private:
    WorkerWaitShared& shared_;
    WorkerWaitPolicy policy_;
    std::function<void()> began_waiting_;
    Instant wait_started_{};
    bool gave_up_ = false;
};

} // namespace tavirex
