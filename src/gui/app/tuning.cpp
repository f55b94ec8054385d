/*
 * Changes the active VFO in the state, stamps the change and asks for the station lists anew.
 * set_frequency leaves the sending to others, while set_frequency_and_mode and tune_to_memory also
 * send commands, but only on a link both connected and synced. Without such a link just the state
 * changes.
 */
#include "gui/app/tuning.h"

#include "gui/app/command_send.h"

#include <algorithm>

namespace tavirex {

std::uint64_t clamp_to_model(RadioModel model, std::int64_t hz) {
    // Negative values become 0 before the cast; cast directly, -1 would turn into 2^64 - 1 and
    // land on the highest edge.
    return tuning_range(model).nearest(static_cast<std::uint64_t>(std::max<std::int64_t>(hz, 0)));
}

void set_frequency(AppState& state, std::int64_t hz) {
    const std::uint64_t clamped = clamp_to_model(state.settings.selected_radio, hz);
    Vfo& vfo = state.radio.active();
    if (clamped == vfo.hz) return;
    vfo.hz = clamped;
    stamp_local_change(state);
    state.scope.center_frequency = clamped;
    refresh_eibi_lists(state);
}

void set_frequency_and_mode(AppState& state, std::uint64_t hz, RadioMode mode) {
    // A value beyond the signed range is far above every model's limit either way.
    const auto requested = static_cast<std::int64_t>(std::min<std::uint64_t>(hz, INT64_MAX));
    set_frequency(state, requested);
    state.radio.last_sent_frequency = hz;
    Vfo& vfo = state.radio.active();
    vfo.mode = mode;
    // Stamped here as well because set_frequency returns before its own stamp when the frequency
    // is unchanged, and the mode may still be new.
    stamp_local_change(state);
    if (state.link.connected && state.link.synced) {
        send_command(state, make_frequency_command(vfo.hz));
        send_command(state, make_mode_command(vfo.filter, mode));
        send_command(state, make_flag_command(RadioCommandKind::SetDataMode, vfo.data));
    }
    refresh_eibi_lists(state);
}

void tune_to_memory(AppState& state, std::uint64_t hz, RadioMode mode, bool is_data, std::uint8_t filter,
                    std::uint8_t preamp) {
    state.radio.last_sent_frequency = hz;
    state.radio.active() = Vfo{hz, mode, filter, is_data};
    state.radio.preamp = preamp;
    stamp_local_change(state);
    if (state.link.connected && state.link.synced) {
        send_command(state, make_frequency_command(hz));
        send_command(state, make_mode_command(filter, mode));
        send_command(state, make_flag_command(RadioCommandKind::SetDataMode, is_data));
        send_command(state, make_byte_command(RadioCommandKind::SetPreamp, preamp));
    }
    refresh_eibi_lists(state);
}

} // namespace tavirex
