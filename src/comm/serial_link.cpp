#include "comm/serial_link.h"

#include "comm/cat_proxy.h"
#include "comm/link_thread_setup.h"
#include "comm/link_waiter.h"
#include "comm/serial_link_engine.h"
#include "platform/thread.h"

#include <fmt/format.h>

namespace tavirex {
namespace {

bool stop_requested(const StopFlag& flag) {
    return flag && flag->load();
}

// The GUI's Stop (a Disconnect, the program's close) comes before its stop flag: either ends the mode.
bool stop_taken(Receiver<RadioCommand>& commands) {
    bool stop = false;
    while (auto command = commands.try_recv())
        stop = stop || command.value->kind == RadioCommandKind::Stop;
    return stop;
}

void run_server_mode(LinkConfig config, const SerialLinkHooks& hooks, Console& console) {
    console.out(fmt::format(fmt::runtime(kServerModeLineFormat), config.network_server_port));
    std::shared_ptr<const WakeSignal> stop_wake;
    if (auto created = WakeSignal::create())
        stop_wake = std::make_shared<const WakeSignal>(std::move(*created));
    JoinHandle bridge;
    if (hooks.run_bridge) {
        TcpSerialBridgeArgs args{std::move(config.port_name),
                                 std::move(config.proxy_port_name),
                                 config.stop_flag,
                                 config.baud_rate,
                                 config.network_server_port,
                                 config.civ_address,
                                 std::move(config.network_allowed_peers),
                                 config.event_tx,
                                 config.repaint_context,
                                 hooks.start_guard,
                                 stop_wake};
        auto started = start_thread("tcp-serial", [run = hooks.run_bridge, args = std::move(args)]() mutable {
            run(std::move(args));
        });
        if (started) bridge = std::move(*started);
    }
    // The remote client is master of the radio: what the server's own GUI asks for is dropped, but read, so
    // it cannot pile up for the whole session. A command (the Stop of a disconnect among them) wakes the
    // wait.
    const CommandWake command_wake(config.command_rx);
    PollLinkWaiter waiter(SystemClock::instance(), command_wake.signal());
    for (;;) {
        if (stop_taken(config.command_rx) && config.stop_flag) config.stop_flag->store(true);
        if (stop_requested(config.stop_flag)) break;
        waiter.wait_until(-1, SteadyClock::now() + kLongestLinkWait);
    }
    // The bridge unkeys whoever keyed and lets go of its guard before this thread ends.
    if (stop_wake) stop_wake->raise();
    bridge.join();
}

void run_local_mode(LinkConfig config, const SerialLinkHooks& hooks, Console& console) {
    bind_link_thread(console);
    raise_thread_priority(console);
    BroadcastContext broadcast{std::move(config.event_tx), config.repaint_context, {}};
    ThreadSleeper sleeper;
    const CommandWake command_wake(config.command_rx);
    PollLinkWaiter waiter(SystemClock::instance(), command_wake.signal());
    SerialLinkEngine engine(config.port_name, reply_context_of(config),
                            SerialLinkIo{serial_port_opener(config.port_name, config.baud_rate),
                                         SystemClock::instance(), sleeper, waiter, console},
                            config.command_rx, broadcast);
    engine.watch_window_keys(config.window_heartbeat);
    engine.guard_keys_with(hooks.start_guard);
    start_cat_proxies(config.proxy_port_name, config.baud_rate, config.civ_address, config.command_tx,
                      config.stop_flag, config.radio_model, broadcast, config.proxy_health);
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
        run_local_mode(std::move(config), hooks, console);
}

} // namespace tavirex
