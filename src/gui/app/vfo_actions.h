#pragma once
// What the VFO window's buttons, digits, knob and keys do to the state. Each stamps the operator's change
// (so a radio report arriving just after does not undo it) and queues its radio command only while the link
// is connected and synchronised, except SetPtt from the Space key (connected is enough). The frequency goes
// through `set_frequency`, which clamps it to the selected model's range. While the link is in doubt the
// tuning buttons change nothing; the status button keys only a synchronised link (a release always goes).

#include "gui/app/app_state.h"
#include "gui/app/vfo_input.h"
#include "platform/repaint.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace tavirex {

// "Activate" on the row of VFO `vfo` (0 = A, 1 = B).
void activate_vfo(AppState& state, std::uint8_t vfo);

// "A / B": the other VFO becomes the active one.
void swap_vfo(AppState& state);

// "A = B": the active VFO is copied into the other one.
void equalize_vfo(AppState& state);

void toggle_split(AppState& state);

// A mode button: the active VFO's mode; its filter is kept and sent along.
void choose_mode(AppState& state, RadioMode mode);

// "DATA (D)".
void toggle_data_mode(AppState& state);

// The receive/transmit status button, pressed while it showed `ptt_seen`: it keys only a transmitter at rest
// and seen at rest, and releases otherwise.
void toggle_ptt_button(AppState& state, bool ptt_seen);

// The lock switch: it only changes how Space keys the transmitter.
void toggle_tx_lock(AppState& state);

// A click on digit `index` of the large display: only the step changes, nothing is stamped or sent.
void click_step_digit(RadioState& radio, std::size_t digit_count, std::size_t index);

// One frame of drag on the on-screen knob. The knob has no gate: it tunes before synchronisation too.
void apply_knob_drag(AppState& state, float dx, float dy);

// Space as push-to-talk for a window (the VFO window or the main bar), by `space_ptt`.
void apply_space_ptt(AppState& state, RepaintHandle& repaint, const SpacePttInput& input);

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
void apply_vfo_frame_input(AppState& state, RepaintHandle& repaint, const VfoFrameInput& in);

} // namespace tavirex
