#include "gui/app/link_control.h"

#include "comm/serial_link.h"
#include "gui/app/audio_hooks.h"
#include "gui/app/command_send.h"
#include "platform/thread.h"

#include <utility>

namespace tavirex {

LinkRequest link_request_of(const AppState& s) {
    return LinkRequest{
        .connection_mode = s.connection_mode,
        .port_name = s.port_name,
        .network_client_ip = s.network_client_ip,
        .proxy_port_name = s.proxy_port_name,
        .network_server_port = s.network_server_port,
        .baud_rate = s.baud_rate,
        .selected_radio = s.selected_radio,
    };
}

Status start_link_thread(ConnectionMode mode, LinkConfig config) {
    if (mode == ConnectionMode::Client)
        return make_error("Le client réseau n'est pas encore disponible dans cette version");
    // std::function needs a copyable body: the move-only configuration travels behind a shared holder.
    auto holder = std::make_shared<LinkConfig>(std::move(config));
    return start_detached_thread("serial-link", [holder] { serial_link_entry(std::move(*holder)); });
}

Status connect(AppState& state, const std::shared_ptr<RepaintHandle>& repaint) {
    // A flag of its own: the previous link thread may not have seen its flag yet. A link still running on the
    // old flag (a connect without a disconnect) loses its channels here and could never be stopped later, so
    // it is told to stop now.
    state.stop_flag->store(true);
    state.stop_flag = std::make_shared<std::atomic<bool>>(false);
    LinkSetup setup = make_link_setup(link_request_of(state), state.stop_flag, repaint);
    state.command_sender = std::move(setup.gui_command_tx);
    state.event_receiver = std::move(setup.gui_event_rx);
    if (Status started = state.services.start_link(state.connection_mode, std::move(setup.config));
        !started) {
        state.stop_flag->store(true);
        state.command_sender.reset();
        state.event_receiver.reset();
        state.connected = false;
        state.synced = false;
        state.network_link_active = false;
        return started;
    }
    state.connected = true;
    state.synced = false;
    state.network_link_active = state.connection_mode == ConnectionMode::Server;
    state.show_config_window = false;
    return {};
}

void disconnect(AppState& state) {
    if (state.ptt) {
        send_command(state, make_flag_command(RadioCommandKind::SetPtt, false));
        state.ptt = false;
    }
    send_command(state, make_command(RadioCommandKind::Stop));
    state.stop_flag->store(true);
    state.services.sleep(kDisconnectGrace);
    state.connected = false;
    state.synced = false;
    state.network_link_active = false;
    update_knob_leds(state);
    stop_rx_bridge(state);
    stop_tx_bridge(state);
    state.command_sender.reset();
    state.event_receiver.reset();
}

void update_knob_leds(AppState& state) {
    if (!state.knob_led_sender) return;
    (void)state.knob_led_sender->try_send(Rc28Leds{
        .transmit = state.ptt, .second = false, .third = false, .knob_connected = state.knob_connected});
}

} // namespace tavirex
