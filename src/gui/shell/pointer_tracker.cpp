/*
 * Turns one window's pointer events into the places to report before and after each event, holding
 * the pointer in the window while it is inside or a button is down.
 */
#include "gui/shell/pointer_tracker.h"

namespace tavirex::shell {

namespace {

bool known_button(int button) {
    return button >= 0 && button < PointerTracker::kButtons;
}

} // namespace

PointerNews PointerTracker::moved(Vec2 at) {
    place_ = at;
    return {.before = at, .after = std::nullopt};
}

PointerNews PointerTracker::pressed(int button, Vec2 at) {
    if (known_button(button)) buttons_ |= 1u << button;
    place_ = at;
    return {.before = at, .after = std::nullopt};
}

PointerNews PointerTracker::released(int button, Vec2 at) {
    if (known_button(button)) buttons_ &= ~(1u << button);
    // The button's bit is already cleared, so away_unless_held() may replace this place with
    // kPointerAway.
    place_ = at;
    // The release of a drag that ended outside acts where it happened; the pointer is gone after it.
    return {.before = at, .after = away_unless_held().after};
}

PointerNews PointerTracker::entered() {
    inside_ = true;
    return {};
}

PointerNews PointerTracker::left() {
    // During a drag this reports nothing; the last button's release then sends the pointer away.
    inside_ = false;
    return away_unless_held();
}

PointerNews PointerTracker::released_unseen() {
    if (buttons_ == 0) return {};
    buttons_ = 0;
    return away_unless_held();
}

PointerNews PointerTracker::away_unless_held() {
    if (inside_ || buttons_ != 0) return {};
    place_ = kPointerAway;
    return {.before = std::nullopt, .after = kPointerAway};
}

} // namespace tavirex::shell
