#include "gui/app/link_control.h"

#include "comm/network/network_client.h"
#include "comm/network/tcp_serial_bridge.h"
#include "comm/ptt_guard_process.h"
#include "comm/serial_link.h"
#include "gui/app/audio_hooks.h"
#include "gui/app/command_send.h"
#include "gui/app/link_repaint.h"
#include "gui/app/settings/persist_settings.h"
#include "platform/thread.h"
#include "platform/thread_census.h"

#include <utility>

namespace tavirex {

LinkRequest link_request_of(const AppState& s) {
    return LinkRequest{
        .connection_mode = s.settings.connection_mode,
        .port_name = s.settings.port_name,
        .network_client_ip = s.settings.network_client_ip,
        .proxy_port_name = s.settings.proxy_port_name,
        .network_server_port = s.settings.network_server_port,
        .baud_rate = s.settings.baud_rate,
        .selected_radio = s.settings.selected_radio,
        .network_allowed_peers = s.settings.network_allowed_peers,
    };
}

Status start_link_thread(ConnectionMode mode, LinkConfig config) {
    // std::function needs a copyable body: the move-only configuration travels behind a shared holder.
    auto holder = std::make_shared<LinkConfig>(std::move(config));
    // Counted while it runs: the program's end waits for it to have written its release.
    auto running = link_threads().enter();
    if (mode == ConnectionMode::Client)
        return start_detached_thread("network-client", [holder, running]() mutable {
            network_client_entry(std::move(*holder));
            running.reset();
        });
    const SerialLinkHooks hooks{nullptr,
                                [](TcpSerialBridgeArgs args) { run_tcp_serial_bridge(std::move(args)); },
                                process_key_guard_starter()};
    return start_detached_thread("serial-link", [holder, hooks, running]() mutable {
        run_serial_link(std::move(*holder), hooks);
        running.reset();
    });
}

Status connect(AppState& state, const std::shared_ptr<RepaintHandle>& repaint) {
    // A flag of its own: the previous link thread may not have seen its flag yet. A link still running on the
    // old flag (a connect without a disconnect) loses its channels here and could never be stopped later, so
    // it is told to stop now.
    state.link.stop_flag->store(true);
    state.link.stop_flag = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<RepaintHandle> link_repaint;
    if (repaint) link_repaint = std::make_shared<LinkRepaint>(repaint);
    LinkSetup setup = make_link_setup(link_request_of(state), state.link.stop_flag, link_repaint);
    setup.config.window_heartbeat = state.link.window_heartbeat;
    state.link.command_sender = std::move(setup.gui_command_tx);
    state.link.event_receiver = std::move(setup.gui_event_rx);
    state.link.proxy_health = setup.config.proxy_health;
    state.link.radio_model = state.settings.selected_radio;
    if (Status started = state.services.start_link(state.settings.connection_mode, std::move(setup.config));
        !started) {
        state.link.stop_flag->store(true);
        state.link.command_sender.reset();
        state.link.event_receiver.reset();
        state.link.connected = false;
        state.link.synced = false;
        state.link.network_link_active = false;
        return started;
    }
    state.link.connected = true;
    state.link.synced = false;
    state.link.in_doubt = false;
    state.link.server_lost = false;
    state.link.other_address_notice.clear();
    state.link.port_state = SerialPortState::Opening;
    state.link.port_problem.clear();
    state.link.network_link_active = state.settings.connection_mode == ConnectionMode::Server;
    state.settings.shown[Window::Config] = false;
    return {};
}

void release_ptt(AppState& state) {
    if (!state.radio.ptt) return;
    send_command(state, make_flag_command(RadioCommandKind::SetPtt, false));
    state.radio.ptt = false;
}

void close_link_for_exit(AppState& state) {
    release_ptt(state);
    persist_settings_for_close(state);
    disconnect(state);
    // No link thread is left behind to key or release after the program ended.
    (void)link_threads().wait_all_ended(kLinkEndWait);
}

void close_without_display(AppState& state) {
    if (state.keyer.loop_running) stop_keyer_loop(state);
    close_link_for_exit(state);
    // The settings save just queued is written before the process ends; an import still running is rolled
    // back.
    state.store->finish();
}

void disconnect(AppState& state) {
    release_ptt(state);
    send_command(state, make_command(RadioCommandKind::Stop));
    state.link.stop_flag->store(true);
    state.services.sleep(kDisconnectGrace);
    state.link.connected = false;
    state.link.synced = false;
    state.link.in_doubt = false;
    state.link.network_link_active = false;
    update_knob_leds(state);
    stop_rx_bridge(state);
    stop_tx_bridge(state);
    state.link.command_sender.reset();
    state.link.event_receiver.reset();
    state.link.proxy_health.reset();
}

void update_knob_leds(AppState& state) {
    if (!state.link.knob_led_sender) return;
    (void)state.link.knob_led_sender->try_send(Rc28Leds{.transmit = state.radio.ptt,
                                                        .second = false,
                                                        .third = false,
                                                        .knob_connected = state.link.knob_connected});
}

} // namespace tavirex
