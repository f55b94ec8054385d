/*
 * Takes the mutex once per call, so of two threads reporting the same minimise or restore just one
 * is told it was new. The menu counter is a lone atomic and needs no lock.
 */
#include "gui/window_frame/window_frame_shared.h"

#include <limits>

namespace tavirex {

bool MinimizedWindows::insert(std::string_view name) {
    std::lock_guard lock(mutex_);
    return names_.emplace(name).second;
}

bool MinimizedWindows::remove(std::string_view name) {
    std::lock_guard lock(mutex_);
    const auto it = names_.find(name);
    if (it == names_.end()) return false;
    names_.erase(it);
    return true;
}

bool MinimizedWindows::contains(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return names_.find(name) != names_.end();
}

std::uint32_t WindowFrameShared::count_menu_frame() {
    std::uint32_t before = menu_open_frames_.load();
    // A failed exchange reloads `before`, so the retry adds to the current count; at the maximum
    // the loop ends without writing.
    while (before != std::numeric_limits<std::uint32_t>::max() &&
           !menu_open_frames_.compare_exchange_weak(before, before + 1)) {
    }
    return before;
}

WindowFrameShared& process_window_frame_shared() {
    static WindowFrameShared shared;
    return shared;
}

} // namespace tavirex
