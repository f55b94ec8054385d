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
#include "gui/app/window_registry.h"

#include <algorithm>
#include <fmt/format.h>
#include <utility>

namespace tavirex {

namespace {

// How often a missing sound server is looked for while a bridge waits for it.
constexpr Duration kDeviceLookInterval = std::chrono::milliseconds(500);

std::shared_ptr<AudioBridge>& bridge_of(AppState& state, BridgeKind kind) {
    return kind == BridgeKind::Rx ? state.audio.rx_bridge : state.audio.tx_bridge;
}

BridgeRetry& retry_of(AppState& state, BridgeKind kind) {
    return kind == BridgeKind::Rx ? state.audio.bridge_supervision.rx : state.audio.bridge_supervision.tx;
}

Status start_bridge(AppState& state, BridgeKind kind) {
    const bool rx = kind == BridgeKind::Rx;
    auto bridge =
        start_audio_bridge(kind, rx ? state.settings.audio_input_device : state.settings.audio_mic_device,
                           rx ? state.settings.audio_monitor_device : state.settings.audio_output_device,
                           *state.services.console);
    if (!bridge) return make_error(bridge.error());
    bridge_of(state, kind) = std::move(*bridge);
    return {};
}

void stop_bridge(AppState& state, BridgeKind kind) {
    stop_audio_bridge(std::exchange(bridge_of(state, kind), nullptr), *state.services.console);
}

void supervise_bridge(AppState& state, BridgeKind kind, bool wanted, bool devices_changed,
                      RepaintHandle& repaint) {
    BridgeRetry& retry = retry_of(state, kind);
    const Instant now = state.now();
    if (devices_changed) retry.devices_changed();
    if (auto& bridge = bridge_of(state, kind)) {
        if (auto losses = bridge->loss_line(now)) state.services.console->err(*losses + "\n");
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

// While a wanted bridge is missing the layer is held, so the server's reports of a device added (and of
// its own loss) are counted; a server that is gone is looked for every kDeviceLookInterval and its return
// counted too. True when something changed since the last frame: a waiting start is tried at once.
bool watch_devices(AppState& state, bool waiting, RepaintHandle& repaint) {
    AudioState& audio = state.audio;
    if (!waiting) {
        audio.device_watch.reset();
        audio.device_changes_seen = PulseConnection::device_changes();
        return false;
    }
    if (audio.device_watch && !audio.device_watch->connection().ready()) audio.device_watch.reset();
    const Instant now = state.now();
    if (!audio.device_watch && now >= audio.next_device_look) {
        if (auto layer = AudioLayerUse::start()) {
            audio.device_watch = std::move(*layer);
            // A connection made again where the last look found no server: the server is back.
            if (std::exchange(audio.device_server_missing, false)) PulseConnection::note_device_change();
        } else {
            audio.device_server_missing = true;
        }
        audio.next_device_look = now + kDeviceLookInterval;
    }
    if (!audio.device_watch)
        repaint.request_repaint_after(std::chrono::ceil<milliseconds>(kDeviceLookInterval));
    const std::uint64_t changes = PulseConnection::device_changes();
    return std::exchange(audio.device_changes_seen, changes) != changes;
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

// The routing line of the phase that began: the device its sound opened on, else a fresh lookup.
void route_phase(KeyerState& keyer) {
    if (keyer.playback) {
        if (std::string routing = keyer.playback->routing_status(); !routing.empty()) {
            keyer.routing_status = std::move(routing);
            return;
        }
    }
    update_routing_status(keyer);
}

// The delay to the next frame the loop needs, on a grid of kKeyerRepaintDelay (kKeyerKeyPoll while the key
// waits) from the phase's start. Frames that come sooner (the link's reports) ask again for the same
// instant, so the request is never pushed back and the windows showing the loop are built on time.
milliseconds until_next_keyer_frame(const KeyerState& keyer, Instant now) {
    const milliseconds step = keyer.key_requested ? kKeyerKeyPoll : kKeyerRepaintDelay;
    const Duration elapsed = now > keyer.phase_started ? now - keyer.phase_started : Duration::zero();
    const Duration into_step = elapsed % Duration(step);
    return std::max(std::chrono::ceil<milliseconds>(Duration(step) - into_step), milliseconds(1));
}

std::optional<Instant> key_written(const LinkState& link) {
    if (link.ptt_written.value_or(false)) return link.ptt_written_at;
    return std::nullopt;
}

} // namespace

void keyer_tick(AppState& state, RepaintHandle& repaint) {
    // The slot editor's dialog and pending save go on while its window is closed.
    poll_keyer_upload(state, repaint);
    save_keyer_edits(state, repaint, false);
    KeyerState& keyer = state.keyer;
    if (!keyer.loop_running) return;
    const KeyerPhase phase = keyer.phase;
    const bool card_failed =
        run_keyer_step(keyer, KeyerStep{keyer_radio(state), device_keyer_sound(), state.language_config,
                                        state.now(), key_written(state.link)});
    // Each transmit phase says where its sound goes, and a failed sound card where it would go now.
    const bool phase_began = keyer.phase == KeyerPhase::Transmitting && phase != KeyerPhase::Transmitting;
    if (card_failed || phase_began) route_phase(keyer);
    // Every window showing the loop follows it: the countdown while it runs, the stop and its reason at once.
    if (keyer.loop_running)
        repaint.request_repaint_after(until_next_keyer_frame(keyer, state.now()));
    else
        repaint.request_repaint();
}

void stop_keyer_loop(AppState& state) {
    stop_keyer(state.keyer, keyer_radio(state), state.now());
}

void end_overrun_keyer_transmission(AppState& state) {
    end_overrun_transmission(state.keyer, keyer_radio(state), state.now());
}

void supervise_audio_bridges(AppState& state, RepaintHandle& repaint) {
    const bool linked = state.link.connected && state.link.synced;
    const bool rx_wanted = linked && state.settings.rx_audio_monitor && !state.radio.ptt;
    // While the keyer transmits its message, the microphone stays off the air; the operator's own PTT
    // carries it.
    const bool tx_wanted =
        linked && state.radio.active().data && state.radio.ptt && !keyer_transmitting(state.keyer);
    const bool changed = watch_devices(
        state, (rx_wanted && !state.audio.rx_bridge) || (tx_wanted && !state.audio.tx_bridge), repaint);
    supervise_bridge(state, BridgeKind::Rx, rx_wanted, changed, repaint);
    supervise_bridge(state, BridgeKind::Tx, tx_wanted, changed, repaint);
}

void tell_frames_of_device_changes(AppState& state, const std::shared_ptr<RepaintHandle>& repaint) {
    if (state.audio.device_listener_set || !repaint) return;
    state.audio.device_listener_set = true;
    std::weak_ptr<RepaintHandle> weak = repaint;
    PulseConnection::set_device_change_listener([weak] {
        if (auto handle = weak.lock()) handle->request_repaint_of(kApplicationFrameName);
    });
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
