#include "gui/app/state_push.h"

#include "gui/app/radio_fields.h"

namespace tavirex {

std::vector<RadioCommand> full_state_push(const AppState& s) {
    using K = RadioCommandKind;
    const RadioModel model = driven_model(s);
    std::vector<RadioCommand> push{
        make_byte_command(K::SelectVfo, 0),
        make_frequency_command(s.radio.vfos[0].hz),
        make_mode_command(s.radio.vfos[0].filter, s.radio.vfos[0].mode),
        make_flag_command(K::SetDataMode, s.radio.vfos[0].data),
        make_byte_command(K::SelectVfo, 1),
        make_frequency_command(s.radio.vfos[1].hz),
        make_mode_command(s.radio.vfos[1].filter, s.radio.vfos[1].mode),
        make_flag_command(K::SetDataMode, s.radio.vfos[1].data),
        make_byte_command(K::SelectVfo, s.radio.active_vfo),
        make_flag_command(K::SetSplit, s.radio.split_active),
    };
    // Every level and switch the model has, and nothing it lacks.
    for (const RadioCommand& command : parameter_push(s.radio, model))
        push.push_back(command);
    if (radio_model_info(model).scope) {
        push.push_back(make_flag_command(K::SetScopeEnabled, s.scope.enabled));
        push.push_back(make_scope_span_command(s.scope.span));
    }
    // Connecting never transmits: the synchronisation clears ptt before the push.
    push.push_back(make_flag_command(K::SetPtt, s.radio.ptt));
    return push;
}

} // namespace tavirex
