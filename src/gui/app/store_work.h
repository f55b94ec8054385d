#pragma once
// The store work of the window thread that may wait (a store another program holds locked, a large CSV file):
// it runs on one worker thread, one job after another in the order given, and what each job found comes back
// to the window thread, which applies it between two frames. The window thread thus reads the operator's key
// in every frame, whatever the store does.

#include "database/worker_store_wait.h"
#include "gui/app/coalesced_job.h"
#include "gui/app/settings_import_log.h"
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
#include <string>

namespace tavirex {

struct AppState;

// What a job hands back, applied on the window thread (empty when there is nothing to apply).
using StoreResult = std::function<void(AppState& state, WindowCommands& windows)>;
// A job, run on the worker; `stopping` turns true when the program closes (an import then rolls back).
using StoreJob = std::function<StoreResult(const std::atomic<bool>& stopping)>;
// What a job that threw hands back instead, given the exception's text.
using StoreFailure = std::function<StoreResult(const std::string& error)>;

// The main bar's word for a job that failed without a failure of its own.
inline constexpr const char* kStoreJobFailedText = "Erreur de la base : {}";

class StoreWork {
  public:
    StoreWork();
    ~StoreWork();
    StoreWork(const StoreWork&) = delete;
    StoreWork& operator=(const StoreWork&) = delete;

    // From now on the jobs run on the worker thread (started with the first), and `repaint` wakes the main
    // window when a result waits or the worker begins waiting for a lock. Until then (state logic run
    // without a window) a job runs at once on the calling thread and its result waits all the same.
    void use_worker(std::shared_ptr<RepaintHandle> repaint);

    // Queues the job after those already given; an error when the worker cannot take it. A job that throws
    // hands back `failed` (by default the main bar names the failure) and the worker goes on with the next.
    Status submit(StoreJob job, StoreFailure failed = {});

    // The oldest result waiting, if any.
    std::optional<StoreResult> take_result();

    // Jobs given whose result has not been taken yet.
    std::size_t unfinished() const { return unfinished_; }

    // Whether a job waits for a lock another program holds now.
    bool waiting_for_lock() const { return wait_->waiting(); }

    // The settings saves and the station lists' reads, one at a time each (the window thread's).
    CoalescedJob& settings_saves() { return settings_saves_; }
    CoalescedJob& list_reads() { return list_reads_; }
    // The keys settings imports wrote, for the saves whose snapshot predates them.
    SettingsImportLog& settings_imports() { return settings_imports_; }

    // The window that shows the results (repaint requests), or null without a worker.
    RepaintHandle* repaint() const { return repaint_.get(); }

    // Turns `stopping` true, waits for every queued job (the saves among them are written; from now on no
    // lock wait lasts past 2 s from this call) and ends the worker; results not taken are dropped.
    void finish();

  private:
    std::unique_ptr<SerialWorker> worker_;
    std::shared_ptr<RepaintHandle> repaint_;
    std::shared_ptr<WorkerWaitShared> wait_ = std::make_shared<WorkerWaitShared>();
    Channel<StoreResult> results_;
    std::size_t unfinished_ = 0;
    std::atomic<bool> never_stopping_{false}; // the flag of jobs run at once
    CoalescedJob settings_saves_;
    CoalescedJob list_reads_;
    SettingsImportLog settings_imports_;
};

// Applies every result waiting, in the order the jobs were given, and asks the windows that show the store's
// answers to be drawn again.
void take_store_results(AppState& state, WindowCommands& windows);

} // namespace tavirex
