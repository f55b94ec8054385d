/*
 * Judges which CI-V frames are due at a given instant and when to look again; nothing here waits
 * or writes. A command from take_due must be followed by mark_written, because the spacing counts
 * from there, and the cooldown it starts is what callers hand to PollScheduler to slow the polls.
 * PollScheduler keeps separate timers for meters, transmit state and status, and walks a status
 * cycle built once per model. LinkLiveness weighs the silence and the power-on window against the
 * activity fields it shares through activity().
 */
#include "comm/link_scheduler.h"

#include "comm/civ_parameters.h"

#include <algorithm>

namespace tavirex {
namespace {

constexpr std::uint8_t kMeterCommand = 0x15;
constexpr std::array<std::uint8_t, 4> kTxMeters{0x11, 0x12, 0x13, 0x14}; // power, SWR, ALC, compression
constexpr std::uint8_t kRxSquelchMeter = 0x01;
constexpr std::uint8_t kRxSMeter = 0x02;

constexpr std::uint8_t kScopeCommand = 0x27;
constexpr std::uint8_t kScopeSpanSub = 0x15;
constexpr std::uint8_t kMainScope = 0x00;
constexpr std::size_t kMaxStatusSteps = 32;

struct StatusCycle {
    std::array<StatusStep, kMaxStatusSteps> steps{};
    std::size_t count = 0;
    std::optional<std::size_t> scope_span;

    void add(std::uint8_t command, std::optional<std::uint8_t> sub = std::nullopt,
             std::span<const std::uint8_t> data = {}) {
        StatusStep& s = steps[count++];
        s = {command, sub, {0, 0}, static_cast<std::uint8_t>(data.size())};
        std::copy(data.begin(), data.end(), s.data.begin());
    }
};

// Frequency, mode, VFO and split first, then levels and switches; the scope span last.
StatusCycle build_cycle(RadioModel model) {
    const RadioModelInfo& info = radio_model_info(model);
    StatusCycle cycle;
    cycle.add(0x03);
    cycle.add(0x04);
    if (info.vfo.reads_selection) cycle.add(0x07);
    cycle.add(0x0F);
    for (const CivParameter& p : civ_parameters(model))
        cycle.add(p.civ_command, p.sub, parameter_address_data(p));
    if (info.scope) {
        // The index is taken before the step is added, so it is the position the scope span is
        // about to fill.
        cycle.scope_span = cycle.count;
        const std::array<std::uint8_t, 1> main{kMainScope};
        cycle.add(kScopeCommand, kScopeSpanSub, main);
    }
    return cycle;
}

const StatusCycle& cycle_of(RadioModel model) {
    // Indexed by the model's enum value, so the order here must match RadioModel. Being static,
    // the table outlives every span that status_poll_steps hands out, including the one a
    // PollScheduler keeps.
    static const std::array<StatusCycle, kRadioModelCount> cycles{
        build_cycle(RadioModel::Ic7300), build_cycle(RadioModel::Ic705), build_cycle(RadioModel::Ic9700),
        build_cycle(RadioModel::Ic7100), build_cycle(RadioModel::Ic7610)};
    return cycles[static_cast<std::size_t>(model)];
}

constexpr Instant minus(Instant t, Duration d) {
    return t - d;
}

} // namespace

// Both instants start in the past, so the first command is due at once and the link does not begin
// in a cooldown.
CommandPacer::CommandPacer(Instant start)
    : last_taken_(minus(start, std::chrono::seconds(10))), last_written_(minus(start, kCommandSpacing)) {}

std::optional<RadioCommand> CommandPacer::take_due(Instant now) {
    if (queue_.empty() || now - last_written_ < kCommandSpacing) return std::nullopt;
    const RadioCommand command = *queue_.pop();
    // last_written_ is left alone here: until mark_written is called, another take_due could give
    // the next command without any spacing.
    if (command.kind != RadioCommandKind::Stop) last_taken_ = now;
    return command;
}

PollIntervals poll_intervals(bool cooldown, bool scope_enabled) {
    // The cooldown is tested first, so its slower intervals win even while scope data flows.
    if (cooldown) return {milliseconds(800), milliseconds(1000), milliseconds(1500)};
    if (scope_enabled) return {milliseconds(80), milliseconds(250), milliseconds(500)};
    return {milliseconds(40), milliseconds(150), milliseconds(250)};
}

std::span<const StatusStep> status_poll_steps(RadioModel model) {
    const StatusCycle& cycle = cycle_of(model);
    return std::span<const StatusStep>(cycle.steps.data(), cycle.count);
}

std::optional<std::size_t> scope_span_step_index(RadioModel model) {
    return cycle_of(model).scope_span;
}

CivFrame status_step_frame(std::size_t index, std::uint8_t radio_address, RadioModel model) {
    const StatusStep& s = status_poll_steps(model)[index];
    return build_civ_frame(radio_address, s.command, s.sub_command,
                           std::span<const std::uint8_t>(s.data.data(), s.data_length));
}

PollScheduler::PollScheduler(Instant start, RadioModel model)
    : model_(model), steps_(status_poll_steps(model)), meter_timer_(start), tx_state_timer_(start),
      status_timer_(start) {}

CivFrame PollScheduler::next_meter_query(bool transmit, std::uint8_t radio_address) {
    if (transmit) {
        const std::uint8_t meter = kTxMeters[tx_meter_index_];
        // One meter per query, wrapping after the fourth: at 40 ms between queries each transmit
        // meter is read every 160 ms.
        tx_meter_index_ = (tx_meter_index_ + 1) % kTxMeters.size();
        return build_civ_frame(radio_address, kMeterCommand, meter);
    }
    const std::uint8_t meter = rx_meter_toggle_ ? kRxSMeter : kRxSquelchMeter;
    rx_meter_toggle_ = !rx_meter_toggle_;
    return build_civ_frame(radio_address, kMeterCommand, meter);
}

std::vector<CivFrame> PollScheduler::due_polls(Instant now, const RememberedLinkState& remembered,
                                               bool cooldown, std::uint8_t radio_address) {
    const PollIntervals intervals = poll_intervals(cooldown, remembered.scope_enabled);
    std::vector<CivFrame> queries;
    // Compared with the flag of the previous call before that is overwritten; the other way round,
    // the change to transmit would never be seen.
    const bool keyed_now = remembered.transmit && !polled_transmit_;
    polled_transmit_ = remembered.transmit;
    if (read_back_due_ && now >= *read_back_due_) {
        queries.push_back(frequency_query_frame(radio_address));
        queries.push_back(build_civ_frame(radio_address, 0x04, std::nullopt));
        if (read_back_both_vfos_) {
            const std::uint8_t other =
                vfo_row_byte(radio_model_info(model_).vfo, remembered.active_vfo, false);
            queries.push_back(build_civ_frame(radio_address, 0x25, other));
            queries.push_back(build_civ_frame(radio_address, 0x26, other));
        }
        // Cleared as soon as the queries are queued, so each read-back is asked once, and the next
        // tuning command starts a fresh count.
        read_back_due_.reset();
        read_back_both_vfos_ = false;
    }
    if (keyed_now) {
        // The key just went on: every transmit meter is read at once, cooldown or not, so whoever watches
        // the power or the SWR right after keying sees this transmission's values, not 0.
        for (const std::uint8_t meter : kTxMeters)
            queries.push_back(build_civ_frame(radio_address, kMeterCommand, meter));
        // All four meters were just asked, so the rotation begins again at the first, one full
        // meter interval from now.
        tx_meter_index_ = 0;
        meter_timer_ = now;
    } else if (now - meter_timer_ >= intervals.meter) {
        queries.push_back(next_meter_query(remembered.transmit, radio_address));
        meter_timer_ = now;
    }
    if (now - tx_state_timer_ >= intervals.tx_state) {
        queries.push_back(build_civ_frame(radio_address, 0x1C, 0x00));
        tx_state_timer_ = now;
    }
    // The status timer and index stand still while transmitting, so the cycle later resumes at the
    // step it had reached, usually at once because its wait has long run out.
    if (!remembered.transmit && now - status_timer_ >= status_wait(intervals)) {
        queries.push_back(status_step_frame(status_index_, radio_address, model_));
        status_index_ = (status_index_ + 1) % steps_.size();
        status_timer_ = now;
    }
    return queries;
}

Duration PollScheduler::status_wait(const PollIntervals& intervals) const {
    // With the scope on and no cooldown, the span step waits 1500 ms instead of 500. A model
    // without a scope has an empty index here, which equals no step, so nothing is tripled.
    return status_index_ == scope_span_step_index(model_) ? Duration(intervals.status * 3)
                                                          : Duration(intervals.status);
}

Instant PollScheduler::next_poll(const RememberedLinkState& remembered, bool cooldown) const {
    const PollIntervals intervals = poll_intervals(cooldown, remembered.scope_enabled);
    // These conditions must follow those of due_polls: an instant given too late delays a poll,
    // and one given too early wakes the caller for nothing.
    Instant next = std::min(meter_timer_ + intervals.meter, tx_state_timer_ + intervals.tx_state);
    if (!remembered.transmit) next = std::min(next, status_timer_ + status_wait(intervals));
    if (read_back_due_) next = std::min(next, *read_back_due_);
    // A key not yet seen by due_polls makes the meters due now; meter_timer_ already lies in the
    // past, so the caller does not wait.
    if (remembered.transmit && !polled_transmit_) next = std::min(next, meter_timer_);
    return next;
}

void PollScheduler::note_tuning_written(Instant written, bool either_vfo) {
    if (!read_back_due_) first_unread_tuning_ = written;
    read_back_both_vfos_ = read_back_both_vfos_ || either_vfo;
    // Each new command pushes the read-back on, up to the limit: commands written at 0, 100 and
    // 200 ms move it to 150, then 250, then 300 ms rather than 350, so steady tuning cannot put it
    // off for good.
    read_back_due_ = std::min(written + kReadBackDelay, first_unread_tuning_ + kReadBackLatest);
}

void PollScheduler::read_back_now(Instant now) {
    first_unread_tuning_ = now;
    read_back_both_vfos_ = true;
    read_back_due_ = now;
}

std::optional<CivFrame> PollScheduler::due_probe(Instant now, std::uint8_t radio_address) {
    if (now - status_timer_ < kStandbyProbeInterval) return std::nullopt;
    // The probe restarts the timer of the status steps, so the first step after standby also waits
    // its interval from the last probe.
    status_timer_ = now;
    return frequency_query_frame(radio_address);
}

LinkLiveness::LinkLiveness(Instant start) : power_on_time_(start) {
    activity_.last_activity = start;
}

void LinkLiveness::start_power_on(Instant now) {
    power_on_time_ = now;
    // Counting the silence from here keeps an old last_activity from making the watchdog due
    // during the wake-up.
    activity_.last_activity = now;
    activity_.power_on_pending = true;
    wake_up_sent_ = false;
}

bool LinkLiveness::window_open(Instant now) const {
    return activity_.power_on_pending && now - power_on_time_ < kPowerOnWindow;
}

bool LinkLiveness::window_expired(Instant now) const {
    // The exact complement of window_open for a pending window: at 4999 ms it is open, at 5000 ms
    // expired, never both or neither.
    return activity_.power_on_pending && now - power_on_time_ >= kPowerOnWindow;
}

bool LinkLiveness::watchdog_due(Instant now) const {
    // A radio not marked active never trips this, however long it stays silent.
    return activity_.radio_active && now - activity_.last_activity >= kWatchdogSilence;
}

} // namespace tavirex
