#pragma once
// Work that may wait (a browser answering, say) and must never hold up a frame runs on a thread of its own.

#include "platform/result.h"

#include <functional>
#include <string_view>

namespace tavirex {

// Runs `task` on a detached thread named `name` and hands its result to `report` on that thread; a thread
// that cannot start is reported at once on the caller's thread. `report` must outlive the task.
void run_in_background(std::string_view name, std::function<Status()> task,
                       std::function<void(const Status&)> report);

} // namespace tavirex
