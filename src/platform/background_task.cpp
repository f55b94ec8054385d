/*
 * Runs a task on a detached thread and passes its status, or the failure to start, to the
 * callback.
 */
#include "platform/background_task.h"

#include "platform/thread.h"

#include <utility>

namespace tavirex {

void run_in_background(std::string_view name, std::function<Status()> task,
                       std::function<void(const Status&)> report) {
    // `report` is copied into the closure rather than moved, because the failure branch below
    // still calls it.
    const Status started = start_detached_thread(name, [task = std::move(task), report] { report(task()); });
    if (!started) report(started);
}

} // namespace tavirex
