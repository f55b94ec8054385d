#include "comm/serial_link.h"

#include "comm/cat_proxy.h"
#include "comm/link_thread_setup.h"
#include "comm/link_waiter.h"
#include "comm/port_list.h"
#include "comm/serial_link_engine.h"
#include "platform/thread.h"
#include "platform/wake_signal.h"

#include <fmt/format.h>
#include <thread>

namespace tavirex {
namespace {

constexpr milliseconds kServerStopPoll{200};

bool stop_requested(const StopFlag& flag) {
    return flag && flag->load();
}

void run_server_mode(LinkConfig config, const SerialLinkHooks& hooks, Console& console) {
    console.out(fmt::format(fmt::runtime(kServerModeLineFormat), config.network_server_port));
    JoinHandle bridge;
    if (hooks.run_bridge) {
        TcpSerialBridgeArgs args{std::move(config.port_name), std::move(config.proxy_port_name),
                                 config.stop_flag, config.baud_rate, config.network_server_port};
        auto started = start_thread("tcp-serial", [run = hooks.run_bridge, args = std::move(args)]() mutable {
            run(std::move(args));
        });
        if (started) bridge = std::move(*started);
    }
    while (!stop_requested(config.stop_flag))
        std::this_thread::sleep_for(kServerStopPoll);
    bridge.join();
}

void start_proxies(const LinkConfig& config, BroadcastContext& broadcast) {
    if (!config.proxy_port_name) return;
    for (const auto& name : split_port_list(*config.proxy_port_name)) {
        auto channel = make_channel<RadioEvent>();
        broadcast.proxies.push_back(std::move(channel.sender));
        // A proxy port that does not open is left out without a word; the link runs on.
        (void)start_cat_proxy(name, config.baud_rate, config.civ_address, config.command_tx,
                              std::move(channel.receiver), config.stop_flag, config.radio_model);
    }
}

// Takes the hook off the channel when the thread ends: the senders outlive it.
struct ChangeHookReset {
    Receiver<RadioCommand>& commands;
    ~ChangeHookReset() { commands.set_change_hook({}); }
};

// A signal the command channel raises on every send, so the waiting link thread takes a command at once;
// none when the system gives no descriptor (the waits then stay short).
std::shared_ptr<const WakeSignal> command_wake_signal(Receiver<RadioCommand>& commands) {
    auto created = WakeSignal::create();
    if (!created) return nullptr;
    auto wake = std::make_shared<const WakeSignal>(std::move(*created));
    commands.set_change_hook([wake] { wake->raise(); });
    return wake;
}

void run_local_mode(LinkConfig config, Console& console) {
    bind_link_thread(console);
    raise_thread_priority(console);
    BroadcastContext broadcast{std::move(config.event_tx), config.repaint_context, {}};
    ThreadSleeper sleeper;
    PollLinkWaiter waiter(SystemClock::instance(), command_wake_signal(config.command_rx));
    const ChangeHookReset hook_reset{config.command_rx};
    SerialLinkEngine engine(config.port_name, reply_context_of(config),
                            SerialLinkIo{serial_port_opener(config.port_name, config.baud_rate),
                                         SystemClock::instance(), sleeper, waiter, console},
                            config.command_rx, broadcast);
    start_proxies(config, broadcast);
    if (stop_requested(config.stop_flag)) return;
    while (engine.run_pass()) {
        if (stop_requested(config.stop_flag)) {
            engine.finish_queued_commands();
            break;
        }
    }
    // The virtual transceivers' channels close first; they end through the stop flag.
    broadcast.proxies.clear();
}

} // namespace

void serial_link_entry(LinkConfig config) {
    run_serial_link(std::move(config));
}

void run_serial_link(LinkConfig config) {
    run_serial_link(std::move(config), SerialLinkHooks{});
}

void run_serial_link(LinkConfig config, const SerialLinkHooks& hooks) {
    Console& console = hooks.console ? *hooks.console : StdConsole::instance();
    if (config.server_mode)
        run_server_mode(std::move(config), hooks, console);
    else
        run_local_mode(std::move(config), console);
}

} // namespace tavirex
