#include "comm/network/network_client.h"

#include "comm/cat_proxy.h"
#include "comm/link_thread_setup.h"
#include "comm/link_waiter.h"
#include "comm/network/socket_stream.h"
#include "comm/serial_link_engine.h"
#include "platform/socket_address.h"
#include "platform/tcp_socket.h"

#include <fmt/format.h>
#include <optional>

namespace tavirex {
namespace {

bool stop_requested(const StopFlag& flag) {
    return flag && flag->load();
}

// The pause between two attempts, in poll(): a command (the Stop of a disconnect) wakes it, and the stop flag
// is looked at between the waiter's longest waits.
void pause_unless_stopped(const StopFlag& flag, LinkWaiter& waiter, milliseconds pause) {
    const Instant end = SteadyClock::now() + pause;
    while (!stop_requested(flag) && SteadyClock::now() < end)
        waiter.wait_until(-1, end);
}

} // namespace

LinkRules network_client_link_rules() {
    LinkRules rules;
    rules.opened_line_format = std::nullopt;
    rules.report_port_state = false;
    rules.active_when_opened = true;
    rules.failure_ends_link = true;
    rules.wake_up_with_command = true;
    rules.status_before_power_off = true;
    rules.probe_in_power_on_window = true;
    rules.watchdog_line = kClientWatchdogLine;
    rules.resumed_line = kClientResumedLine;
    rules.active_line = kClientActiveLine;
    rules.closed_line = kClientClosedLine;
    rules.read_error_format = kClientReadErrorFormat;
    rules.write_error_format = kClientWriteErrorFormat;
    return rules;
}

namespace {

void tell_gui(ClientLinkConfig& config, std::string text) {
    if (config.event_tx.send(status_event(std::move(text), LinkStatusKind::ServerUnreachable)) &&
        config.repaint_context)
        config.repaint_context->request_repaint();
}

// Tries every 1.5 s until connected or stopped; the GUI hears once that the server cannot be reached, not at
// every attempt. None when stopped first, or when the address text does not read.
std::optional<TcpStream> connect_to_server(ClientLinkConfig& config, const std::string& address_text,
                                           LinkWaiter& waiter, Console& console) {
    auto address = parse_socket_address(address_text);
    if (!address) {
        console.err(fmt::format(fmt::runtime(kClientBadAddressLineFormat), address_text, address.error()));
        tell_gui(config, fmt::format(fmt::runtime(kBadServerAddressStatusFormat), address_text));
        // Nothing to retry: the text will not change under this connection.
        while (!stop_requested(config.stop_flag))
            pause_unless_stopped(config.stop_flag, waiter, kServerRetryPause);
        return std::nullopt;
    }
    bool unreachable_told = false;
    while (!stop_requested(config.stop_flag)) {
        auto connected = TcpStream::connect(*address, kServerConnectTimeout);
        if (connected) return std::move(*connected);
        if (!unreachable_told) {
            unreachable_told = true;
            console.err(
                fmt::format(fmt::runtime(kClientUnreachableLineFormat), address_text, connected.error()));
            tell_gui(config, fmt::format(fmt::runtime(kServerUnreachableStatusFormat), address_text));
        }
        pause_unless_stopped(config.stop_flag, waiter, kServerRetryPause);
    }
    return std::nullopt;
}

// The connection, handed to the engine as its port on the first pass; it is never reopened.
PortOpener connection_opener(TcpStream stream) {
    auto held = std::make_shared<std::optional<TcpStream>>(std::move(stream));
    return [held]() -> PortOpening {
        if (!held->has_value()) return {nullptr, {PortOpenCause::InUse, "connexion déjà utilisée"}};
        auto port = std::make_unique<SocketStream>(std::move(**held));
        held->reset();
        return {std::move(port), {}};
    };
}

void run_connected(ClientLinkConfig& config, TcpStream stream, const std::string& address_text,
                   LinkWaiter& waiter, Console& console) {
    BroadcastContext broadcast{config.event_tx, config.repaint_context, {}};
    start_cat_proxies(config.proxy_port_name, config.baud_rate, config.civ_address, config.command_tx,
                      config.stop_flag, config.radio_model, broadcast, config.proxy_health);
    ThreadSleeper sleeper;
    SerialLinkEngine engine(
        address_text, reply_context_of(config),
        SerialLinkIo{connection_opener(std::move(stream)), SystemClock::instance(), sleeper, waiter, console},
        config.command_rx, broadcast, network_client_link_rules());
    engine.watch_window_keys(config.window_heartbeat);
    if (stop_requested(config.stop_flag)) return;
    while (engine.run_pass()) {
        if (stop_requested(config.stop_flag)) {
            engine.finish_queued_commands();
            break;
        }
    }
}

} // namespace

void network_client_entry(LinkConfig config) {
    run_network_client(to_client_link_config(std::move(config)));
}

void run_network_client(ClientLinkConfig config) {
    run_network_client(std::move(config), NetworkClientHooks{});
}

void run_network_client(ClientLinkConfig config, const NetworkClientHooks& hooks) {
    Console& console = hooks.console ? *hooks.console : StdConsole::instance();
    raise_thread_priority(console);
    const std::string address_text = fmt::format("{}:{}", config.port_name, config.network_server_port);
    console.out(fmt::format(fmt::runtime(kConnectingLineFormat), address_text));
    // The thread sleeps in poll() throughout: on the socket, and on a signal each queued command raises.
    const CommandWake command_wake(config.command_rx);
    PollLinkWaiter waiter(SystemClock::instance(), command_wake.signal());
    auto stream = connect_to_server(config, address_text, waiter, console);
    if (!stream) return; // stopped before any connection: silently
    (void)stream->set_no_delay();
    (void)stream->set_keep_alive(kClientKeepAliveIdle, kClientKeepAliveInterval, kClientKeepAliveCount);
    console.out(fmt::format(fmt::runtime(kConnectedLineFormat), address_text));
    if (config.repaint_context) config.repaint_context->request_repaint();
    run_connected(config, std::move(*stream), address_text, waiter, console);
    // Every end of an established connection, whatever its cause, is a lost server for the GUI; the virtual
    // transceivers run on until the stop flag.
    (void)config.event_tx.send(status_event(std::string(kServerLostStatus), LinkStatusKind::ServerLost));
    if (config.repaint_context) config.repaint_context->request_repaint();
    console.out(kClientStoppedLine);
}

} // namespace tavirex
