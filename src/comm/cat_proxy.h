#pragma once
// One thread per proxy port, playing the radio for a CAT program (see virtual_transceiver.h).

#include "comm/event_broadcast.h"
#include "comm/proxy_port_health.h"
#include "comm/radio_command.h"
#include "comm/radio_event.h"
#include "comm/radio_link_config.h"
#include "comm/radio_model.h"
#include "platform/channel.h"
#include "platform/clock.h"
#include "platform/result.h"
#include "platform/serial_port.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavirex {

// Reads never wait: the thread waits in poll() for the CAT program, an event or the next look at the stop
// flag.
inline constexpr milliseconds kProxyReadTimeout{0};
inline constexpr milliseconds kProxyStopCheck{50};
// A port that was lost is looked for this often.
inline constexpr milliseconds kProxyReopenInterval{1000};
// {} is the port name, then the platform's error text.
inline constexpr std::string_view kProxyOpenErrorFormat = "Erreur d'ouverture du port proxy virtuel {}: {}";

// Where a proxy port is, to open it again.
struct ProxyPortPlace {
    std::string name;
    std::uint32_t baud_rate = 115200;
};

// Opens `port_name` and starts its virtual transceiver on a detached thread. On failure nothing is started
// and the channel ends and the flag reference are dropped. `health` hears when the port is lost and back.
Status start_cat_proxy(std::string_view port_name, std::uint32_t baud_rate, std::uint8_t civ_address,
                       Sender<RadioCommand> command_tx, Receiver<RadioEvent> event_rx, StopFlag stop_flag,
                       RadioModel radio_model = RadioModel::Ic7300,
                       std::shared_ptr<ProxyPortHealth> health = nullptr);

// One virtual transceiver per name of the proxy port text, in order, each fed by a new event channel whose
// sender joins `broadcast.proxies` (also when its port does not open: it is then left out without a word).
void start_cat_proxies(const std::optional<std::string>& proxy_port_name, std::uint32_t baud_rate,
                       std::uint8_t civ_address, const Sender<RadioCommand>& command_tx,
                       const StopFlag& stop_flag, RadioModel radio_model, BroadcastContext& broadcast,
                       const std::shared_ptr<ProxyPortHealth>& health = nullptr);

// The thread body: mirrors the events and answers the requests until the stop flag. A port that fails (a
// read error: the pair removed) is closed and opened again once its path is there, looked for every
// second; a CAT program that keyed the radio through it and did not unkey gets a PTT off sent for it as
// its port goes or the thread ends.
void run_virtual_transceiver(SerialPort port, std::uint8_t civ_address, Sender<RadioCommand> command_tx,
                             Receiver<RadioEvent> event_rx, StopFlag stop_flag, RadioModel radio_model,
                             ProxyPortPlace place, std::shared_ptr<ProxyPortHealth> health);

} // namespace tavirex
