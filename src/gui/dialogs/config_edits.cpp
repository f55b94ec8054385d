/*
 * Makes single edits to the application state and reports through the return value whether an edit
 * was taken. The choose functions compare with the held value first and return false without
 * writing when it is equal.
 */
#include "gui/dialogs/config_edits.h"

#include "gui/dialogs/config_choices.h"

namespace tavirex {

bool choose_connection_mode(AppState& state, ConnectionMode mode) {
    if (state.connection_mode == mode) return false;
    state.connection_mode = mode;
    return true;
}

bool choose_radio_model(AppState& state, RadioModel model) {
    if (state.selected_radio == model) return false;
    state.selected_radio = model;
    // Reached only on a real change of model, so picking the current model again keeps a speed set
    // through choose_baud_rate.
    state.baud_rate = radio_model_info(model).default_baud_rate;
    return true;
}

bool choose_baud_rate(AppState& state, std::uint32_t baud_rate) {
    if (state.baud_rate == baud_rate) return false;
    state.baud_rate = baud_rate;
    return true;
}

bool choose_text(std::string& field, std::string_view value) {
    if (field == value) return false;
    field.assign(value);
    return true;
}

bool commit_tcp_port(AppState& state, std::string_view text) {
    const auto port = parse_tcp_port(text);
    if (!port) return false;
    // A valid text saves even when it names the stored port, as the typed form may differ ("+80", "080").
    state.network_server_port = *port;
    return true;
}

void refresh_serial_ports(AppState& state) {
    // With no listing service set, the previous list stays.
    if (state.services.list_serial_ports) state.serial_port_list = state.services.list_serial_ports();
}

} // namespace tavirex
