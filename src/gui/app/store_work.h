#pragma once
// The store work of the window thread that may wait (a store another program holds locked, a large CSV file):
// it runs on one worker thread, one job after another in the order given, and what each job found comes back
// to the window thread, which applies it between two frames. The window thread thus reads the operator's key
// in every frame, whatever the store does.

#include "gui/app/window_commands.h"
#include "platform/channel.h"
#include "platform/repaint.h"
#include "platform/result.h"
#include "platform/serial_worker.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace tavirex {

struct AppState;

// What a job hands back, applied on the window thread (empty when there is nothing to apply).
using StoreResult = std::function<void(AppState& state, WindowCommands& windows)>;
// A job, run on the worker; `stopping` turns true when the program closes (an import then rolls back).
using StoreJob = std::function<StoreResult(const std::atomic<bool>& stopping)>;

class StoreWork {
  public:
    StoreWork();
    ~StoreWork();
    StoreWork(const StoreWork&) = delete;
    StoreWork& operator=(const StoreWork&) = delete;

    // From now on the jobs run on the worker thread (started with the first), and `repaint` wakes the main
    // window when a result waits. Until then (state logic run without a window) a job runs at once on the
    // calling thread and its result waits all the same.
    void use_worker(std::shared_ptr<RepaintHandle> repaint);

    // Queues the job after those already given; an error when the worker cannot take it.
    Status submit(StoreJob job);

    // The oldest result waiting, if any.
    std::optional<StoreResult> take_result();

    // Jobs given whose result has not been taken yet.
    std::size_t unfinished() const { return unfinished_; }

    // Turns `stopping` true, waits for every queued job (the saves among them are written) and ends the
    // worker; results not taken are dropped.
    void finish();

  private:
    std::unique_ptr<SerialWorker> worker_;
    std::shared_ptr<RepaintHandle> repaint_;
    Channel<StoreResult> results_;
    std::size_t unfinished_ = 0;
    std::atomic<bool> never_stopping_{false}; // the flag of jobs run at once
};

// Applies every result waiting, in the order the jobs were given.
void take_store_results(AppState& state, WindowCommands& windows);

} // namespace tavirex
