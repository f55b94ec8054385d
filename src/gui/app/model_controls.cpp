/*
 * Tells whether the driven model offers a command or a value, and words the texts for what it
 * lacks by putting the model's name into a translated pattern. The model is asked for on each
 * call, so nothing here needs refreshing when it changes.
 */
#include "gui/app/model_controls.h"

#include "comm/civ_parameters.h"
#include "gui/app/language/language_config.h"

#include <fmt/format.h>

namespace tavirex {
namespace {

std::string named_model_text(const AppState& state, std::string_view key) {
    const std::string_view model = radio_model_info(driven_model(state)).settings_text;
    const std::string_view text = tr(state.language_config, key);
    try {
        // The pattern is known only at run time, so a bad placeholder throws here instead of
        // failing the build.
        return fmt::format(fmt::runtime(text), model);
    } catch (const fmt::format_error&) {
        // An edited translation with a broken placeholder still says what it can.
        return std::string(text);
    }
}

} // namespace

bool control_available(const AppState& state, RadioCommandKind kind) {
    return model_has(driven_model(state), kind);
}

bool control_value_available(const AppState& state, RadioCommandKind kind, std::uint8_t value) {
    const RadioModel model = driven_model(state);
    const CivParameter* p = parameter_for_command(model, kind);
    // A null parameter means no value is available. The upper bound is taken at the active VFO's
    // frequency, so tuning can change the answer.
    return p && value >= p->min && value <= parameter_max(*p, model, state.radio.active().hz);
}

std::string lacking_model_text(const AppState& state) {
    return named_model_text(state, "tip_model_lacks");
}

std::string out_of_range_band_text(const AppState& state) {
    return named_model_text(state, "tip_band_out_of_range");
}

std::string scope_absent_text(const AppState& state) {
    return named_model_text(state, "lbl_scope_absent");
}

} // namespace tavirex
