#include "gui/app/radio_events.h"

#include "comm/civ_parameters.h"
#include "gui/app/build_app_state.h"
#include "gui/app/command_send.h"
#include "gui/app/link_control.h"
#include "gui/app/link_status.h"
#include "gui/app/radio_fields.h"
#include "gui/app/state_push.h"
#include "gui/app/tuning.h"
#include "gui/app/waterfall.h"
#include "gui/app/window_registry.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace tavirex {
namespace {

// A burst is taken in one frame, but a link that never pauses cannot hold the frame forever.
constexpr std::size_t kMaxEventsPerFrame = 4096;

struct Intake {
    Intake(AppState& s, RepaintHandle& r) : state(s), repaint(r) {}
    AppState& state;
    RepaintHandle& repaint;
    bool changed = false;        // something any window may show changed: every window is built again
    bool scope_or_meter = false; // only a scope line or a meter reading changed: its window was named
    bool eibi = false;
    bool resync = false;
    bool doubt = false; // the radio fell silent on a synchronised network link
    std::optional<std::string> kept_status;
    bool server_lost = false;
    std::optional<std::string> shown_status;

    void repaint_window(Window window) { repaint.request_repaint_of(window_row(window).name); }
};

void synchronise(Intake& in) {
    AppState& s = in.state;
    s.link.synced = true;
    s.link.in_doubt = false;
    s.link.network_link_active = s.settings.connection_mode != ConnectionMode::Local;
    s.link.reconnect_attempts = 0;
    if (s.radio.ptt) {
        // Connecting never keys the transmitter, whatever was toggled while disconnected.
        s.radio.ptt = false;
        update_knob_leds(s);
        in.changed = true;
    }
    for (const auto& command : full_state_push(s))
        send_command(s, command);
    // The push wrote the active VFO's frequency, so the throttle has nothing to send; and until the link has
    // written it all the radio still reports its former state, which must not overwrite the pushed one.
    s.radio.last_sent_frequency = s.radio.active().hz;
    s.link.last_local_change = std::max(s.link.last_local_change, s.now() + kStatePushWriteTime);
    // A remembered frequency the model cannot tune was not pushed: that VFO shows the radio's own.
    s.link.mode_after_frequency.reset();
    for (std::uint8_t row = 0; row < 2; ++row)
        s.link.reading_awaited_until[row] =
            vfo_pushed(s, row) ? Instant{} : s.link.last_local_change + kLocalChangeHold;
    if (s.link.notice_shown) {
        s.link.status_text = kReadyStatusText;
        s.link.notice_shown = false;
    }
}

void take_frequency(Intake& in, std::uint64_t hz) {
    // The radio is there already: sending it back would fight its knob (or turn a garbled reply into a
    // retune).
    in.state.radio.last_sent_frequency = hz;
    Vfo& vfo = in.state.radio.active();
    if (vfo.hz == hz) return;
    vfo.hz = hz;
    in.repaint_window(Window::Vfo);
    in.changed = true;
    in.eibi = true;
}

void take_mode(Intake& in, const RadioEvent& e) {
    Vfo& vfo = in.state.radio.active();
    const Vfo reported{vfo.hz, e.mode, e.filter, e.data_mode};
    if (vfo == reported) return;
    vfo = reported;
    in.repaint_window(Window::Vfo);
    in.changed = true;
}

// A VFO change is followed, never undone: the frequency the program remembers for that VFO is not written
// back (the link reads the radio's own, which then replaces it).
void take_active_vfo(Intake& in, std::uint8_t vfo) {
    RadioState& radio = in.state.radio;
    const std::uint8_t selected = vfo != 0 ? 1 : 0;
    if (radio.active_vfo == selected) return;
    radio.active_vfo = selected;
    radio.last_sent_frequency = radio.active().hz;
    in.repaint_window(Window::Vfo);
    in.changed = true;
}

void take_unselected_vfo(Intake& in, const RadioEvent& e) {
    RadioState& radio = in.state.radio;
    Vfo& vfo = radio.vfos[radio.active_vfo != 0 ? 0 : 1];
    const Vfo reported = e.kind == RadioEventKind::OtherVfoFrequency
                             ? Vfo{e.hz, vfo.mode, vfo.filter, vfo.data}
                             : Vfo{vfo.hz, e.mode, e.filter, e.data_mode};
    if (vfo == reported) return;
    vfo = reported;
    in.repaint_window(Window::Vfo);
    in.changed = true;
}

// Stores a reported value that differs; returns whether it did.
template <class T> bool store_if_differs(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}

void take_vfo_value(Intake& in, bool stored) {
    if (!stored) return;
    in.repaint_window(Window::Vfo);
    in.changed = true;
}

// A level or a switch of the parameter table: a level is the gains window's, a switch or a selector the
// reception window's.
void take_parameter(Intake& in, const RadioEvent& e) {
    const RadioField* field = radio_field_for_event(e.kind);
    const CivParameterRow* row = parameter_row_for_event(e.kind);
    if (!field || !row) return;
    const bool stored = store_radio_field(in.state.radio, *field, parameter_event_value(row->value, e));
    if (row->value != CivValue::Level) {
        take_vfo_value(in, stored);
        return;
    }
    if (!stored) return;
    in.changed = true;
    if (in.state.settings.shown[Window::Gains]) in.repaint_window(Window::Gains);
}

// The field of a reported meter; none for a reading the windows do not show.
std::uint8_t* meter_field(RadioState& radio, MeterKind meter) {
    switch (meter) {
    case MeterKind::S:
        return &radio.meter_s;
    case MeterKind::Power:
        return &radio.meter_power;
    case MeterKind::Swr:
        return &radio.meter_swr;
    case MeterKind::Alc:
        return &radio.meter_alc;
    case MeterKind::Comp:
        return &radio.meter_comp;
    }
    return nullptr;
}

void take_meter(Intake& in, MeterKind meter, std::uint8_t value) {
    std::uint8_t* field = meter_field(in.state.radio, meter);
    if (field && store_if_differs(*field, value) && in.state.settings.shown[Window::Reception]) {
        in.repaint_window(Window::Reception);
        in.scope_or_meter = true;
    }
}

void take_tx_state(Intake& in, bool on) {
    AppState& s = in.state;
    if (!store_if_differs(s.radio.ptt, on)) return;
    if (!on) {
        // In receive the radio's transmit meters read 0; the link no longer polls them.
        for (std::uint8_t* meter :
             {&s.radio.meter_power, &s.radio.meter_swr, &s.radio.meter_alc, &s.radio.meter_comp})
            *meter = 0;
    }
    in.repaint_window(Window::Reception);
    update_knob_leds(s);
    in.changed = true;
}

void take_scope_line(Intake& in, const std::vector<std::uint8_t>& points) {
    AppState& s = in.state;
    if (!points.empty()) add_scope_line(s.scope, points);
    if (s.settings.shown[Window::Scope]) {
        in.repaint_window(Window::Scope);
        in.scope_or_meter = true;
    }
}

void take_scope_span(Intake& in, std::uint32_t span) {
    AppState& s = in.state;
    if (!store_if_differs(s.scope.span, span)) return;
    if (s.settings.shown[Window::Scope]) {
        in.repaint_window(Window::Scope);
        in.changed = true;
    }
}

// The port's state is shown while the link retries on its own; a port that is not open has no radio behind
// it.
void take_port_state(Intake& in, const RadioEvent& e) {
    LinkState& link = in.state.link;
    if (e.status == LinkStatusKind::PortOpened) {
        link.port_state = SerialPortState::Open;
        link.port_problem.clear();
    } else {
        link.port_state = SerialPortState::Unavailable;
        link.port_problem = e.text;
        in.resync = true;
    }
    in.changed = true;
}

void take_status(Intake& in, const RadioEvent& e) {
    const ConnectionMode mode = in.state.settings.connection_mode;
    switch (judge_status(mode, e.status)) {
    case StatusVerdict::KeepAndDisconnect:
        in.kept_status = e.text;
        in.server_lost = e.status == LinkStatusKind::ServerLost;
        break;
    case StatusVerdict::ShowAndResync:
        in.shown_status = e.text;
        in.resync = true;
        if (e.status == LinkStatusKind::PortSuspended) {
            in.state.link.port_state = SerialPortState::Unavailable;
            in.state.link.port_problem = e.text;
        }
        break;
    case StatusVerdict::Resync:
        in.resync = true;
        if (mode == ConnectionMode::Client && e.status == LinkStatusKind::RadioSilent && in.state.link.synced)
            in.doubt = true;
        break;
    case StatusVerdict::Tell:
        in.state.link.other_address_notice = e.text;
        in.changed = true;
        break;
    case StatusVerdict::PortState:
        take_port_state(in, e);
        break;
    case StatusVerdict::KeyReleased:
        // The radio is in receive: so is the program (a keyer phase then stops as on the operator's release).
        in.shown_status = e.text;
        in.state.link.key_released_notice = e.text;
        if (in.state.radio.ptt) {
            in.state.radio.ptt = false;
            update_knob_leds(in.state);
        }
        in.changed = true;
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
    case K::OtherVfoFrequency:
    case K::OtherVfoMode:
        take_unselected_vfo(in, e);
        break;
    case K::Split:
        take_vfo_value(in, store_if_differs(s.radio.split_active, e.on));
        break;
    case K::TxState:
        take_tx_state(in, e.on);
        break;
    case K::ScopeSpan:
        take_scope_span(in, e.span_hz);
        break;
    default:
        take_parameter(in, e);
        break;
    case K::Meter:
    case K::ScopeLine:
    case K::Status:
    case K::VfoSelectWritten:
    case K::PttWritten:
    case K::SplitWritten:
    case K::DataModeWritten:
    case K::VfoSwapWritten:
    case K::CommandAnswered:
    case K::FrequencyAnswered:
        break;
    }
}

// The radio exchanged its VFOs' contents and kept its selection.
void take_vfo_swap(Intake& in) {
    RadioState& radio = in.state.radio;
    std::swap(radio.vfos[0], radio.vfos[1]);
    radio.last_sent_frequency = radio.active().hz;
    in.repaint_window(Window::Vfo);
    in.changed = true;
    in.eibi = true;
}

// What the link wrote is the radio's state from now on, whoever asked (the operator, a CAT program): it is
// shown at once, also within the hold after a local change, which only keeps older reports out.
void take_written(Intake& in, const RadioEvent& e) {
    AppState& s = in.state;
    switch (e.kind) {
    case RadioEventKind::VfoSelectWritten:
        // The read-back that follows belongs to that VFO.
        take_active_vfo(in, e.vfo);
        break;
    case RadioEventKind::VfoSwapWritten:
        take_vfo_swap(in);
        break;
    case RadioEventKind::SplitWritten:
        take_vfo_value(in, store_if_differs(s.radio.split_active, e.on));
        break;
    case RadioEventKind::DataModeWritten:
        take_vfo_value(in, store_if_differs(s.radio.active().data, e.on));
        break;
    case RadioEventKind::PttWritten:
        s.link.ptt_written = e.on;
        s.link.ptt_written_at = s.now();
        take_tx_state(in, e.on);
        break;
    default:
        break;
    }
}

// The radio's answer to the frequency the link set last. Taken: the band's mode waiting for it goes out.
// Refused: the hold ends and both VFOs take the radio's readings, which the link asks for at once.
void take_frequency_answer(Intake& in, const RadioEvent& e) {
    AppState& s = in.state;
    auto waiting = std::exchange(s.link.mode_after_frequency, std::nullopt);
    if (e.on) {
        if (waiting && s.now() <= waiting->deadline) {
            send_command(s, waiting->mode);
            send_command(s, waiting->data);
        }
        return;
    }
    s.link.last_local_change = std::min(s.link.last_local_change, s.now() - kLocalChangeHold);
}

// A frequency or mode reading of a VFO row the program waits for is taken within the hold too.
bool reading_awaited(const AppState& s, const RadioEvent& e) {
    using K = RadioEventKind;
    const std::uint8_t active = s.radio.active_vfo != 0 ? 1 : 0;
    std::uint8_t row = active;
    if (e.kind == K::OtherVfoFrequency || e.kind == K::OtherVfoMode)
        row = 1 - active;
    else if (e.kind != K::Frequency && e.kind != K::OperatingMode)
        return false;
    return s.now() < s.link.reading_awaited_until[row];
}

bool is_written(RadioEventKind kind) {
    using K = RadioEventKind;
    return kind == K::VfoSelectWritten || kind == K::VfoSwapWritten || kind == K::SplitWritten ||
           kind == K::DataModeWritten || kind == K::PttWritten;
}

void take_event(Intake& in, const RadioEvent& e) {
    // What the link says it wrote is our own command coming back, not the radio answering: only a report
    // from the radio synchronises (a keyer keying an unsynchronised link must not start the state push).
    if (e.kind != RadioEventKind::Status && e.kind != RadioEventKind::FrequencyAnswered &&
        !is_written(e.kind)) {
        in.state.link.last_heard = in.state.now();
        if (!in.state.link.synced) synchronise(in);
    }
    switch (e.kind) {
    case RadioEventKind::FrequencyAnswered:
        take_frequency_answer(in, e);
        return;
    case RadioEventKind::CommandAnswered:
        return;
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
    if (is_written(e.kind)) {
        take_written(in, e);
        return;
    }
    if (reports_allowed(in.state) || reading_awaited(in.state, e)) take_quiet(in, e);
}

void finish_intake(Intake& in) {
    AppState& s = in.state;
    if (in.resync) {
        s.link.synced = false;
        in.changed = true;
        if (s.settings.connection_mode == ConnectionMode::Client) s.link.network_link_active = false;
        if (in.doubt) s.link.in_doubt = true;
    }
    if (in.shown_status) {
        s.link.status_text = *in.shown_status;
        s.link.notice_shown = true;
    }
    if (in.kept_status) {
        s.link.notice_shown = false;
        s.link.server_lost = in.server_lost;
        if (s.link.reconnect_attempts > 0) {
            --s.link.reconnect_attempts;
            disconnect(s);
            s.link.status_text = std::string(kReconnectingText);
            s.link.reconnect_deadline = s.now() + kReconnectDelay;
        } else {
            disconnect(s);
            s.link.status_text = *in.kept_status;
        }
    }
    if (in.eibi) refresh_eibi_lists(s);
    // Every window is built again after any change; after a scope line or a meter reading, the windows that
    // show it (named as they were taken in) and the application's frame once more.
    if (in.changed)
        in.repaint.request_repaint();
    else if (in.scope_or_meter)
        in.repaint.request_repaint_of(kApplicationFrameName);
}

} // namespace

bool reports_allowed(const AppState& state) {
    const Instant now = state.now();
    const Duration elapsed =
        now > state.link.last_local_change ? now - state.link.last_local_change : Duration::zero();
    return elapsed >= kLocalChangeHold;
}

void take_radio_events(AppState& state, const std::shared_ptr<RepaintHandle>& repaint) {
    if (!state.link.event_receiver) return;
    Intake in(state, *repaint);
    std::size_t taken = 0;
    for (; taken < kMaxEventsPerFrame; ++taken) {
        auto received = state.link.event_receiver->try_recv();
        if (!received) break;
        take_event(in, *received.value);
    }
    if (taken == kMaxEventsPerFrame) repaint->request_repaint();
    finish_intake(in);
}

} // namespace tavirex
