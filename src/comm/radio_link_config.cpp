/*
 * Builds what the two ends of a radio connection need from one request. make_link_setup creates a
 * command channel and an event channel, puts one end of each in the link thread's configuration
 * and hands the opposite ends back for the GUI. to_client_link_config then narrows such a
 * configuration for a network client by moving out of it. The stop flag, repaint context and proxy
 * port health are shared pointers, so both configurations refer to the same objects.
 */
#include "comm/radio_link_config.h"

namespace tavirex {
namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

// Leaves `config` moved from, so its channel ends and texts must not be used afterwards. The
// server flag and the allowed peers have no place in the result and are dropped.
ClientLinkConfig to_client_link_config(LinkConfig&& config) {
    return ClientLinkConfig{
        .command_tx = std::move(config.command_tx),
        .event_tx = std::move(config.event_tx),
        .command_rx = std::move(config.command_rx),
        .port_name = std::move(config.port_name),
        .proxy_port_name = std::move(config.proxy_port_name),
        .stop_flag = std::move(config.stop_flag),
        .repaint_context = std::move(config.repaint_context),
        .network_server_port = config.network_server_port,
        .baud_rate = config.baud_rate,
        .civ_address = config.civ_address,
        .radio_model = config.radio_model,
        .proxy_health = std::move(config.proxy_health),
        .window_heartbeat = std::move(config.window_heartbeat),
    };
}

// Narrows the view from both ends and copies only what remains, so blanks inside the name stay: "
// a b " gives "a b".
std::optional<std::string> trimmed_proxy_port_name(std::string_view text) {
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    return std::string(text);
}

LinkSetup make_link_setup(const LinkRequest& request, const StopFlag& stop_flag,
                          const std::shared_ptr<RepaintHandle>& repaint_context) {
    auto commands = make_channel<RadioCommand>();
    auto events = make_channel<RadioEvent>();
    const bool client = request.connection_mode == ConnectionMode::Client;
    // The command sender is copied here because the original still goes to the GUI below; both
    // feed the same receiver. `window_heartbeat` is not set and stays null until someone assigns
    // it.
    LinkConfig config{
        .command_tx = commands.sender,
        .event_tx = std::move(events.sender),
        .command_rx = std::move(commands.receiver),
        .port_name = client ? request.network_client_ip : request.port_name,
        .proxy_port_name = trimmed_proxy_port_name(request.proxy_port_name),
        .stop_flag = stop_flag,
        .repaint_context = repaint_context,
        .server_mode = request.connection_mode == ConnectionMode::Server,
        .network_server_port = request.network_server_port,
        .baud_rate = request.baud_rate,
        .civ_address = radio_model_info(request.selected_radio).civ_address,
        .radio_model = request.selected_radio,
        .network_allowed_peers = request.network_allowed_peers,
        .proxy_health = std::make_shared<ProxyPortHealth>(repaint_context),
    };
    return LinkSetup{std::move(config), std::move(commands.sender), std::move(events.receiver)};
}

} // namespace tavirex
