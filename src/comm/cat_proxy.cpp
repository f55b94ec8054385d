#include "comm/cat_proxy.h"

#include "comm/link_thread_setup.h"
#include "comm/link_waiter.h"
#include "comm/port_list.h"
#include "comm/virtual_transceiver.h"
#include "platform/thread.h"
#include "platform/thread_priority.h"
#include "platform/wake_signal.h"

#include <array>
#include <fmt/format.h>
#include <vector>

namespace tavirex {
namespace {

bool stop_requested(const StopFlag& flag) {
    return flag && flag->load();
}

// Whoever keyed unkeys: a CAT program that keyed through this port and then went (its pair removed, a read
// error, the link stopping) must not leave the radio transmitting.
class CatKeying {
  public:
    explicit CatKeying(Sender<RadioCommand>& commands) : commands_(commands) {}
    CatKeying(const CatKeying&) = delete;
    CatKeying& operator=(const CatKeying&) = delete;
    ~CatKeying() {
        if (keyed_) (void)commands_.send(make_flag_command(RadioCommandKind::SetPtt, false));
    }
    void sent(const RadioCommand& command) {
        if (command.kind == RadioCommandKind::SetPtt) keyed_ = command.flag();
    }

  private:
    Sender<RadioCommand>& commands_;
    bool keyed_ = false;
};

} // namespace

Status start_cat_proxy(std::string_view port_name, std::uint32_t baud_rate, std::uint8_t civ_address,
                       Sender<RadioCommand> command_tx, Receiver<RadioEvent> event_rx, StopFlag stop_flag,
                       RadioModel radio_model) {
    auto opened = SerialPort::open(port_name, SerialSettings{baud_rate, kProxyReadTimeout});
    if (!opened)
        return make_error(fmt::format(fmt::runtime(kProxyOpenErrorFormat), port_name, opened.error()));
    // The body owns everything it was handed; a thread that cannot start drops it all.
    auto body = [port = std::make_shared<SerialPort>(std::move(*opened)), civ_address,
                 commands = std::make_shared<Sender<RadioCommand>>(std::move(command_tx)),
                 events = std::make_shared<Receiver<RadioEvent>>(std::move(event_rx)), stop_flag,
                 radio_model]() mutable {
        run_virtual_transceiver(std::move(*port), civ_address, std::move(*commands), std::move(*events),
                                std::move(stop_flag), radio_model);
    };
    if (auto started = start_detached_thread("cat-proxy", std::move(body)); !started)
        return make_error(fmt::format(fmt::runtime(kProxyOpenErrorFormat), port_name, started.error()));
    return {};
}

void start_cat_proxies(const std::optional<std::string>& proxy_port_name, std::uint32_t baud_rate,
                       std::uint8_t civ_address, const Sender<RadioCommand>& command_tx,
                       const StopFlag& stop_flag, RadioModel radio_model, BroadcastContext& broadcast) {
    if (!proxy_port_name) return;
    for (const auto& name : split_port_list(*proxy_port_name)) {
        auto channel = make_channel<RadioEvent>();
        broadcast.proxies.push_back(std::move(channel.sender));
        (void)start_cat_proxy(name, baud_rate, civ_address, command_tx, std::move(channel.receiver),
                              stop_flag, radio_model);
    }
}

void run_virtual_transceiver(SerialPort port, std::uint8_t civ_address, Sender<RadioCommand> command_tx,
                             Receiver<RadioEvent> event_rx, StopFlag stop_flag, RadioModel radio_model) {
    // Started by the link thread, which keeps a processor to itself: this thread does not share it.
    (void)unbind_current_thread();
    raise_thread_priority();
    VirtualTransceiver transceiver(civ_address, tuning_range(radio_model));
    std::array<std::uint8_t, 1024> chunk{};
    std::vector<std::uint8_t> received;
    // Sleeps until the CAT program writes, an event arrives, or the stop flag is due a look.
    std::shared_ptr<const WakeSignal> wake;
    if (auto created = WakeSignal::create()) {
        wake = std::make_shared<const WakeSignal>(std::move(*created));
        event_rx.set_change_hook([wake] { wake->raise(); });
    }
    PollLinkWaiter waiter(SystemClock::instance(), wake);
    CatKeying keying(command_tx);
    while (!stop_requested(stop_flag)) {
        while (auto event = event_rx.try_recv())
            transceiver.apply_event(*event.value, SteadyClock::now());
        const PortRead read = port.read(chunk);
        if (read.outcome == ReadOutcome::Error) break;
        if (read.outcome == ReadOutcome::Data)
            received.insert(received.end(), chunk.begin(), chunk.begin() + read.count);
        transceiver.answer_received(received, SteadyClock::now(), [&](const CatAnswer& answer) {
            for (const auto& command : answer.commands) {
                (void)command_tx.send(command);
                keying.sent(command);
            }
            (void)port.write_all(answer.reply);
        });
        waiter.wait_until(port.wait_descriptor(), SteadyClock::now() + kProxyStopCheck);
    }
    event_rx.set_change_hook({});
}

} // namespace tavirex
