#pragma once
// The changes the configuration window makes to the state. Each returns whether the value really changed,
// which is when the window saves; choosing the value already held changes nothing.

#include "comm/radio_model.h"
#include "gui/app/app_state.h"
#include "gui/app/settings/performance_profile.h"
#include "gui/window_frame/start_choices.h"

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

bool choose_performance_profile(AppState& state, PerformanceProfile profile);

// A new interface language takes effect at the next translation lookup.
bool choose_language(AppState& state, std::string_view code);

// The renderer text stored under `graphics_renderer` (the OpenGL one when missing or unreadable).
std::string stored_renderer_text();

// The renderer a stored text stands for in the row: the GPU-API one for its exact text, else OpenGL.
Renderer shown_renderer(std::string_view stored);

// Writes the text of `chosen` alone under `graphics_renderer` when it is not the renderer `stored` stands
// for; the program uses it from its next start. True when it was written.
bool choose_renderer(std::string_view stored, Renderer chosen);

// The RX monitoring switch, saved: switched on, the RX bridge starts at once (the supervision stops it in the
// next frame when it is not wanted); switched off, it stops.
void set_rx_monitoring(AppState& state, bool on);

// After a sound-card change: a running bridge restarts on its new devices (RX while monitoring is on, TX
// while transmitting); a start error is left to the supervision.
void restart_rx_bridge_after_device_change(AppState& state);
void restart_tx_bridge_after_device_change(AppState& state);

} // namespace tavirex
