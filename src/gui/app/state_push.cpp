#include "gui/app/state_push.h"

#include "comm/civ_parameters.h"
#include "gui/app/radio_fields.h"

#include <algorithm>
#include <array>

namespace tavirex {

namespace {

using K = RadioCommandKind;

// The levels and switches in the push's fixed order; SetScopeEnabled stands for the scope's two commands.
constexpr std::array<K, 18> kPushOrder{
    K::SetAfGain,
    K::SetRfGain,
    K::SetSquelch,
    K::SetMicGain,
    K::SetRfPower,
    K::SetCompLevel,
    K::SetMonitorLevel,
    K::SetPreamp,
    K::SetAttenuator,
    K::SetAgc,
    K::SetTuner,
    K::SetNoiseBlanker,
    K::SetNoiseReduction,
    K::SetNoiseBlankerLevel,
    K::SetNoiseReductionLevel,
    K::SetScopeEnabled,
    K::SetUsbRxLevel,
    K::SetUsbTxLevel,
};

void push_step(std::vector<RadioCommand>& push, const AppState& s, RadioModel model, K kind) {
    if (kind == K::SetScopeEnabled) {
        if (!radio_model_info(model).scope) return;
        push.push_back(make_flag_command(K::SetScopeEnabled, s.scope.enabled));
        push.push_back(make_scope_span_command(s.scope.span));
        return;
    }
    if (auto command = parameter_setting_command(s.radio, model, kind)) push.push_back(*command);
}

} // namespace

bool vfo_pushed(const AppState& s, std::uint8_t row) {
    return model_can_tune(driven_model(s), s.radio.vfos[row != 0 ? 1 : 0].hz);
}

std::vector<RadioCommand> full_state_push(const AppState& s) {
    const RadioModel model = driven_model(s);
    std::vector<RadioCommand> push;
    for (std::uint8_t row = 0; row < 2; ++row) {
        push.push_back(make_byte_command(K::SelectVfo, row));
        if (!vfo_pushed(s, row)) continue;
        const Vfo& vfo = s.radio.vfos[row];
        push.push_back(make_frequency_command(vfo.hz));
        push.push_back(make_mode_command(vfo.filter, vfo.mode));
        push.push_back(make_flag_command(K::SetDataMode, vfo.data));
    }
    push.push_back(make_byte_command(K::SelectVfo, s.radio.active_vfo));
    push.push_back(make_flag_command(K::SetSplit, s.radio.split_active));
    // Every level and switch the model has, and nothing it lacks; a row not in the fixed order follows it.
    for (const K kind : kPushOrder)
        push_step(push, s, model, kind);
    for (const CivParameterRow& row : civ_parameter_rows())
        if (std::find(kPushOrder.begin(), kPushOrder.end(), row.command) == kPushOrder.end())
            push_step(push, s, model, row.command);
    // Connecting never transmits: the synchronisation clears ptt before the push.
    push.push_back(make_flag_command(K::SetPtt, s.radio.ptt));
    return push;
}

} // namespace tavirex
