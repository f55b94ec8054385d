#pragma once
// What the VFO window's buttons, digits, knob and keys do to the state. `State` is the application state in
// the window and a plain record in tests; it needs the fields named here (frequency, frequency_a/_b, mode,
// mode_a/_b, filter, filter_a/_b, is_data_mode, is_data_mode_a/_b, active_vfo, split_active, vfo_step, ptt,
// tx_lock, frequency_text, knob_angle, knob_drag_remainder, vfo_area_hovered, connected, synced). A command
// is queued only when the link is connected and synchronised, except SetPtt from the Space key (connected is
// enough).

#include "gui/app/frequency_text.h"
#include "gui/view/frequency_format.h"
#include "gui/view/tuning_steps.h"
#include "gui/view/vfo_input.h"
#include "gui/view/vfo_port.h"
#include "platform/repaint.h"

#include <chrono>
#include <cstdint>

namespace tavirex {

template <class State> bool vfo_link_ready(const State& s) {
    return s.connected && s.synced;
}

// Loads the active VFO's remembered values as the current ones (the frequency as stored, not clamped).
template <class State> void load_active_vfo(State& s) {
    const bool b = s.active_vfo != 0;
    s.frequency = b ? s.frequency_b : s.frequency_a;
    s.mode = b ? s.mode_b : s.mode_a;
    s.filter = b ? s.filter_b : s.filter_a;
    s.is_data_mode = b ? s.is_data_mode_b : s.is_data_mode_a;
    s.frequency_text = frequency_text_of(s.frequency);
}

// "Activate" on the row of VFO `vfo` (0 = A, 1 = B).
template <class State> void activate_vfo(State& s, VfoPort& port, std::uint8_t vfo) {
    port.stamp();
    s.active_vfo = vfo;
    load_active_vfo(s);
    if (vfo_link_ready(s)) port.send(VfoCommand::select_vfo(vfo));
}

// "A / B": the other VFO becomes the current one.
template <class State> void swap_vfo(State& s, VfoPort& port) {
    port.stamp();
    s.active_vfo = s.active_vfo != 0 ? 0 : 1;
    load_active_vfo(s);
    if (vfo_link_ready(s)) port.send(VfoCommand::swap_vfo());
}

// "A = B": the active VFO is copied into the other one.
template <class State> void equalize_vfo(State& s, VfoPort& port) {
    port.stamp();
    if (s.active_vfo == 0) {
        s.frequency_b = s.frequency_a;
        s.mode_b = s.mode_a;
        s.filter_b = s.filter_a;
        s.is_data_mode_b = s.is_data_mode_a;
    } else {
        s.frequency_a = s.frequency_b;
        s.mode_a = s.mode_b;
        s.filter_a = s.filter_b;
        s.is_data_mode_a = s.is_data_mode_b;
    }
    if (vfo_link_ready(s)) port.send(VfoCommand::equalize_vfo());
}

template <class State> void toggle_split(State& s, VfoPort& port) {
    port.stamp();
    s.split_active = !s.split_active;
    if (vfo_link_ready(s)) port.send(VfoCommand::set_split(s.split_active));
}

// A mode button: the mode of the current and of the active VFO; the filter is kept and sent along.
template <class State, class Mode> void choose_mode(State& s, VfoPort& port, Mode mode) {
    port.stamp();
    s.mode = mode;
    (s.active_vfo == 0 ? s.mode_a : s.mode_b) = mode;
    if (vfo_link_ready(s)) {
        port.send(VfoCommand::set_mode(s.filter, static_cast<std::uint8_t>(mode)));
        port.send(VfoCommand::set_data_mode(s.is_data_mode));
    }
}

// "DATA (D)".
template <class State> void toggle_data_mode(State& s, VfoPort& port) {
    port.stamp();
    s.is_data_mode = !s.is_data_mode;
    (s.active_vfo == 0 ? s.is_data_mode_a : s.is_data_mode_b) = s.is_data_mode;
    if (vfo_link_ready(s)) port.send(VfoCommand::set_data_mode(s.is_data_mode));
}

// The receive/transmit status button.
template <class State> void toggle_ptt_button(State& s, VfoPort& port) {
    port.stamp();
    s.ptt = !s.ptt;
    if (vfo_link_ready(s)) port.send(VfoCommand::set_ptt(s.ptt));
}

// The lock switch: it only changes how Space keys the transmitter.
template <class State> void toggle_tx_lock(State& s, VfoPort& port) {
    port.stamp();
    s.tx_lock = !s.tx_lock;
}

// A click on digit `index` of the large display: only the step changes, nothing is stamped or sent.
template <class State> void click_step_digit(State& s, std::size_t digit_count, std::size_t index) {
    s.vfo_step = step_for_digit(digit_count, index);
}

// One frame of drag on the on-screen knob. The knob has no gate: it tunes before synchronisation too.
template <class State> void apply_knob_drag(State& s, VfoPort& port, float dx, float dy) {
    const KnobTurn turn = knob_drag(s.knob_angle, s.knob_drag_remainder, dx, dy);
    s.knob_angle = turn.angle;
    s.knob_drag_remainder = turn.remainder;
    if (turn.steps != 0) port.set_frequency(tuned_frequency(s.frequency, turn.steps, s.vfo_step));
}

// Space as push-to-talk for a window (the VFO window or the main bar), by `space_ptt`.
template <class State>
void apply_space_ptt(State& s, VfoPort& port, RepaintHandle& repaint, const SpacePttInput& input) {
    const SpacePttOutcome outcome = space_ptt(input);
    for (std::size_t i = 0; i < outcome.count; ++i) {
        port.stamp();
        s.ptt = outcome.changes[i].on;
        if (outcome.changes[i].send) port.send(VfoCommand::set_ptt(s.ptt));
        repaint.request_repaint();
    }
}

// The input of the VFO window for one frame, read after its body was drawn.
struct VfoFrameInput {
    bool pointer_in_window = false;
    bool window_focused = false;
    bool text_field_focused = false;
    float scroll_y = 0; // raw vertical scroll of the frame
    ArrowKeys arrows{};
    KeyActivity space{};
};

inline constexpr std::chrono::milliseconds kHoveredVfoRepaint{100};

// Wheel and arrow keys over the framed panel once synchronised, then Space.
template <class State>
void apply_vfo_frame_input(State& s, VfoPort& port, RepaintHandle& repaint, const VfoFrameInput& in) {
    if (s.vfo_area_hovered && s.synced) {
        repaint.request_repaint_after(kHoveredVfoRepaint); // keeps the step digit blinking
        if (const int k = wheel_steps(in.scroll_y); k != 0) {
            port.set_frequency(tuned_frequency(s.frequency, k, s.vfo_step));
            s.knob_angle += kKnobRadiansPerWheelStep * static_cast<float>(k);
            repaint.request_repaint();
        }
        if (!in.text_field_focused) {
            const ArrowOutcome arrows = arrow_keys(s.vfo_step, in.arrows);
            s.vfo_step = arrows.step;
            if (arrows.tune_up) port.set_frequency(tuned_frequency(s.frequency, 1, s.vfo_step));
            if (arrows.tune_down) port.set_frequency(tuned_frequency(s.frequency, -1, s.vfo_step));
            if (arrows.repaint) repaint.request_repaint();
        }
    }
    apply_space_ptt(s, port, repaint,
                    SpacePttInput{s.synced, s.connected, in.text_field_focused, in.pointer_in_window,
                                  in.window_focused, s.tx_lock, s.ptt, in.space});
}

} // namespace tavirex
