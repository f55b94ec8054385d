#include "gui/app/tuning.h"

#include "gui/app/command_send.h"
#include "gui/app/frequency_text.h"

#include <algorithm>

namespace tavirex {
namespace {

std::uint64_t& active_frequency(AppState& s) {
    return s.active_vfo != 0 ? s.frequency_b : s.frequency_a;
}
RadioMode& active_mode(AppState& s) {
    return s.active_vfo != 0 ? s.mode_b : s.mode_a;
}
std::uint8_t& active_filter(AppState& s) {
    return s.active_vfo != 0 ? s.filter_b : s.filter_a;
}
bool& active_data_mode(AppState& s) {
    return s.active_vfo != 0 ? s.is_data_mode_b : s.is_data_mode_a;
}

} // namespace

std::uint64_t clamp_to_model(RadioModel model, std::int64_t hz) {
    const auto& info = radio_model_info(model);
    return static_cast<std::uint64_t>(std::clamp(hz, info.min_frequency_hz, info.max_frequency_hz));
}

void refresh_eibi_lists(AppState& state) {
    state.eibi_results = search_eibi(state.eibi_search_text, state.frequency);
    state.nearby_stations = eibi_near_frequency(state.frequency);
}

void set_frequency(AppState& state, std::int64_t hz) {
    const std::uint64_t clamped = clamp_to_model(state.selected_radio, hz);
    if (clamped == state.frequency) return;
    state.frequency = clamped;
    active_frequency(state) = clamped;
    state.frequency_text = frequency_text_of(clamped);
    stamp_local_change(state);
    state.scope.scope_center_frequency = clamped;
    refresh_eibi_lists(state);
}

void set_frequency_and_mode(AppState& state, std::uint64_t hz, RadioMode mode) {
    // A value beyond the signed range is far above every model's limit either way.
    const auto requested = static_cast<std::int64_t>(std::min<std::uint64_t>(hz, INT64_MAX));
    set_frequency(state, requested);
    state.last_sent_frequency = hz;
    state.mode = mode;
    active_mode(state) = mode;
    stamp_local_change(state);
    if (state.connected && state.synced) {
        send_command(state, make_frequency_command(state.frequency));
        send_command(state, make_mode_command(state.filter, mode));
        send_command(state, make_flag_command(RadioCommandKind::SetDataMode, state.is_data_mode));
    }
    refresh_eibi_lists(state);
}

void tune_to_memory(AppState& state, std::uint64_t hz, RadioMode mode, bool is_data, std::uint8_t filter,
                    std::uint8_t preamp) {
    state.frequency = hz;
    state.last_sent_frequency = hz;
    active_frequency(state) = hz;
    active_mode(state) = mode;
    active_filter(state) = filter;
    active_data_mode(state) = is_data;
    state.frequency_text = frequency_text_of(hz);
    state.mode = mode;
    state.is_data_mode = is_data;
    state.filter = filter;
    state.preamp = preamp;
    stamp_local_change(state);
    if (state.connected && state.synced) {
        send_command(state, make_frequency_command(hz));
        send_command(state, make_mode_command(filter, mode));
        send_command(state, make_flag_command(RadioCommandKind::SetDataMode, is_data));
        send_command(state, make_byte_command(RadioCommandKind::SetPreamp, preamp));
    }
    refresh_eibi_lists(state);
}

} // namespace tavirex
