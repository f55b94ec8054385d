#pragma once
// What `connect` hands a link thread: the channel ends, where the radio is, and how to talk to it.

#include "comm/civ_replies.h"
#include "comm/proxy_port_health.h"
#include "comm/radio_command.h"
#include "comm/radio_event.h"
#include "comm/radio_model.h"
#include "comm/window_key_watch.h"
#include "platform/channel.h"
#include "platform/repaint.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tavirex {

using StopFlag = std::shared_ptr<std::atomic<bool>>;

// The serial link thread's configuration (modes Local and Server). The thread owns it.
struct LinkConfig {
    Sender<RadioCommand> command_tx; // cloned for each virtual transceiver
    Sender<RadioEvent> event_tx;
    Receiver<RadioCommand> command_rx;
    std::string port_name{};                      // serial port, or the server address for the client
    std::optional<std::string> proxy_port_name{}; // trimmed; absent when blank
    StopFlag stop_flag{};
    std::shared_ptr<RepaintHandle> repaint_context{};
    bool server_mode = false;
    std::uint16_t network_server_port = 50005;
    std::uint32_t baud_rate = 115200;
    std::uint8_t civ_address = 0x94;
    // The selected radio, so replies are judged against its own tuning range.
    RadioModel radio_model = RadioModel::Ic7300;
    // Server mode: the peers that may connect (address ranges); blank: the local networks.
    std::string network_allowed_peers{};
    // Which virtual CAT ports are down; the GUI holds the same one.
    std::shared_ptr<ProxyPortHealth> proxy_health{};
    // The window thread's beat: a key it put down is released when the beat stops.
    std::shared_ptr<const WindowHeartbeat> window_heartbeat{};
};

// The network client thread's configuration: the same fields without the server flag.
struct ClientLinkConfig {
    Sender<RadioCommand> command_tx;
    Sender<RadioEvent> event_tx;
    Receiver<RadioCommand> command_rx;
    std::string port_name{}; // the server's address text
    std::optional<std::string> proxy_port_name{};
    StopFlag stop_flag{};
    std::shared_ptr<RepaintHandle> repaint_context{};
    std::uint16_t network_server_port = 50005;
    std::uint32_t baud_rate = 115200;
    std::uint8_t civ_address = 0x94;
    RadioModel radio_model = RadioModel::Ic7300;
    std::shared_ptr<ProxyPortHealth> proxy_health{};
    std::shared_ptr<const WindowHeartbeat> window_heartbeat{};
};

ClientLinkConfig to_client_link_config(LinkConfig&& config);

// The parser's view of the configured radio.
template <class Config> CivReplyContext reply_context_of(const Config& config) {
    return reply_context_for(config.radio_model, config.civ_address);
}

// The proxy port text with surrounding white space removed; none when nothing is left.
std::optional<std::string> trimmed_proxy_port_name(std::string_view text);

// The settings a connection is built from.
struct LinkRequest {
    ConnectionMode connection_mode = ConnectionMode::Local;
    std::string port_name{};
    std::string network_client_ip{};
    std::string proxy_port_name{};
    std::uint16_t network_server_port = 50005;
    std::uint32_t baud_rate = 115200;
    RadioModel selected_radio = RadioModel::Ic7300;
    std::string network_allowed_peers{};
};

// A new connection's configuration, plus the ends the GUI keeps: its own command sender and the event
// receiver.
struct LinkSetup {
    LinkConfig config;
    Sender<RadioCommand> gui_command_tx;
    Receiver<RadioEvent> gui_event_rx;
};

// New channels, the address of the selected radio, the client's server address as `port_name` in mode
// Client, and new references to the stop flag and the repaint context.
LinkSetup make_link_setup(const LinkRequest& request, const StopFlag& stop_flag,
                          const std::shared_ptr<RepaintHandle>& repaint_context);

} // namespace tavirex
