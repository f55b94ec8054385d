#include "comm/cat_proxy.h"

#include "comm/link_thread_setup.h"
#include "comm/link_waiter.h"
#include "comm/port_list.h"
#include "comm/virtual_transceiver.h"
#include "platform/thread.h"
#include "platform/thread_priority.h"
#include "platform/wake_signal.h"

#include <algorithm>
#include <array>
#include <filesystem>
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
    ~CatKeying() { release(); }
    void release() {
        if (keyed_) (void)commands_.send(make_flag_command(RadioCommandKind::SetPtt, false));
        keyed_ = false;
    }
    void sent(const RadioCommand& command) {
        if (command.kind == RadioCommandKind::SetPtt) keyed_ = command.flag();
    }

  private:
    Sender<RadioCommand>& commands_;
    bool keyed_ = false;
};

// The proxy port, open or waiting for its path to be there again.
class ProxyPortLink {
  public:
    ProxyPortLink(SerialPort port, ProxyPortPlace place, std::shared_ptr<ProxyPortHealth> health)
        : port_(std::move(port)), place_(std::move(place)), health_(std::move(health)) {}

    SerialPort* port() { return port_ ? &*port_ : nullptr; }
    // The port failed: it is closed, said once, and looked for again from a second on.
    void lose(std::string_view error, Instant now) {
        port_.reset();
        next_look_ = now + kProxyReopenInterval;
        if (health_) health_->lost(place_.name, error);
    }
    // Once a second while down: the port is opened again as soon as its path is there.
    bool reopen_if_due(Instant now) {
        if (port_ || now < next_look_) return false;
        next_look_ = now + kProxyReopenInterval;
        std::error_code ec;
        if (!std::filesystem::exists(place_.name, ec)) return false;
        auto opened = SerialPort::open(place_.name, SerialSettings{place_.baud_rate, kProxyReadTimeout});
        if (!opened) return false;
        port_.emplace(std::move(*opened));
        if (health_) health_->back(place_.name);
        return true;
    }
    Instant next_look() const { return next_look_; }

  private:
    std::optional<SerialPort> port_;
    ProxyPortPlace place_;
    std::shared_ptr<ProxyPortHealth> health_;
    Instant next_look_{};
};

} // namespace

Status start_cat_proxy(std::string_view port_name, std::uint32_t baud_rate, std::uint8_t civ_address,
                       Sender<RadioCommand> command_tx, Receiver<RadioEvent> event_rx, StopFlag stop_flag,
                       RadioModel radio_model, std::shared_ptr<ProxyPortHealth> health) {
    auto opened = SerialPort::open(port_name, SerialSettings{baud_rate, kProxyReadTimeout});
    if (!opened)
        return make_error(fmt::format(fmt::runtime(kProxyOpenErrorFormat), port_name, opened.error()));
    // The body owns everything it was handed; a thread that cannot start drops it all.
    auto body = [port = std::make_shared<SerialPort>(std::move(*opened)), civ_address,
                 commands = std::make_shared<Sender<RadioCommand>>(std::move(command_tx)),
                 events = std::make_shared<Receiver<RadioEvent>>(std::move(event_rx)), stop_flag, radio_model,
                 place = ProxyPortPlace{std::string(port_name), baud_rate},
                 health = std::move(health)]() mutable {
        run_virtual_transceiver(std::move(*port), civ_address, std::move(*commands), std::move(*events),
                                std::move(stop_flag), radio_model, std::move(place), std::move(health));
    };
    if (auto started = start_detached_thread("cat-proxy", std::move(body)); !started)
        return make_error(fmt::format(fmt::runtime(kProxyOpenErrorFormat), port_name, started.error()));
    return {};
}

void start_cat_proxies(const std::optional<std::string>& proxy_port_name, std::uint32_t baud_rate,
                       std::uint8_t civ_address, const Sender<RadioCommand>& command_tx,
                       const StopFlag& stop_flag, RadioModel radio_model, BroadcastContext& broadcast,
                       const std::shared_ptr<ProxyPortHealth>& health) {
    if (!proxy_port_name) return;
    for (const auto& name : split_port_list(*proxy_port_name)) {
        auto channel = make_channel<RadioEvent>();
        broadcast.proxies.push_back(std::move(channel.sender));
        (void)start_cat_proxy(name, baud_rate, civ_address, command_tx, std::move(channel.receiver),
                              stop_flag, radio_model, health);
    }
}

void run_virtual_transceiver(SerialPort port, std::uint8_t civ_address, Sender<RadioCommand> command_tx,
                             Receiver<RadioEvent> event_rx, StopFlag stop_flag, RadioModel radio_model,
                             ProxyPortPlace place, std::shared_ptr<ProxyPortHealth> health) {
    // Started by the link thread, which keeps a processor to itself: this thread does not share it.
    (void)unbind_current_thread();
    raise_thread_priority();
    VirtualTransceiver transceiver(civ_address, radio_model);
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
    ProxyPortLink link(std::move(port), std::move(place), std::move(health));
    SerialPort* open = nullptr;
    const auto reply = [&](const CatAnswer& answer) {
        for (const auto& command : answer.commands) {
            (void)command_tx.send(command);
            keying.sent(command);
        }
        if (open) (void)open->write_all(answer.reply);
    };
    while (!stop_requested(stop_flag)) {
        // The mirror follows the radio also while the port is down, so a CAT program back finds it current.
        while (auto event = event_rx.try_recv())
            transceiver.apply_event(*event.value, SteadyClock::now());
        if (link.reopen_if_due(SteadyClock::now())) received.clear();
        open = link.port();
        if (!open) {
            waiter.wait_until(-1, std::min(link.next_look(), SteadyClock::now() + kProxyStopCheck));
            continue;
        }
        // A meter read held for the transmission's first reading: answered once it came, or at its deadline.
        transceiver.answer_held(SteadyClock::now(), reply);
        const PortRead read = open->read(chunk);
        if (read.outcome == ReadOutcome::Error) {
            // The CAT program is gone with its port: whatever it keyed is released.
            keying.release();
            link.lose(read.error, SteadyClock::now());
            continue;
        }
        if (read.outcome == ReadOutcome::Data)
            received.insert(received.end(), chunk.begin(), chunk.begin() + read.count);
        transceiver.answer_received(received, SteadyClock::now(), reply);
        Instant wake = SteadyClock::now() + kProxyStopCheck;
        if (const auto held = transceiver.held_until()) wake = std::min(wake, *held);
        waiter.wait_until(open->wait_descriptor(), wake);
    }
    event_rx.set_change_hook({});
}

} // namespace tavirex
