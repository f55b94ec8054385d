/*
 * Turns a snapshot of the link into the main bar's status sentence, its colour and the byte span
 * that may shrink, and picks the looks of the power and reset buttons. The connection mode selects
 * a base sentence, then the notices go in front of it and move the span along. Results come from
 * the arguments alone, so nothing is remembered between frames.
 */
#include "gui/windows/main_bar/main_bar_status.h"

#include "comm/link_scheduler.h"
#include "comm/serial_link_engine.h"
#include "gui/app/language/fill_in.h"

#include <fmt/format.h>

namespace tavirex {
namespace {

constexpr Rgba8 kOnline = rgb_hex(0x00ff00);
constexpr Rgba8 kWaiting = kWarningColour;
constexpr Rgba8 kOffline = rgb_hex(0xdcdcdc);
constexpr Rgba8 kStoreError = rgb_hex(0xff5252);

constexpr Rgba8 kPortUnavailable = rgb_hex(0xff5252);

// `before`, the port's name, then `after`: the name may give way.
StatusLine with_port(std::string_view before, std::string_view port, std::string_view after, Rgba8 colour) {
    // The span counts bytes of the finished text: "ONLINE (" before "COM3" gives offset 8 and
    // length 4. It has to follow whatever is later inserted in front, or it would mark the wrong
    // words.
    std::string text;
    text.reserve(before.size() + port.size() + after.size());
    text.append(before).append(port).append(after);
    return {std::move(text), colour, TextSpan{before.size(), port.size()}};
}

StatusLine local_unsynced_line(const LinkStatusInput& in) {
    switch (in.port_state) {
    case SerialPortState::Opening: {
        const PatternSides sides = split_at_field(in.port_opening);
        return with_port(sides.before, in.port_name, sides.after, kWaiting);
    }
    case SerialPortState::Unavailable: {
        // The pattern is cut at its first field, then the remainder at the next, which leaves the
        // last one for `retry`. A translation has to keep the order reason, port, retry, since the
        // values are placed by position.
        const PatternSides why = split_at_field(in.port_unavailable);
        const PatternSides port = split_at_field(why.after);
        return with_port(fmt::format("{}{}{}", why.before, in.port_problem, port.before), in.port_name,
                         fill_in(port.after, {in.retry}), kPortUnavailable);
    }
    case SerialPortState::Open:
        break;
    }
    // What the radio set's silence may come from goes before the port.
    if (!in.other_address.empty())
        return with_port(fmt::format("ONLINE ({} - ", in.other_address), in.port_name,
                         fmt::format(" {})", in.status_connected), kWaiting);
    return with_port("ONLINE (", in.port_name, fmt::format(" {} - Radio OFF)", in.status_connected),
                     kWaiting);
}

// Why the radio set is not answering, as far as the link knows.
std::string_view silence(const LinkStatusInput& in) {
    return in.other_address.empty() ? std::string_view("Radio OFF") : in.other_address;
}

StatusLine connected_line(const LinkStatusInput& in) {
    switch (in.mode) {
    case ConnectionMode::Local:
        if (in.synced)
            return with_port(fmt::format("ONLINE ({} : ", status_model_name(in.selected_radio)), in.port_name,
                             fmt::format(" @ {} bauds)", in.baud_rate), kOnline);
        return local_unsynced_line(in);
    case ConnectionMode::Server:
        if (in.synced)
            return {fmt::format("ONLINE (Server TCP : {}:{})", in.local_ip, in.server_port), kOnline};
        return {fmt::format("ONLINE (Server TCP : {}:{} - {})", in.local_ip, in.server_port, silence(in)),
                kWaiting};
    case ConnectionMode::Client:
        if (in.synced)
            return {fmt::format("ONLINE (Remote TCP : {}:{})", in.client_ip, in.server_port), kOnline};
        if (!in.other_address.empty())
            return {fmt::format("WAITING... (Remote TCP : {}:{} - {})", in.client_ip, in.server_port,
                                in.other_address),
                    kWaiting};
        return {fmt::format("WAITING... (Remote TCP : {}:{})", in.client_ip, in.server_port), kWaiting};
    }
    // Reached only by a mode outside the three above, which gives an empty line.
    return {};
}

StatusLine disconnected_line(const LinkStatusInput& in) {
    switch (in.mode) {
    case ConnectionMode::Local:
        return with_port(fmt::format("OFFLINE ({} ", in.status_disconnected), in.port_name, ")", kOffline);
    case ConnectionMode::Server:
        return {fmt::format("OFFLINE (Server TCP {}:{})", in.local_ip, in.server_port), kOffline};
    case ConnectionMode::Client:
        return {fmt::format("OFFLINE (TCP {}:{})", in.client_ip, in.server_port), kOffline};
    }
    return {};
}

} // namespace

std::chrono::milliseconds port_retry_interval(std::optional<Instant> power_on_sent, Instant now) {
    // The middle test keeps a clock reading from before the power-on out of the window, as its
    // negative difference would also be below the limit. A difference of exactly kPowerOnWindow
    // already gives the normal interval.
    const bool waking = power_on_sent && now >= *power_on_sent && now - *power_on_sent < kPowerOnWindow;
    return waking ? kPowerOnReopenInterval : kReopenInterval;
}

std::string_view status_model_name(std::size_t selected_radio) {
    return kRadioModels[selected_radio < kRadioModels.size() ? selected_radio : 0].list_text;
}

StatusLine link_status_line(const LinkStatusInput& input) {
    StatusLine line = input.connected ? connected_line(input) : disconnected_line(input);
    // The offset moves by the prefix's bytes, not its characters: in UTF-8 the dot takes two, so a
    // 5-byte notice makes a 9-byte prefix and offset 8 becomes 17. An empty span marks nothing and
    // stays as it is.
    const auto put_first = [&line](std::string_view notice, Rgba8 colour) {
        const std::string prefix = fmt::format("{} · ", notice);
        line.text.insert(0, prefix);
        line.colour = colour;
        if (line.elastic.length > 0) line.elastic.offset += prefix.size();
    };
    // The order sets the rank: each notice lands before the earlier ones and its colour replaces
    // theirs. With a released key and a store error, the error is leftmost and the line is red.
    if (input.connected && !input.link_waiting.empty()) put_first(input.link_waiting, kWaiting);
    if (!input.connected && !input.server_lost.empty()) put_first(input.server_lost, kWaiting);
    if (!input.key_released.empty()) put_first(input.key_released, kWaiting);
    if (!input.store_error.empty()) put_first(input.store_error, kStoreError);
    return line;
}

PowerButton power_button(bool connected, bool synced, ConnectionMode mode) {
    // While the link is down `synced` has no say, and Client mode alone gets a disabled button.
    if (!connected)
        return {"lbl_power_on", false, mode != ConnectionMode::Client, PowerAction::ConnectAndPowerOn};
    if (synced) return {"lbl_power_off", true, true, PowerAction::PowerOff};
    return {"lbl_power_on", false, true, PowerAction::PowerOn};
}

Rgba8 reset_button_fill(bool clicked, bool hovered) {
    if (clicked) return rgb_hex(0x9a1515);
    return hovered ? rgb_hex(0xd32f2f) : rgb_hex(0xb71c1c);
}

} // namespace tavirex
