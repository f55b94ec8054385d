#include "gui/app/store_work.h"

#include "gui/app/app_state.h"
#include "gui/app/window_registry.h"

#include <utility>

namespace tavirex {

StoreWork::StoreWork() : results_(make_channel<StoreResult>()) {}

StoreWork::~StoreWork() {
    finish();
}

void StoreWork::use_worker(std::shared_ptr<RepaintHandle> repaint) {
    repaint_ = std::move(repaint);
    if (!worker_) worker_ = std::make_unique<SerialWorker>("store-work");
}

Status StoreWork::submit(StoreJob job) {
    if (!worker_) {
        ++unfinished_;
        results_.sender.send(job(never_stopping_));
        return {};
    }
    Status queued = worker_->submit([job = std::move(job), results = results_.sender,
                                     repaint = repaint_](const std::atomic<bool>& stopping) mutable {
        results.send(job(stopping));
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
    if (worker_) worker_->finish();
}

void take_store_results(AppState& state, WindowCommands& windows) {
    if (!state.store) return;
    while (auto result = state.store->take_result())
        if (*result) (*result)(state, windows);
}

} // namespace tavirex
