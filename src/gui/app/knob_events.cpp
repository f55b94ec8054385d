/*
 * Turns knob events into changes of the radio state and commands for the link. Queued events are
 * drained one by one and handled by kind: attachment refreshes the LEDs, a turn computes a new
 * frequency and passes it to tuning, and keys switch PTT, VFO or tuner. The state changes first,
 * and the command is then built from the new value.
 */
#include "gui/app/knob_events.h"

#include "gui/app/command_send.h"
#include "gui/app/link_control.h"
#include "gui/app/tuning.h"

#include <limits>

namespace tavirex {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

std::int64_t to_signed(std::uint64_t v) {
    return v > static_cast<std::uint64_t>(kMax) ? kMax : std::int64_t(v);
}

std::int64_t saturating_mul(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    // An overflowing product has no zero factor, so differing signs mean it was too low and equal
    // signs too high.
    if (__builtin_mul_overflow(a, b, &out)) return (a < 0) != (b < 0) ? kMin : kMax;
    return out;
}

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    // A sum overflows only when both operands have the same sign, so the sign of b tells which
    // limit was passed.
    if (__builtin_add_overflow(a, b, &out)) return b < 0 ? kMin : kMax;
    return out;
}

void handle_buttons(AppState& s, const Rc28Event& e) {
    // PTT follows the key's level and is sent only on a difference; f1 and f2 instead toggle on
    // each event that carries them.
    if (e.tx != s.radio.ptt) {
        s.radio.ptt = e.tx;
        send_if_synced(s, make_flag_command(RadioCommandKind::SetPtt, s.radio.ptt));
        update_knob_leds(s);
    }
    if (e.f1) {
        s.radio.active_vfo = s.radio.active_vfo == 0 ? 1 : 0;
        send_if_synced(s, make_byte_command(RadioCommandKind::SelectVfo, s.radio.active_vfo));
    }
    if (e.f2) {
        s.radio.tuner = !s.radio.tuner;
        send_if_synced(s, make_flag_command(RadioCommandKind::SetTuner, s.radio.tuner));
    }
}

} // namespace

// 14074000 Hz turned by -3 steps of 100 gives 14073700. The result can be negative: 100 Hz and -2
// steps of 100 give -100.
std::int64_t knob_target_frequency(std::uint64_t frequency, std::int64_t steps, std::uint64_t step) {
    return saturating_add(to_signed(frequency), saturating_mul(steps, to_signed(step)));
}

void handle_knob_event(AppState& state, const Rc28Event& event) {
    switch (event.kind) {
    case Rc28EventKind::Connected:
        state.link.knob_connected = event.on;
        update_knob_leds(state);
        break;
    case Rc28EventKind::Turn:
        set_frequency(state,
                      knob_target_frequency(state.radio.active().hz, event.steps, state.radio.vfo_step));
        break;
    case Rc28EventKind::Buttons:
        handle_buttons(state, event);
        break;
    }
}

void take_knob_events(AppState& state) {
    if (!state.link.knob_event_receiver) return;
    while (auto received = state.link.knob_event_receiver->try_recv())
        handle_knob_event(state, *received.value);
}

} // namespace tavirex
