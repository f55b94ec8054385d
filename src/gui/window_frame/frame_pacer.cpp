/*
 * Each call finds the window's last paced instant, measures the time since, may ask for a repaint,
 * may sleep, and stores a new instant for the next call. Instants are kept per window, but the
 * countdown of forced repaints is shared by all of them.
 */
#include "gui/window_frame/frame_pacer.h"

#include <thread>

namespace tavirex {
namespace {

using std::chrono::milliseconds;

constexpr Duration kFrameInterval = milliseconds(16);
constexpr Duration kSameFrame = milliseconds(1);
constexpr Duration kIdleSpell = milliseconds(1500);
constexpr std::uint32_t kForcedFramesAfterIdle = 10;

} // namespace

FramePacer::FramePacer(const Clock& clock, Sleep sleep) : clock_(clock), sleep_(std::move(sleep)) {
    if (!sleep_) sleep_ = [](Duration d) { std::this_thread::sleep_for(d); };
}

bool FramePacer::pace(std::string_view window_id, bool no_sleep, RepaintHandle& repaint) {
    const Instant now0 = clock_.now();
    std::lock_guard lock(mutex_);
    auto entry = last_frame_instants_.find(window_id);
    if (entry == last_frame_instants_.end()) entry = last_frame_instants_.emplace(window_id, now0).first;
    Instant& last = entry->second;

    // Read again under the lock, because the wait for the mutex can last as long as another
    // window's sleep and counts as elapsed time.
    const Instant now = clock_.now();
    const Duration e = now > last ? now - last : Duration::zero();
    if (e > kIdleSpell) {
        // Set to ten, not added to; this same call takes the first and leaves nine.
        forced_repaints_.store(kForcedFramesAfterIdle);
        last = now0;
    }

    const std::uint32_t pending = forced_repaints_.load();
    const bool forced = pending != 0;
    if (forced) {
        forced_repaints_.store(pending - 1);
        repaint.request_repaint_of(window_id); // that window's frame, not every window's
    }

    // A long pause (a second or more) also lands here: the entry simply moves on.
    if (e >= kFrameInterval) {
        last = clock_.now();
    } else if (e > kSameFrame) {
        // After 5 ms this sleeps 11 ms. At 1 ms or less neither branch runs and `last` stays, so
        // quick repeated calls add up.
        if (!no_sleep) sleep_(kFrameInterval - e);
        last = clock_.now();
    }
    return forced;
}

FramePacer& process_frame_pacer() {
    static FramePacer pacer(SystemClock::instance());
    return pacer;
}

} // namespace tavirex
