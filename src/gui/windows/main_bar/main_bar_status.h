#pragma once
// What the main bar shows for the state of the link: the status line and its colour, the power button, and
// the colours of the layout-reset button.

#include "comm/radio_model.h"
#include "gui/app/link_status.h"
#include "gui/theme/colour.h"
#include "platform/clock.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavirex {

struct LinkStatusInput {
    bool connected = false;
    bool synced = false;
    ConnectionMode mode = ConnectionMode::Local;
    std::size_t selected_radio = 0;
    std::string_view port_name;
    std::uint32_t baud_rate = 0;
    std::string_view local_ip; // this PC's own address (Server mode)
    std::string_view client_ip;
    std::uint16_t server_port = 0;
    std::string_view status_connected;    // translation of `status_connected`
    std::string_view status_disconnected; // translation of `status_disconnected`
    std::string_view store_error;         // empty while the store works
    std::string_view other_address;       // the link's notice of a radio at another CI-V address, or empty
    std::string_view key_released;        // the link released the window's key by itself, or empty
    std::string_view server_lost;         // the server was lost (not the operator's Disconnect), or empty
    std::string_view link_waiting;        // the link is in doubt and refuses tuning, or empty
    SerialPortState port_state = SerialPortState::Opening; // Local mode: the radio's port as the link told it
    std::string_view port_problem; // why the port cannot be opened (Unavailable), translated
    // Translations: "OUVERTURE DU PORT {}…" (the port), "PORT INDISPONIBLE : {} ({}) - {}" (why, the port,
    // `retry`), and how often the link tries the port again.
    std::string_view port_opening;
    std::string_view port_unavailable;
    std::string_view retry;
};

// The colour of a state that is waiting or wants the operator's eye (orange), legible on the bar.
inline constexpr Rgba8 kWarningColour = rgb_hex(0xff9100);

// The bytes of a text that may give way when the line is too long: the port's name, which can be 80
// characters under /dev/serial/by-id, while the notice around it is what the operator must read.
struct TextSpan {
    std::size_t offset = 0;
    std::size_t length = 0;
    bool operator==(const TextSpan&) const = default;
};

struct StatusLine {
    std::string text;
    Rgba8 colour;
    TextSpan elastic{}; // empty: nothing gives way before the end of the line
};

// The link's state; a store error comes first, in red, since nothing is being saved. In Local mode the port
// is said connected only once the link opened it; while it cannot, the line gives why and that the link keeps
// trying. While the radio set is not answering, a radio heard at another CI-V address is named in place of
// "Radio OFF", before the port. A key the link released by itself is told before the rest, in orange, until
// the transmitter is keyed again; so is a lost server while disconnected (until the next Connect), and a link
// in doubt while connected.
StatusLine link_status_line(const LinkStatusInput& input);

// How often the link tries to open the radio's port again: every 2 s, every 500 ms while it wakes the radio
// after the operator's power-on (`power_on_sent`).
std::chrono::milliseconds port_retry_interval(std::optional<Instant> power_on_sent, Instant now);

// The model name of the status line; an index beyond the list names the first (default) radio.
std::string_view status_model_name(std::size_t selected_radio);

// Below this width the bar shows only the compact lamp.
inline constexpr float kCompactBarWidth = 150;
constexpr bool bar_is_compact(float available_width) {
    return available_width < kCompactBarWidth;
}

enum class PowerAction : std::uint8_t {
    ConnectAndPowerOn, // start the link, then send the power-on
    PowerOn,           // send the power-on on the running link
    PowerOff,          // send the power-off (and, in Local mode, close the link 300 ms later)
};

struct PowerButton {
    std::string_view label_key; // translation key
    bool lit = false;
    bool enabled = true;
    PowerAction action = PowerAction::ConnectAndPowerOn;
};

PowerButton power_button(bool connected, bool synced, ConnectionMode mode);

// Whether the power-off also closes the link after a short wait.
constexpr bool power_off_disconnects(ConnectionMode mode) {
    return mode == ConnectionMode::Local;
}

// Fill of the layout-reset button: darkest in the frame of the click, lighter while hovered.
Rgba8 reset_button_fill(bool clicked, bool hovered);

} // namespace tavirex
