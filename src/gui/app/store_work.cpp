#include "gui/app/store_work.h"

#include "gui/app/app_state.h"
#include "gui/app/window_registry.h"

#include <array>
#include <exception>
#include <fmt/format.h>
#include <utility>

namespace tavirex {
namespace {

StoreResult main_bar_failure(const std::string& error) {
    return [error](AppState& state, WindowCommands&) {
        state.ui.store_failure = fmt::format(fmt::runtime(kStoreJobFailedText), error);
    };
}

// The job's result, or its failure when it threw: a fault in one job never ends the worker.
StoreResult run_caught(const StoreJob& job, const StoreFailure& failed, const std::atomic<bool>& stopping) {
    std::string error;
    try {
        return job(stopping);
    } catch (const std::exception& thrown) {
        error = thrown.what();
    } catch (...) {
        error = "exception inconnue";
    }
    return failed ? failed(error) : main_bar_failure(error);
}

// The windows that show what the store's jobs bring back.
constexpr std::array<Window, 3> kStoreWindows{Window::MemoryManager, Window::Bands, Window::CsvBackup};

} // namespace

StoreWork::StoreWork() : results_(make_channel<StoreResult>()) {}

StoreWork::~StoreWork() {
    finish();
}

void StoreWork::use_worker(std::shared_ptr<RepaintHandle> repaint) {
    repaint_ = std::move(repaint);
    if (!worker_) worker_ = std::make_unique<SerialWorker>("store-work");
}

Status StoreWork::submit(StoreJob job, StoreFailure failed) {
    if (!worker_) {
        ++unfinished_;
        results_.sender.send(run_caught(job, failed, never_stopping_));
        return {};
    }
    Status queued =
        worker_->submit([job = std::move(job), failed = std::move(failed), results = results_.sender,
                         repaint = repaint_, wait = wait_](const std::atomic<bool>& stopping) mutable {
            WorkerStoreWait waiter(*wait, WorkerWaitPolicy{}, [repaint] {
                if (repaint) repaint->request_repaint_of(kRootWindowName); // the bar says the store is locked
            });
            const InstalledStoreWait installed(waiter);
            results.send(run_caught(job, failed, stopping));
            wait->set_waiting(false);
            // Once the program closes, nobody reads the result and the windows are going.
            if (repaint && !stopping.load()) repaint->request_repaint_of(kRootWindowName);
        });
    if (queued) ++unfinished_;
    return queued;
}

std::optional<StoreResult> StoreWork::take_result() {
    Received<StoreResult> received = results_.receiver.try_recv();
    if (!received) return std::nullopt;
    --unfinished_;
    return std::move(*received.value);
}

void StoreWork::finish() {
    wait_->begin_closing(SystemClock::instance().now());
    if (worker_) worker_->finish();
}

void take_store_results(AppState& state, WindowCommands& windows) {
    if (!state.store) return;
    bool applied = false;
    while (auto result = state.store->take_result()) {
        if (*result) (*result)(state, windows);
        applied = true;
    }
    // A failure or a list that arrives is shown without waiting for input over its window.
    if (RepaintHandle* repaint = state.store->repaint(); applied && repaint != nullptr)
        for (const Window window : kStoreWindows)
            repaint->request_repaint_of(window_row(window).name);
}

} // namespace tavirex
