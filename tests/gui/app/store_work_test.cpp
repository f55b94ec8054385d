#include "gui/app/app_state.h"
#include "gui/app/store_work.h"
#include "gui/app/window_registry.h"
#include "support/store_results.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tavirex {
namespace {

using namespace std::chrono_literals;
using test_support::NoWindows;

class CountingRepaint final : public RepaintHandle {
  public:
    void request_repaint() override {}
    void request_repaint_after(std::chrono::milliseconds) override {}
    void request_repaint_of(std::string_view window) override {
        const std::lock_guard lock(mutex_);
        windows_.emplace_back(window);
    }
    std::vector<std::string> windows() const {
        const std::lock_guard lock(mutex_);
        return windows_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> windows_;
};

StoreResult noting(std::string what) {
    return [what = std::move(what)](AppState& state, WindowCommands&) { state.ui.csv_status_text += what; };
}

// Applies results as the frames do until `count` have come (or 5 s pass).
void take(AppState& state, std::size_t count) {
    NoWindows windows;
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (count > 0 && std::chrono::steady_clock::now() < until) {
        while (auto result = state.store->take_result()) {
            if (*result) (*result)(state, windows);
            --count;
        }
        std::this_thread::sleep_for(1ms);
    }
}

// A job that throws is that job's failure: its own failure result, or the main bar's word by default; the
// jobs queued behind it still run, in order, on the worker and at once alike.
TEST(StoreWork, AJobThatThrowsIsItsFailureAndTheNextRuns) {
    for (const bool worker : {false, true}) {
        AppState state;
        state.ui.csv_status_text.clear();
        if (worker) state.store->use_worker(std::make_shared<NullRepaint>());
        (void)state.store->submit([](const std::atomic<bool>&) -> StoreResult { return noting("a"); });
        (void)state.store->submit(
            [](const std::atomic<bool>&) -> StoreResult { throw std::runtime_error("disque plein"); },
            [](const std::string& error) { return noting("[" + error + "]"); });
        (void)state.store->submit([](const std::atomic<bool>&) -> StoreResult { throw 42; });
        (void)state.store->submit([](const std::atomic<bool>&) -> StoreResult { return noting("b"); });
        take(state, 4);
        EXPECT_EQ(state.ui.csv_status_text, "a[disque plein]b") << worker;
        ASSERT_TRUE(state.ui.store_failure) << worker;
        EXPECT_NE(state.ui.store_failure->find("Erreur de la base"), std::string::npos);
        EXPECT_EQ(state.store->unfinished(), 0u);
    }
}

// What a job brings back is shown in the windows that show the store at once, not at the pointer's next
// move over them.
TEST(StoreWork, AResultAsksTheStoreWindowsToBeDrawn) {
    AppState state;
    auto repaint = std::make_shared<CountingRepaint>();
    state.store->use_worker(repaint);
    (void)state.store->submit([](const std::atomic<bool>&) -> StoreResult { return noting("x"); });
    take(state, 1);
    NoWindows windows;
    take_store_results(state, windows); // nothing more: no request
    const auto before = repaint->windows();
    EXPECT_NE(std::find(before.begin(), before.end(), std::string(kRootWindowName)), before.end());
    (void)state.store->submit([](const std::atomic<bool>&) -> StoreResult { return noting("y"); });
    for (int i = 0; i < 5000 && state.ui.csv_status_text.find('y') == std::string::npos; ++i) {
        take_store_results(state, windows);
        std::this_thread::sleep_for(1ms);
    }
    const auto after = repaint->windows();
    EXPECT_NE(std::find(after.begin(), after.end(), std::string(window_row(Window::MemoryManager).name)),
              after.end());
}

} // namespace
} // namespace tavirex
