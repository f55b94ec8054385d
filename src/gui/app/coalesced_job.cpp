/*
 * Joined requests keep the earliest due time; take_due clears it before the run, so a request made
 * meanwhile stays pending.
 */
#include "gui/app/coalesced_job.h"

#include <algorithm>

namespace tavirex {

void CoalescedJob::ask(Instant now, Due when) {
    const Instant due = when == Due::AtOnce ? now : now + kSliderSaveSpacing;
    due_ = due_ ? std::min(*due_, due) : due;
}

bool CoalescedJob::take_due(Instant now) {
    if (running() || !due_ || now < *due_) return false;
    due_.reset();
    running_.store(true);
    return true;
}

} // namespace tavirex
