#pragma once
// The serial link thread of the modes Local and Server. Local: the CI-V engine on the radio's serial port
// (serial_link_engine.h) and one virtual transceiver per proxy port. Server: only the TCP-serial bridge,
// which relays the radio and the proxy ports itself, until the stop flag is set.

#include "comm/key_guard.h"
#include "comm/radio_link_config.h"
#include "platform/console.h"
#include "platform/wake_signal.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavirex {

inline constexpr std::string_view kServerModeLineFormat =
    "🖥️ [Intercepteur] Mode SERVEUR actif sur le port réseau {}\n";

// What the Server mode moves to the TCP-serial bridge thread.
struct TcpSerialBridgeArgs {
    std::string port_name;
    std::optional<std::string> proxy_port_name;
    StopFlag stop_flag;
    std::uint32_t baud_rate = 115200;
    std::uint16_t network_server_port = 50005;
    std::uint8_t civ_address = 0x94; // to unkey the radio for a client that left it keyed
    std::string allowed_peers{};     // the peers that may connect; blank: the local networks
    // The server's own GUI hears only what ends the sharing (the listener cannot start).
    std::optional<Sender<RadioEvent>> status_tx{};
    std::shared_ptr<RepaintHandle> repaint{};
    // Each radio port opened gets a guard, armed while a client or a CAT program keeps the radio keyed.
    KeyGuardStarter start_guard{};
    // Raised once the stop flag is set, so the bridge's wait ends at once (none: seen within 250 ms).
    std::shared_ptr<const WakeSignal> stop_wake{};
};
using TcpSerialBridgeRunner = std::function<void(TcpSerialBridgeArgs)>;

struct SerialLinkHooks {
    Console* console = nullptr; // the standard streams when none
    // Runs the bridge on its own thread in Server mode; without one the mode only waits for the stop flag.
    TcpSerialBridgeRunner run_bridge;
    // Each radio port opened gets a guard outside the process (none: no guard).
    KeyGuardStarter start_guard{};
};

// The body `connect` hands to the thread spawner.
void serial_link_entry(LinkConfig config);

// The whole life of one connection on the calling thread; returns when the thread is to end.
void run_serial_link(LinkConfig config);
void run_serial_link(LinkConfig config, const SerialLinkHooks& hooks);

} // namespace tavirex
