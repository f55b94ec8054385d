#include "gui/app/radio_events.h"

#include "gui/app/build_app_state.h"
#include "gui/app/command_send.h"
#include "gui/app/frequency_text.h"
#include "gui/app/link_control.h"
#include "gui/app/link_status.h"
#include "gui/app/state_push.h"
#include "gui/app/tuning.h"
#include "gui/app/window_ids.h"
#include "gui/scope/waterfall.h"

#include <algorithm>
#include <optional>
#include <string>

namespace tavirex {
namespace {

// A burst is taken in one frame, but a link that never pauses cannot hold the frame forever.
constexpr std::size_t kMaxEventsPerFrame = 4096;

struct Intake {
    Intake(AppState& s, RepaintHandle& r) : state(s), repaint(r) {}
    AppState& state;
    RepaintHandle& repaint;
    bool changed = false;
    bool eibi = false;
    bool resync = false;
    std::optional<std::string> kept_status;
    std::optional<std::string> shown_status;

    void repaint_window(std::string_view id) { repaint.request_repaint_of(id); }
};

void synchronise(Intake& in) {
    AppState& s = in.state;
    s.synced = true;
    s.network_link_active = s.connection_mode != ConnectionMode::Local;
    s.reconnect_attempts = 0;
    if (s.ptt) {
        // Connecting never keys the transmitter, whatever was toggled while disconnected.
        s.ptt = false;
        update_knob_leds(s);
        in.changed = true;
    }
    for (const auto& command : full_state_push(s))
        send_command(s, command);
    // The push wrote the active VFO's frequency, so the throttle has nothing to send; and until the link has
    // written it all the radio still reports its former state, which must not overwrite the pushed one.
    s.last_sent_frequency = s.frequency;
    s.last_local_change = std::max(s.last_local_change, s.now() + kStatePushWriteTime);
    if (s.link_notice_shown) {
        s.status_text = kReadyStatusText;
        s.link_notice_shown = false;
    }
}

void load_vfo_into_current(AppState& s) {
    const bool b = s.active_vfo != 0;
    s.frequency = b ? s.frequency_b : s.frequency_a;
    s.mode = b ? s.mode_b : s.mode_a;
    s.filter = b ? s.filter_b : s.filter_a;
    s.is_data_mode = b ? s.is_data_mode_b : s.is_data_mode_a;
}

void take_frequency(Intake& in, std::uint64_t hz) {
    AppState& s = in.state;
    (s.active_vfo != 0 ? s.frequency_b : s.frequency_a) = hz;
    const bool moved = s.frequency != hz;
    s.frequency = hz;
    // The radio is there already: sending it back would fight its knob (or turn a garbled reply into a
    // retune).
    s.last_sent_frequency = hz;
    s.frequency_text = frequency_text_of(hz);
    if (moved) {
        in.repaint_window(kVfoWindowId);
        in.changed = true;
        in.eibi = true;
    }
}

void take_mode(Intake& in, const RadioEvent& e) {
    AppState& s = in.state;
    const bool b = s.active_vfo != 0;
    (b ? s.mode_b : s.mode_a) = e.mode;
    (b ? s.filter_b : s.filter_a) = e.filter;
    (b ? s.is_data_mode_b : s.is_data_mode_a) = e.data_mode;
    const bool differs = s.mode != e.mode || s.filter != e.filter || s.is_data_mode != e.data_mode;
    s.mode = e.mode;
    s.filter = e.filter;
    s.is_data_mode = e.data_mode;
    if (differs) {
        in.repaint_window(kVfoWindowId);
        in.changed = true;
    }
}

void take_active_vfo(Intake& in, std::uint8_t vfo) {
    AppState& s = in.state;
    const std::uint8_t selected = vfo != 0 ? 1 : 0;
    const bool differs = s.active_vfo != selected;
    s.active_vfo = selected;
    load_vfo_into_current(s);
    s.frequency_text = frequency_text_of(s.frequency);
    if (differs) {
        in.repaint_window(kVfoWindowId);
        in.changed = true;
    }
}

// Stores a reported value that differs; returns whether it did.
template <class T> bool store_if_differs(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}

void take_vfo_value(Intake& in, bool stored) {
    if (!stored) return;
    in.repaint_window(kVfoWindowId);
    in.changed = true;
}

void take_level(Intake& in, std::uint8_t& field, std::uint8_t value) {
    if (!store_if_differs(field, value)) return;
    in.changed = true;
    if (in.state.show_gains_window) in.repaint_window(kGainsWindowId);
}

void take_meter(Intake& in, std::uint8_t meter, std::uint8_t value) {
    AppState& s = in.state;
    std::uint8_t* field = nullptr;
    switch (meter) {
    case 0x02:
        field = &s.meter_s;
        break;
    case 0x11:
        field = &s.meter_power;
        break;
    case 0x12:
        field = &s.meter_swr;
        break;
    case 0x13:
        field = &s.meter_alc;
        break;
    case 0x14:
        field = &s.meter_comp;
        break;
    default:
        return;
    }
    if (store_if_differs(*field, value) && s.show_mid_window) {
        in.repaint_window(kMidWindowId);
        in.changed = true;
    }
}

void take_tx_state(Intake& in, bool on) {
    AppState& s = in.state;
    if (!store_if_differs(s.ptt, on)) return;
    in.repaint_window(kMidWindowId);
    update_knob_leds(s);
    in.changed = true;
}

void take_scope_line(Intake& in, const std::vector<std::uint8_t>& points) {
    AppState& s = in.state;
    if (!points.empty()) add_scope_line(s.scope, points);
    if (s.scope.scope_show_window) {
        in.repaint_window(kScopeWindowId);
        in.changed = true;
    }
}

void take_scope_span(Intake& in, std::uint32_t span) {
    AppState& s = in.state;
    if (!store_if_differs(s.scope.scope_span, span)) return;
    if (s.scope.scope_show_window) {
        in.repaint_window(kScopeWindowId);
        in.changed = true;
    }
}

void take_status(Intake& in, const RadioEvent& e) {
    switch (judge_status(in.state.connection_mode, e.status, e.text)) {
    case StatusVerdict::KeepAndDisconnect:
        in.kept_status = e.text;
        break;
    case StatusVerdict::ShowAndResync:
        in.shown_status = e.text;
        in.resync = true;
        break;
    case StatusVerdict::Resync:
        in.resync = true;
        break;
    }
}

// Reported radio values, taken only outside the hold after a local change.
void take_quiet(Intake& in, const RadioEvent& e) {
    AppState& s = in.state;
    using K = RadioEventKind;
    switch (e.kind) {
    case K::Frequency:
        take_frequency(in, e.hz);
        break;
    case K::OperatingMode:
        take_mode(in, e);
        break;
    case K::ActiveVfo:
        take_active_vfo(in, e.vfo);
        break;
    case K::Split:
        take_vfo_value(in, store_if_differs(s.split_active, e.on));
        break;
    case K::TxState:
        take_tx_state(in, e.on);
        break;
    case K::AfGain:
        take_level(in, s.af_gain, e.value);
        break;
    case K::RfGain:
        take_level(in, s.rf_gain, e.value);
        break;
    case K::Squelch:
        take_level(in, s.squelch, e.value);
        break;
    case K::RfPower:
        take_level(in, s.rf_power, e.value);
        break;
    case K::MicGain:
        take_level(in, s.mic_gain, e.value);
        break;
    case K::CompLevel:
        take_level(in, s.comp_level, e.value);
        break;
    case K::MonitorLevel:
        take_level(in, s.monitor_level, e.value);
        break;
    case K::NoiseBlankerLevel:
        take_level(in, s.noise_blanker_level, e.value);
        break;
    case K::NoiseReductionLevel:
        take_level(in, s.noise_reduction_level, e.value);
        break;
    case K::UsbRxLevel:
        take_level(in, s.usb_rx_level, e.value);
        break;
    case K::UsbTxLevel:
        take_level(in, s.usb_tx_level, e.value);
        break;
    case K::Preamp:
        take_vfo_value(in, store_if_differs(s.preamp, e.value));
        break;
    case K::Attenuator:
        take_vfo_value(in, store_if_differs(s.attenuator, e.on));
        break;
    case K::Agc:
        take_vfo_value(in, store_if_differs(s.agc, e.value));
        break;
    case K::Tuner:
        take_vfo_value(in, store_if_differs(s.tuner, e.on));
        break;
    case K::NoiseBlanker:
        take_vfo_value(in, store_if_differs(s.noise_blanker, e.on));
        break;
    case K::NoiseReduction:
        take_vfo_value(in, store_if_differs(s.noise_reduction, e.on));
        break;
    case K::ScopeSpan:
        take_scope_span(in, e.span_hz);
        break;
    case K::Meter:
    case K::ScopeLine:
    case K::Status:
        break;
    }
}

void take_event(Intake& in, const RadioEvent& e) {
    if (e.kind != RadioEventKind::Status && !in.state.synced) synchronise(in);
    switch (e.kind) {
    case RadioEventKind::Meter:
        take_meter(in, e.meter, e.value);
        return;
    case RadioEventKind::ScopeLine:
        take_scope_line(in, e.points);
        return;
    case RadioEventKind::Status:
        take_status(in, e);
        return;
    default:
        break;
    }
    if (reports_allowed(in.state)) take_quiet(in, e);
}

void finish_intake(Intake& in) {
    AppState& s = in.state;
    if (in.resync) {
        s.synced = false;
        in.changed = true;
        if (s.connection_mode == ConnectionMode::Client) s.network_link_active = false;
    }
    if (in.shown_status) {
        s.status_text = *in.shown_status;
        s.link_notice_shown = true;
    }
    if (in.kept_status) {
        s.link_notice_shown = false;
        if (s.reconnect_attempts > 0) {
            --s.reconnect_attempts;
            disconnect(s);
            s.status_text = std::string(kReconnectingText);
            s.reconnect_deadline = s.now() + kReconnectDelay;
        } else {
            disconnect(s);
            s.status_text = *in.kept_status;
        }
    }
    if (in.eibi) refresh_eibi_lists(s);
    if (in.changed) in.repaint.request_repaint();
}

} // namespace

bool reports_allowed(const AppState& state) {
    const Instant now = state.now();
    const Duration elapsed = now > state.last_local_change ? now - state.last_local_change : Duration::zero();
    return elapsed >= kLocalChangeHold;
}

void take_radio_events(AppState& state, const std::shared_ptr<RepaintHandle>& repaint) {
    if (!state.event_receiver) return;
    Intake in(state, *repaint);
    std::size_t taken = 0;
    for (; taken < kMaxEventsPerFrame; ++taken) {
        auto received = state.event_receiver->try_recv();
        if (!received) break;
        take_event(in, *received.value);
    }
    if (taken == kMaxEventsPerFrame) repaint->request_repaint();
    finish_intake(in);
}

} // namespace tavirex
