#include "comm/serial_link_engine.h"

#include "comm/carried_commands.h"
#include "comm/command_encoder.h"

#include <algorithm>
#include <fmt/format.h>

namespace tavirex {
namespace {

// The encoder's view of the open port: flushing means waiting until every byte has left.
class PortSink final : public ByteSink {
  public:
    explicit PortSink(SerialIo& port) : port_(port) {}
    Status write_all(std::span<const std::uint8_t> bytes) override { return port_.write_all(bytes); }
    Status flush() override { return port_.drain(); }

  private:
    SerialIo& port_;
};

bool is_power(const RadioCommand& command, bool on) {
    return command.kind == RadioCommandKind::SetPower && command.flag() == on;
}

} // namespace

std::string retry_interval_text(milliseconds interval) {
    if (interval.count() % 1000 == 0) return fmt::format("{} s", interval.count() / 1000);
    return fmt::format("{} ms", interval.count());
}

PortOpener serial_port_opener(std::string name, std::uint32_t baud_rate) {
    return [name = std::move(name), baud_rate]() -> PortOpening {
        auto opened = SerialPort::open_or_explain(name, SerialSettings{baud_rate, kRadioReadTimeout});
        if (auto* failure = std::get_if<PortOpenError>(&opened)) return {nullptr, std::move(*failure)};
        return {std::make_unique<SerialPort>(std::move(std::get<SerialPort>(opened))), {}};
    };
}

std::function<Result<std::unique_ptr<SerialIo>>()> serial_port_text_opener(std::string name,
                                                                           std::uint32_t baud_rate) {
    return [open = serial_port_opener(std::move(name), baud_rate)]() -> Result<std::unique_ptr<SerialIo>> {
        PortOpening opened = open();
        if (!opened.port) return make_error(std::move(opened.failure.reason));
        return std::move(opened.port);
    };
}

SerialLinkEngine::SerialLinkEngine(std::string port_name, CivReplyContext reply_context, SerialLinkIo io,
                                   Receiver<RadioCommand>& commands, BroadcastContext& broadcast,
                                   LinkRules rules)
    : port_name_(std::move(port_name)), reply_context_(reply_context), io_(std::move(io)),
      commands_(commands), broadcast_(broadcast), rules_(rules), safety_(io_.console),
      liveness_(io_.clock.now()), pacer_(io_.clock.now()), polls_(io_.clock.now(), reply_context.model),
      last_open_attempt_(io_.clock.now() - std::chrono::seconds(5)) {}

bool SerialLinkEngine::run_pass() {
    const Instant pass_start = io_.clock.now();
    if (!port_) open_if_due(pass_start);
    if (port_ && liveness_.wake_up_due()) send_wake_up();
    // The power button: the radio is released at once, ahead of whatever waits, and switched off in turn.
    if (drain_commands() && port_ && (safety_.keyed() || keyer_data_on())) release_radio(safety_.keyed());
    // The program is ending (a signal), or is back from a stop: the key and the keyer's DATA are released
    // now, before the window thread's close, whatever the window thread is doing.
    if (const NoticeOutcome outcome = safety_.take_notices(io_.notices()); outcome.release) {
        if (outcome.resumed) io_.console.out(rules_.resumed_line);
        release_radio(true);
    }
    if (auto command = pacer_.take_due(io_.clock.now()))
        if (!handle(*command)) return false;
    tell_refused(pacer_.take_ended_refusal_run());
    if (safety_.window_silent(beats(), io_.clock.now())) release_silent_window_key();
    safety_.pass(io_.clock.now());
    // While a power-on window runs, neither watchdog, probe nor polls: only the read, whose failure stays
    // quiet, since a radio booting may drop its USB port. Over a network connection the probe goes on.
    const bool in_window = liveness_.window_open(io_.clock.now());
    if (!in_window)
        check_liveness_and_poll(pass_start);
    else if (rules_.probe_in_power_on_window && port_)
        if (auto probe = polls_.due_probe(pass_start, address())) write_query(*probe);
    if (port_) read_port(in_window);
    if (failed_) return false;
    parse_received();
    io_.waiter.wait_until(port_ ? port_->wait_descriptor() : -1, next_wake());
    return true;
}

Instant SerialLinkEngine::next_wake() const {
    const Instant now = io_.clock.now();
    const auto& activity = liveness_.activity();
    Instant wake = now + kLongestLinkWait;
    const auto sooner = [&wake](Instant t) { wake = std::min(wake, t); };
    if (!port_)
        sooner(last_open_attempt_ + reopen_interval());
    else if (liveness_.wake_up_due())
        sooner(now);
    if (!pacer_.empty()) sooner(pacer_.next_due());
    if (const auto look = safety_.next_wake(now)) sooner(*look);
    if (activity.power_on_pending) sooner(liveness_.window_end());
    if (!port_) return wake;
    if (liveness_.window_open(now)) {
        if (rules_.probe_in_power_on_window) sooner(polls_.next_probe());
        return wake;
    }
    if (!activity.radio_active) {
        sooner(polls_.next_probe());
        return wake;
    }
    const bool cooldown = pacer_.cooldown(now);
    sooner(liveness_.watchdog_at());
    sooner(polls_.next_poll(remembered_, cooldown));
    if (cooldown) sooner(pacer_.cooldown_end());
    return wake;
}

void SerialLinkEngine::finish_queued_commands() {
    drain_commands();
    release_key();
}

// Whoever keyed unkeys: a link that wrote a PTT on, or was asked for a PTT off, leaves the radio in receive
// as it ends, and a DATA off asked for before the end (the keyer's stop), or the keyer's DATA still on,
// follows it, so the next PTT does not send the wrong input. A power command asked for before the end goes
// last (the power button switches the radio off, then disconnects). Nothing else that waits is sent: the link
// does not work through a backlog on its way out.
void SerialLinkEngine::release_key() {
    const bool unkey = safety_.keyed() || pacer_.queue().holds_ptt_off();
    std::optional<RadioCommand> data_off = pacer_.queue().data_mode_off();
    if (!data_off && keyer_data_on()) data_off = make_flag_command(RadioCommandKind::SetDataMode, false);
    const std::optional<RadioCommand> power = pacer_.queue().power_command();
    tell_refused(pacer_.take_refusal_run());
    pacer_.clear();
    if (unkey) send_on_its_slot(make_flag_command(RadioCommandKind::SetPtt, false));
    if (data_off) send_on_its_slot(*data_off);
    if (power) send_on_its_slot(*power);
}

// PTT off (when `unkey`), then DATA off when the keyer set it, each on its own slot, ahead of the queue.
void SerialLinkEngine::release_radio(bool unkey) {
    const bool data_off = keyer_data_on();
    if (unkey) send_on_its_slot(make_flag_command(RadioCommandKind::SetPtt, false));
    if (data_off) send_on_its_slot(make_flag_command(RadioCommandKind::SetDataMode, false));
}

void SerialLinkEngine::tell_refused(std::optional<std::size_t> refused) {
    if (refused) io_.console.out(fmt::format(fmt::runtime(kCommandsRefusedLineFormat), *refused));
}

// The window thread that keyed has been silent for 2 s (hung in a long piece of work): whatever it is doing,
// the radio goes back to receive, and the window thread hears why once it runs again.
void SerialLinkEngine::release_silent_window_key() {
    io_.console.out(fmt::format("{}\n", kWindowSilentReleaseText));
    send_on_its_slot(make_flag_command(RadioCommandKind::SetPtt, false));
    broadcast(status_event(std::string(kWindowSilentReleaseText), LinkStatusKind::WindowSilent));
}

std::vector<std::uint8_t> SerialLinkEngine::release_bytes(bool data_on) const {
    std::vector<std::uint8_t> bytes;
    const auto append = [&](const RadioCommand& command) {
        for (const CivFrame& frame :
             encode_command(command, address(), remembered_, reply_context_.model).frames)
            bytes.insert(bytes.end(), frame.begin(), frame.end());
    };
    append(make_flag_command(RadioCommandKind::SetPtt, false));
    if (data_on) append(make_flag_command(RadioCommandKind::SetDataMode, false));
    return bytes;
}

// The guard is armed before a key goes down (and again when DATA changes under it), and disarmed once the
// release is written: whenever the radio may be keyed, the guard knows how to release it. Its release turns
// off only a DATA the keyer set, as the program's own release does.
void SerialLinkEngine::guard_before(const RadioCommand& command) {
    const Instant now = io_.clock.now();
    if (command.kind == RadioCommandKind::SetPtt && command.flag())
        safety_.arm(release_bytes(remembered_.data_mode && keyer_data_), now);
    else if (command.kind == RadioCommandKind::SetDataMode && safety_.keyed())
        safety_.arm(release_bytes(data_set_by_keyer(command)), now);
}

bool SerialLinkEngine::key_allowed(const RadioCommand& command) {
    if (command.kind != RadioCommandKind::SetPtt || !command.flag()) return true;
    // An ending announced since the pass began counts already.
    const bool release = safety_.take_notices(io_.notices()).release;
    if (safety_.may_key(io_.clock.now()) == KeyVerdict::Allowed) return true;
    if (release) release_radio(true);
    // Whoever asked hears the radio stays in receive.
    announce_carried(make_flag_command(RadioCommandKind::SetPtt, false));
    return false;
}

void SerialLinkEngine::key_written(const RadioCommand& command) {
    if (command.kind == RadioCommandKind::SetDataMode) keyer_data_ = data_set_by_keyer(command);
    if (command.kind != RadioCommandKind::SetPtt) return;
    const Instant now = io_.clock.now();
    safety_.window_key_written(keyed_by_window(command), beats(), now);
    safety_.key_written(kLinkKeyHolder, command.flag());
}

void SerialLinkEngine::send_on_its_slot(const RadioCommand& command) {
    const Instant now = io_.clock.now();
    if (now < pacer_.next_due())
        io_.sleeper.sleep_for(std::chrono::ceil<milliseconds>(pacer_.next_due() - now));
    (void)handle(command);
}

milliseconds SerialLinkEngine::reopen_interval() const {
    return liveness_.activity().power_on_pending ? kPowerOnReopenInterval : kReopenInterval;
}

void SerialLinkEngine::open_if_due(Instant pass_start) {
    auto& activity = liveness_.activity();
    if (pass_start - last_open_attempt_ < reopen_interval()) return;
    last_open_attempt_ = pass_start;
    if (!try_open()) return; // retried on the timer
    if (rules_.opened_line_format)
        io_.console.out(fmt::format(fmt::runtime(*rules_.opened_line_format), port_name_));
    activity.last_activity = io_.clock.now();
    if (!activity.power_on_pending) activity.radio_active = rules_.active_when_opened;
}

// The operator learns why the port cannot be opened, once for each cause, and when it opens at last. The
// console says how often the link tries again: told again when that changes (a power-on's quicker attempts,
// and back), so that it always says the interval the attempts keep.
bool SerialLinkEngine::try_open() {
    PortOpening opened = io_.open_port();
    if (opened.port) {
        take_port(std::move(opened.port));
        told_open_failure_.reset();
        told_retry_interval_.reset();
        if (rules_.report_port_state) broadcast(status_event(port_name_, LinkStatusKind::PortOpened));
        return true;
    }
    if (!rules_.report_port_state) return false;
    const milliseconds interval = reopen_interval();
    const bool new_cause = told_open_failure_ != opened.failure.cause;
    if (!new_cause && told_retry_interval_ == interval) return false;
    told_open_failure_ = opened.failure.cause;
    told_retry_interval_ = interval;
    io_.console.out(fmt::format(fmt::runtime(kPortUnavailableLineFormat), port_name_, opened.failure.reason,
                                retry_interval_text(interval)));
    if (new_cause) broadcast(status_event(std::move(opened.failure.reason), LinkStatusKind::PortUnavailable));
    return false;
}

void SerialLinkEngine::take_port(std::unique_ptr<SerialIo> port) {
    port_ = std::move(port);
    safety_.port_opened(port_->wait_descriptor(), io_.clock.now());
}

void SerialLinkEngine::close_port() {
    safety_.port_closing();
    port_.reset();
}

void SerialLinkEngine::send_wake_up() {
    io_.console.out(kWakeUpLine);
    io_.sleeper.sleep_for(kWakeUpPause);
    const auto block = power_on_block(address());
    (void)port_->write_all(block);
    (void)port_->drain();
    liveness_.mark_wake_up_sent();
}

bool SerialLinkEngine::drain_commands() {
    bool power_off = false;
    while (auto received = commands_.try_recv()) {
        power_off = power_off || is_power(*received.value, false);
        pacer_.push(*received.value);
    }
    return power_off;
}

bool SerialLinkEngine::handle(const RadioCommand& command) {
    if (command.kind == RadioCommandKind::Stop) {
        release_key();
        return false;
    }
    const bool power_off = is_power(command, false);
    // A radio switched off while keyed, or in the keyer's DATA: the release goes first, on its own slots.
    if (power_off && port_ && (safety_.keyed() || keyer_data_on())) {
        release_radio(safety_.keyed());
        const Instant now = io_.clock.now();
        if (now < pacer_.next_due())
            io_.sleeper.sleep_for(std::chrono::ceil<milliseconds>(pacer_.next_due() - now));
    }
    if (power_off && rules_.status_before_power_off)
        broadcast(status_event(std::string(kPowerOffStatus), LinkStatusKind::PowerOff));
    if (is_power(command, true)) {
        liveness_.start_power_on(io_.clock.now());
        if (!port_) (void)try_open();
        if (rules_.wake_up_with_command && port_ && !write_power_on()) return false;
    } else if (port_) {
        if (!key_allowed(command)) return true;
        if (refuse_untunable(command)) return true;
        PortSink sink(*port_);
        guard_before(command);
        if (command_write_failed(
                write_command(command, address(), remembered_, sink, io_.sleeper, reply_context_.model)))
            return false;
        key_written(command);
        announce_carried(command);
        if (const auto vfo = frequency_set_row(command))
            frequency_answers_.note_written(*vfo, io_.clock.now());
        if (changes_frequency_or_mode(command.kind))
            polls_.note_tuning_written(io_.clock.now(), changes_either_vfo(command.kind));
    } else {
        remember_command(remembered_, command);
    }
    if (power_off) {
        if (!rules_.status_before_power_off)
            broadcast(status_event(std::string(kPowerOffStatus), LinkStatusKind::PowerOff));
        liveness_.activity().radio_active = false;
    }
    pacer_.mark_written(io_.clock.now());
    return true;
}

bool SerialLinkEngine::write_power_on() {
    liveness_.mark_wake_up_sent();
    return !command_write_failed(port_->write_all(power_on_block(address())));
}

bool SerialLinkEngine::command_write_failed(const Status& written) {
    if (written || !rules_.failure_ends_link) return false;
    io_.console.err(fmt::format(fmt::runtime(rules_.write_error_format), written.error()));
    failed_ = true;
    return true;
}

void SerialLinkEngine::check_liveness_and_poll(Instant pass_start) {
    auto& activity = liveness_.activity();
    const Instant now = io_.clock.now();
    if (liveness_.window_expired(now)) activity.last_activity = now;
    if (!port_) {
        activity.power_on_pending = false;
        return;
    }
    if (liveness_.watchdog_due(now)) {
        io_.console.out(rules_.watchdog_line);
        broadcast(status_event(std::string(kPowerOffStatus), LinkStatusKind::RadioSilent));
        activity.radio_active = false;
    }
    if (!activity.radio_active) {
        activity.power_on_pending = false;
        if (auto probe = polls_.due_probe(pass_start, address())) write_query(*probe);
        return;
    }
    for (const auto& query :
         polls_.due_polls(pass_start, remembered_, pacer_.cooldown(pass_start), address()))
        write_query(query);
    activity.power_on_pending = false;
}

void SerialLinkEngine::write_query(const CivFrame& frame) {
    (void)port_->write_all(frame);
}

void SerialLinkEngine::read_port(bool in_power_on_window) {
    const PortRead read = port_->read(chunk_);
    switch (read.outcome) {
    case ReadOutcome::Data:
        buffers_.append(std::span<const std::uint8_t>(chunk_.data(), read.count));
        return;
    case ReadOutcome::Timeout:
        return;
    case ReadOutcome::Error:
        break;
    }
    if (rules_.failure_ends_link) {
        io_.console.err(read.end_of_stream ? std::string(rules_.closed_line)
                                           : fmt::format(fmt::runtime(rules_.read_error_format), read.error));
        failed_ = true;
        return;
    }
    io_.console.out(fmt::format(fmt::runtime(kIoErrorLineFormat), read.error));
    close_port();
    if (!in_power_on_window)
        broadcast(status_event(fmt::format(fmt::runtime(kLinkSuspendedStatusFormat), read.error),
                               LinkStatusKind::PortSuspended));
    liveness_.activity().radio_active = false;
}

// What the link wrote is told at once, and a report contradicting it for a moment afterwards is taken as
// the answer to a query written before.
void SerialLinkEngine::announce_carried(const RadioCommand& command) {
    auto event = carried_event(command);
    if (!event) return;
    const Instant now = io_.clock.now();
    switch (event->kind) {
    case RadioEventKind::VfoSelectWritten:
        selected_vfo_.note_written(event->vfo, now);
        break;
    case RadioEventKind::SplitWritten:
        split_.note_written(event->on ? 1 : 0, now);
        break;
    case RadioEventKind::PttWritten:
        transmit_.note_written(event->on ? 1 : 0, now);
        break;
    default:
        break;
    }
    broadcast(std::move(*event));
}

std::optional<std::uint8_t> SerialLinkEngine::frequency_set_row(const RadioCommand& command) const {
    const std::uint8_t selected = remembered_.active_vfo != 0 ? 1 : 0;
    if (command.kind == RadioCommandKind::SetFrequency) return selected;
    if (command.kind == RadioCommandKind::SetOtherVfoFrequency)
        return static_cast<std::uint8_t>(1 - selected);
    return std::nullopt;
}

// A frequency the model cannot tune is not written: it is answered as the radio would refuse it, and both
// VFOs are read back so that every window shows what the radio holds.
bool SerialLinkEngine::refuse_untunable(const RadioCommand& command) {
    const auto vfo = frequency_set_row(command);
    if (!vfo || model_can_tune(reply_context_.model, command.hz)) return false;
    const Instant now = io_.clock.now();
    polls_.read_back_now(now);
    broadcast(frequency_answered_event(false, *vfo));
    pacer_.mark_written(now);
    return true;
}

// The radio's answer to a frequency set is told; after a refusal both VFOs are read back at once (the
// radio does not report that it stayed where it was).
void SerialLinkEngine::take_command_answer(bool accepted, Instant now) {
    const auto vfo = frequency_answers_.take_answer(now);
    if (!vfo) return;
    if (!accepted) polls_.read_back_now(now);
    broadcast(frequency_answered_event(accepted, *vfo));
}

// A VFO change made elsewhere is read back (both VFOs); an answer to a query written before a select, a
// split or a PTT change is dropped, so nobody moves back to the former state (the transmit metering stays
// with the PTT written).
bool SerialLinkEngine::judge_report(const RadioEvent& event, Instant now) {
    switch (event.kind) {
    case RadioEventKind::ActiveVfo:
        switch (selected_vfo_.judge_report(event.vfo, now)) {
        case WrittenValue::Report::Stale:
            return false;
        case WrittenValue::Report::Changed:
            polls_.note_tuning_written(now, true);
            return true;
        case WrittenValue::Report::Same:
            return true;
        }
        return true;
    case RadioEventKind::Split:
        return split_.judge_report(event.on ? 1 : 0, now) != WrittenValue::Report::Stale;
    case RadioEventKind::TxState:
        if (transmit_.judge_report(event.on ? 1 : 0, now) != WrittenValue::Report::Stale) return true;
        remembered_.transmit = transmit_.value() == 1;
        return false;
    case RadioEventKind::CommandAnswered:
        take_command_answer(event.on, now);
        return false;
    default:
        return true;
    }
}

void SerialLinkEngine::parse_received() {
    if (buffers_.pending.size() < 2) return;
    const Instant now = io_.clock.now();
    const auto report = parse_civ_replies(buffers_, reply_context_, remembered_, liveness_.activity(), now,
                                          [this, now](RadioEvent event) {
                                              if (judge_report(event, now)) broadcast(std::move(event));
                                          });
    if (report.became_active) io_.console.out(rules_.active_line);
    if (report.other_radio_address) tell_other_address(*report.other_radio_address);
}

void SerialLinkEngine::tell_other_address(std::uint8_t other) {
    if (told_other_address_ == other) return;
    told_other_address_ = other;
    io_.console.out(fmt::format(fmt::runtime(kOtherAddressLineFormat), other, address()));
    broadcast(status_event(fmt::format(fmt::runtime(kOtherAddressStatusFormat), other, address()),
                           LinkStatusKind::OtherRadioAddress));
}

} // namespace tavirex
