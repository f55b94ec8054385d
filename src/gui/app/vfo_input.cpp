/*
 * Turns one frame of pointer, wheel or key input into step counts and transmitter changes. Nothing
 * is kept between calls: the caller holds the knob's angle and remainder and the tuning step, and
 * passes them in again on the next frame.
 */
#include "gui/app/vfo_input.h"

#include "gui/app/transmit_seen.h"
#include "gui/app/tuning_steps.h"
#include "platform/saturating_cast.h"

#include <algorithm>
#include <cmath>

namespace tavirex {

KnobTurn knob_drag(float angle, float remainder, float dx, float dy) {
    KnobTurn turn{angle, remainder, 0};
    const float d = dx - dy; // screen y grows downwards: moving up turns forward
    if (d == 0.0f || !std::isfinite(d)) return turn;
    turn.angle += kKnobRadiansPerPoint * d;
    turn.remainder += d;
    // The cast drops the fraction towards zero in both directions: a remainder of 12 points gives
    // 2 steps and leaves 2, and -12 gives -2 steps and leaves -2.
    turn.steps = saturating_cast<std::int64_t>(turn.remainder / kKnobDragPointsPerStep);
    if (turn.steps != 0) turn.remainder -= kKnobDragPointsPerStep * static_cast<float>(turn.steps);
    return turn;
}

int wheel_steps(float scroll_y) {
    if (scroll_y == 0.0f || std::isnan(scroll_y)) return 0;
    // A scroll of 0.3 rounds to 0 and is raised to 1. An infinite scroll is cut to 20 here, before
    // the integer conversion, which would be undefined for it.
    const float notches = std::clamp(std::round(std::fabs(scroll_y)), 1.0f, float{kMaxWheelStepsPerFrame});
    const int steps = static_cast<int>(notches);
    return scroll_y > 0.0f ? steps : -steps;
}

ArrowOutcome arrow_keys(std::uint64_t step, ArrowKeys keys) {
    ArrowOutcome outcome{step, keys.up, keys.down, false};
    if (named_step_index(step)) {
        if (keys.left) outcome.step = larger_named_step(step);
        if (keys.right) outcome.step = smaller_named_step(step);
        outcome.repaint = keys.left || keys.right || keys.up || keys.down;
    } else {
        outcome.repaint = keys.up || keys.down;
    }
    return outcome;
}

SpacePttOutcome space_ptt(const SpacePttInput& in) {
    SpacePttOutcome outcome;
    const bool live = in.synced && !in.text_field_focused && (in.pointer_in_window || in.window_focused);
    const bool press = live && in.space.pressed;
    // Each path below appends at most two changes, which is all the outcome's array can hold.
    auto change = [&](bool on) { outcome.changes[outcome.count++] = PttChange{on, in.connected}; };
    const bool at_rest = press_starts(in.ptt, in.ptt_seen);
    if (in.tx_lock) {
        if (press) change(at_rest);
        return outcome;
    }
    if (!at_rest) {
        if (!in.space.released) return outcome; // presses while keyed change nothing
        change(false);
        // Released, then pressed again: still the operator's own key, as long as nobody released it
        // meanwhile.
        if (press && in.space.pressed_after_release && in.ptt && in.ptt_seen) change(true);
    } else if (press) {
        change(true);
        // If Space went down again after the release, it is still held and the transmitter stays
        // keyed.
        if (in.space.released && !in.space.pressed_after_release) change(false); // a tap within the frame
    }
    return outcome;
}

} // namespace tavirex
