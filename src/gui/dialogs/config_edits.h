#pragma once
// The changes the configuration window makes to the state. Each returns whether the value really changed,
// which is when the window saves; choosing the value already held changes nothing.

#include "comm/radio_model.h"
#include "gui/app/app_state.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tavirex {

bool choose_connection_mode(AppState& state, ConnectionMode mode);

// A newly chosen model also takes its usual serial speed.
bool choose_radio_model(AppState& state, RadioModel model);

bool choose_baud_rate(AppState& state, std::uint32_t baud_rate);

// Replaces a text setting (serial port, virtual ports) by a chosen entry.
bool choose_text(std::string& field, std::string_view value);

// Stores a typed TCP port when the text is one; an invalid text changes nothing.
bool commit_tcp_port(AppState& state, std::string_view text);

// Lists the PC's serial ports again; the chosen port name is left as it is.
void refresh_serial_ports(AppState& state);

} // namespace tavirex
