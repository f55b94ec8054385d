#include "gui/app/audio_hooks.h"

#include "audio/audio_bridge.h"
#include "audio/audio_devices.h"
#include "audio/audio_layer_use.h"
#include "audio/device_labels.h"
#include "audio/keyer_device_lookup.h"
#include "audio/keyer_playback.h"
#include "gui/app/command_send.h"
#include "gui/app/keyer_editor.h"
#include "gui/app/keyer_loop.h"

#include <algorithm>
#include <fmt/format.h>
#include <utility>

namespace tavirex {

namespace {

std::shared_ptr<AudioBridge>& bridge_of(AppState& state, BridgeKind kind) {
    return kind == BridgeKind::Rx ? state.audio.rx_bridge : state.audio.tx_bridge;
}

BridgeRetry& retry_of(AppState& state, BridgeKind kind) {
    return kind == BridgeKind::Rx ? state.audio.bridge_supervision.rx : state.audio.bridge_supervision.tx;
}

Status start_bridge(AppState& state, BridgeKind kind) {
    const bool rx = kind == BridgeKind::Rx;
    auto bridge = start_audio_bridge(kind, rx ? state.settings.audio_input_device : state.settings.audio_mic_device,
                                     rx ? state.settings.audio_monitor_device : state.settings.audio_output_device,
                                     *state.services.console);
    if (!bridge) return make_error(bridge.error());
    bridge_of(state, kind) = std::move(*bridge);
    return {};
}

void stop_bridge(AppState& state, BridgeKind kind) {
    stop_audio_bridge(std::exchange(bridge_of(state, kind), nullptr), *state.services.console);
}

void supervise_bridge(AppState& state, BridgeKind kind, bool wanted, RepaintHandle& repaint) {
    BridgeRetry& retry = retry_of(state, kind);
    const Instant now = state.now();
    if (auto& bridge = bridge_of(state, kind)) {
        if (auto lost = bridge->lost_stream_error()) {
            state.services.console->err(*lost + "\n");
            stop_bridge(state, kind);
            retry.lost(now);
        }
    }
    switch (retry.decide(wanted, bridge_of(state, kind) != nullptr, now)) {
    case BridgeAction::None:
        break;
    case BridgeAction::Stop:
        stop_bridge(state, kind);
        break;
    case BridgeAction::Start:
        if (Status started = start_bridge(state, kind); started) {
            retry.started();
        } else if (retry.failed(started.error(), now)) {
            state.services.console->err(
                fmt::format(fmt::runtime(bridge_texts(kind).activation_failed), started.error()) + "\n");
        }
        break;
    }
    // Frames may stop coming while nothing changes: ask for one when the next try is due.
    if (wanted && !bridge_of(state, kind) && retry.next_attempt()) {
        const auto wait = std::chrono::ceil<milliseconds>(*retry.next_attempt() - now);
        repaint.request_repaint_after(std::max(wait, milliseconds(1)));
    }
}

// Blank texts (not "Par défaut") take the bare name of the default device of their direction.
void fill_blank(std::string& text, const std::optional<AudioDevice>& device) {
    if (trim_text(text).empty() && device && device->description) text = device->description->name;
}

KeyerRadio keyer_radio(AppState& state) {
    KeyerRadio radio{state.radio.ptt, state.radio.active().data, state.link.last_local_change, {}};
    if (state.link.connected && state.link.command_sender)
        radio.send = [&state](const RadioCommand& command) { send_command(state, command); };
    return radio;
}

} // namespace

void keyer_tick(AppState& state, RepaintHandle& repaint) {
    // The slot editor's dialog and pending save go on while its window is closed.
    poll_keyer_upload(state, repaint);
    save_keyer_edits(state, repaint, false);
    if (!state.keyer.loop_running) return;
    repaint.request_repaint_after(kKeyerRepaintDelay);
    // A failed sound card changes where the keyer's sound would go: the routing line says so at once.
    if (run_keyer_step(state.keyer, KeyerStep{keyer_radio(state), device_keyer_sound(), state.language_config,
                                              state.now()}))
        update_routing_status(state.keyer);
}

void stop_keyer_loop(AppState& state) {
    stop_keyer(state.keyer, keyer_radio(state), state.now());
}

void end_overrun_keyer_transmission(AppState& state) {
    end_overrun_transmission(state.keyer, keyer_radio(state), state.now());
}

void supervise_audio_bridges(AppState& state, RepaintHandle& repaint) {
    supervise_bridge(state, BridgeKind::Rx,
                     state.link.connected && state.link.synced && state.settings.rx_audio_monitor && !state.radio.ptt, repaint);
    supervise_bridge(state, BridgeKind::Tx,
                     state.link.connected && state.link.synced && state.radio.active().data && state.radio.ptt, repaint);
}

void update_routing_status(KeyerState& keyer) {
    const auto layer = AudioLayerUse::start(); // one start for both listings
    const auto default_output = default_audio_device(AudioDirection::Output);
    keyer.routing_status =
        routing_status_text(keyer.keyer_chosen_device, list_device_descriptions(AudioDirection::Output),
                            default_output ? default_output->description : std::nullopt);
}

Status start_rx_bridge(AppState& state) {
    return start_bridge(state, BridgeKind::Rx);
}
Status start_tx_bridge(AppState& state) {
    return start_bridge(state, BridgeKind::Tx);
}
void stop_rx_bridge(AppState& state) {
    stop_bridge(state, BridgeKind::Rx);
}
void stop_tx_bridge(AppState& state) {
    stop_bridge(state, BridgeKind::Tx);
}

void refresh_sound_cards(AppState& state) {
    const auto layer = AudioLayerUse::start(); // one start for the four listings
    state.audio.input_device_list =
        number_duplicate_names(device_labels(list_device_descriptions(AudioDirection::Input)));
    state.audio.output_device_list =
        number_duplicate_names(device_labels(list_device_descriptions(AudioDirection::Output)));
    const auto default_input = default_audio_device(AudioDirection::Input);
    const auto default_output = default_audio_device(AudioDirection::Output);
    fill_blank(state.settings.audio_input_device, default_input);
    fill_blank(state.settings.audio_mic_device, default_input);
    fill_blank(state.settings.audio_output_device, default_output);
    fill_blank(state.settings.audio_monitor_device, default_output);
}

void hold_audio_layer_this_frame(AppState& state) {
    state.audio.frame_layer_used = true;
    if (state.audio.frame_layer) return;
    if (auto layer = AudioLayerUse::start()) state.audio.frame_layer = std::move(*layer);
}

void end_audio_layer_frame(AppState& state) {
    if (!std::exchange(state.audio.frame_layer_used, false)) state.audio.frame_layer.reset();
}

} // namespace tavirex
