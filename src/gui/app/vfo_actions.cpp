/*
 * Turns the operator's VFO, mode, PTT, knob, wheel and key input into state changes and radio
 * commands. The button actions stamp the change, alter the state, then send if the link allows it;
 * otherwise the state alone changes. Wheel, arrow and knob tuning go through tune_by_steps to
 * set_frequency, which sends nothing itself.
 */
#include "gui/app/vfo_actions.h"

#include "gui/app/command_send.h"
#include "gui/app/link_doubt.h"
#include "gui/app/tuning.h"
#include "gui/app/tuning_steps.h"

namespace tavirex {
namespace {

using K = RadioCommandKind;

bool link_ready(const AppState& state) {
    return state.link.connected && state.link.synced;
}

void tune_by_steps(AppState& state, int steps) {
    // The sum may lie outside the radio's range, as set_frequency clamps it: at the lowest edge a
    // further step down changes nothing.
    set_frequency(state, tuned_frequency(state.radio.active().hz, steps, state.radio.vfo_step));
}

} // namespace

void activate_vfo(AppState& state, std::uint8_t vfo) {
    if (tuning_refused(state)) return;
    stamp_local_change(state);
    state.radio.active_vfo = vfo;
    if (link_ready(state)) send_command(state, make_byte_command(K::SelectVfo, vfo));
}

// The radio's own swap (07 B0) exchanges the VFOs' contents and keeps its selection; selecting the other
// VFO leaves the radio's VFOs where the window shows them.
void swap_vfo(AppState& state) {
    if (tuning_refused(state)) return;
    stamp_local_change(state);
    state.radio.active_vfo = state.radio.active_vfo != 0 ? 0 : 1;
    if (link_ready(state)) send_command(state, make_byte_command(K::SelectVfo, state.radio.active_vfo));
}

void equalize_vfo(AppState& state) {
    if (tuning_refused(state)) return;
    stamp_local_change(state);
    RadioState& radio = state.radio;
    // The VFO not selected gets the copy: with active_vfo 0 that is vfos[1], with any other value
    // vfos[0].
    radio.vfos[radio.active_vfo != 0 ? 0 : 1] = radio.active();
    if (link_ready(state)) send_command(state, make_command(K::EqualizeVfo));
}

void toggle_split(AppState& state) {
    if (tuning_refused(state)) return;
    stamp_local_change(state);
    state.radio.split_active = !state.radio.split_active;
    if (link_ready(state)) send_command(state, make_flag_command(K::SetSplit, state.radio.split_active));
}

void choose_mode(AppState& state, RadioMode mode) {
    if (tuning_refused(state)) return;
    stamp_local_change(state);
    Vfo& vfo = state.radio.active();
    vfo.mode = mode;
    if (link_ready(state)) {
        send_command(state, make_mode_command(vfo.filter, mode));
        send_command(state, make_flag_command(K::SetDataMode, vfo.data));
    }
}

void toggle_data_mode(AppState& state) {
    if (tuning_refused(state)) return;
    stamp_local_change(state);
    Vfo& vfo = state.radio.active();
    vfo.data = !vfo.data;
    if (link_ready(state)) send_command(state, make_flag_command(K::SetDataMode, vfo.data));
}

void toggle_ptt_button(AppState& state, bool ptt_seen) {
    stamp_local_change(state);
    // A key goes down only on a synchronised link, where it is sent; a release is always taken, and sent
    // on any running link (one in doubt may still hold the key).
    const bool was_keyed = state.radio.ptt;
    // With ptt off now but on in the picture the operator saw, the press was meant to stop: ptt
    // stays off, and a ready link is sent the release once more.
    state.radio.ptt = press_starts(state.radio.ptt, ptt_seen) && link_ready(state);
    // On a connected link not yet synced, a keyed ptt is cleared and its release sent, while a
    // press with ptt off leaves it off and sends nothing.
    if (link_ready(state) || (was_keyed && state.link.connected))
        send_command(state, make_window_ptt_command(state.radio.ptt));
}

void toggle_tx_lock(AppState& state) {
    stamp_local_change(state);
    state.radio.tx_lock = !state.radio.tx_lock;
}

void click_step_digit(RadioState& radio, std::size_t digit_count, std::size_t index) {
    // Picks the step only and leaves the frequency alone: index 5 of nine digits gives 10^(9 - 5 -
    // 1), or 1000 Hz.
    radio.vfo_step = step_for_digit(digit_count, index);
}

void apply_knob_drag(AppState& state, float dx, float dy) {
    const KnobTurn turn = knob_drag(state.ui.knob_angle, state.ui.knob_drag_remainder, dx, dy);
    state.ui.knob_angle = turn.angle;
    // Stored even when steps is 0, so that what is left of a small drag carries over to the next
    // call.
    state.ui.knob_drag_remainder = turn.remainder;
    if (turn.steps != 0) tune_by_steps(state, turn.steps);
}

void apply_space_ptt(AppState& state, RepaintHandle& repaint, const SpacePttInput& input) {
    const SpacePttOutcome outcome = space_ptt(input);
    for (std::size_t i = 0; i < outcome.count; ++i) {
        stamp_local_change(state);
        // Set before the command is built, which reads it; a change with send false alters only
        // the state.
        state.radio.ptt = outcome.changes[i].on;
        if (outcome.changes[i].send) send_command(state, make_window_ptt_command(state.radio.ptt));
        repaint.request_repaint();
    }
}

void apply_vfo_frame_input(AppState& state, RepaintHandle& repaint, const VfoFrameInput& in) {
    if (state.ui.vfo_area_hovered && state.link.synced) {
        repaint.request_repaint_after(kHoveredVfoRepaint); // keeps the step digit blinking
        if (const int k = wheel_steps(in.scroll_y); k != 0) {
            tune_by_steps(state, k);
            state.ui.knob_angle += kKnobRadiansPerWheelStep * static_cast<float>(k);
            repaint.request_repaint();
        }
        if (!in.text_field_focused) {
            const ArrowOutcome arrows = arrow_keys(state.radio.vfo_step, in.arrows);
            // Stored before the two tunes below, because tune_by_steps reads the step from the
            // state.
            state.radio.vfo_step = arrows.step;
            if (arrows.tune_up) tune_by_steps(state, 1);
            if (arrows.tune_down) tune_by_steps(state, -1);
            if (arrows.repaint) repaint.request_repaint();
        }
    }
    const RadioState& radio = state.radio;
    // Outside the hover test, so space_ptt gets the input wherever the pointer is, with ptt both
    // as it is now and as the operator saw it.
    apply_space_ptt(state, repaint,
                    SpacePttInput{state.link.synced, state.link.connected, in.text_field_focused,
                                  in.pointer_in_window, in.window_focused, radio.tx_lock, radio.ptt,
                                  state.ui.transmit_sight.seen(state.now()).ptt, in.space});
}

} // namespace tavirex
