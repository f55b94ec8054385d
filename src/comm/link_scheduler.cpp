#include "comm/link_scheduler.h"

#include <algorithm>

namespace tavirex {
namespace {

constexpr std::uint8_t kMeterCommand = 0x15;
constexpr std::array<std::uint8_t, 4> kTxMeters{0x11, 0x12, 0x13, 0x14}; // power, SWR, ALC, compression
constexpr std::uint8_t kRxSquelchMeter = 0x01;
constexpr std::uint8_t kRxSMeter = 0x02;

constexpr StatusStep step(std::uint8_t command) {
    return {command, std::nullopt, {0, 0}, 0};
}
constexpr StatusStep step(std::uint8_t command, std::uint8_t sub) {
    return {command, sub, {0, 0}, 0};
}
constexpr StatusStep step(std::uint8_t command, std::uint8_t sub, std::uint8_t d0, std::uint8_t d1) {
    return {command, sub, {d0, d1}, 2};
}

// Frequency, mode, VFO and split first, then levels and switches; the scope span last.
constexpr std::array<StatusStep, kStatusStepCount> kStatusSteps{{
    step(0x03),
    step(0x04),
    step(0x07),
    step(0x0F),
    step(0x14, 0x01),
    step(0x14, 0x02),
    step(0x14, 0x03),
    step(0x14, 0x0A),
    step(0x14, 0x0B),
    step(0x14, 0x0E),
    step(0x14, 0x15),
    step(0x16, 0x02),
    step(0x11),
    step(0x16, 0x12),
    step(0x1C, 0x01),
    step(0x1A, 0x05, 0x00, 0x60),
    step(0x1A, 0x05, 0x00, 0x65),
    step(0x16, 0x22),
    step(0x16, 0x40),
    step(0x14, 0x12),
    step(0x14, 0x06),
    step(0x27, 0x15),
}};

constexpr Instant minus(Instant t, Duration d) {
    return t - d;
}

} // namespace

CommandPacer::CommandPacer(Instant start)
    : last_taken_(minus(start, std::chrono::seconds(10))), last_written_(minus(start, kCommandSpacing)) {}

std::optional<RadioCommand> CommandPacer::take_due(Instant now) {
    if (queue_.empty() || now - last_written_ < kCommandSpacing) return std::nullopt;
    const RadioCommand command = *queue_.pop();
    if (command.kind != RadioCommandKind::Stop) last_taken_ = now;
    return command;
}

PollIntervals poll_intervals(bool cooldown, bool scope_enabled) {
    if (cooldown) return {milliseconds(800), milliseconds(1000), milliseconds(1500)};
    if (scope_enabled) return {milliseconds(80), milliseconds(250), milliseconds(500)};
    return {milliseconds(40), milliseconds(150), milliseconds(250)};
}

const std::array<StatusStep, kStatusStepCount>& status_poll_steps() {
    return kStatusSteps;
}

CivFrame status_step_frame(std::size_t index, std::uint8_t radio_address) {
    const StatusStep& s = kStatusSteps.at(index);
    return build_civ_frame(radio_address, s.command, s.sub_command,
                           std::span<const std::uint8_t>(s.data.data(), s.data_length));
}

PollScheduler::PollScheduler(Instant start)
    : meter_timer_(start), tx_state_timer_(start), status_timer_(start) {}

CivFrame PollScheduler::next_meter_query(bool transmit, std::uint8_t radio_address) {
    if (transmit) {
        const std::uint8_t meter = kTxMeters[tx_meter_index_];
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
    if (read_back_due_ && now >= *read_back_due_) {
        queries.push_back(frequency_query_frame(radio_address));
        queries.push_back(build_civ_frame(radio_address, 0x04, std::nullopt));
        if (read_back_both_vfos_) {
            queries.push_back(build_civ_frame(radio_address, 0x25, 0x01));
            queries.push_back(build_civ_frame(radio_address, 0x26, 0x01));
        }
        read_back_due_.reset();
        read_back_both_vfos_ = false;
    }
    if (now - meter_timer_ >= intervals.meter) {
        queries.push_back(next_meter_query(remembered.transmit, radio_address));
        meter_timer_ = now;
    }
    if (now - tx_state_timer_ >= intervals.tx_state) {
        queries.push_back(build_civ_frame(radio_address, 0x1C, 0x00));
        tx_state_timer_ = now;
    }
    if (!remembered.transmit && now - status_timer_ >= status_wait(intervals)) {
        queries.push_back(status_step_frame(status_index_, radio_address));
        status_index_ = (status_index_ + 1) % kStatusStepCount;
        status_timer_ = now;
    }
    return queries;
}

Duration PollScheduler::status_wait(const PollIntervals& intervals) const {
    return status_index_ == kScopeSpanStepIndex ? Duration(intervals.status * 3) : Duration(intervals.status);
}

Instant PollScheduler::next_poll(const RememberedLinkState& remembered, bool cooldown) const {
    const PollIntervals intervals = poll_intervals(cooldown, remembered.scope_enabled);
    Instant next = std::min(meter_timer_ + intervals.meter, tx_state_timer_ + intervals.tx_state);
    if (!remembered.transmit) next = std::min(next, status_timer_ + status_wait(intervals));
    if (read_back_due_) next = std::min(next, *read_back_due_);
    return next;
}

void PollScheduler::note_tuning_written(Instant written, bool either_vfo) {
    if (!read_back_due_) first_unread_tuning_ = written;
    read_back_both_vfos_ = read_back_both_vfos_ || either_vfo;
    read_back_due_ = std::min(written + kReadBackDelay, first_unread_tuning_ + kReadBackLatest);
}

std::optional<CivFrame> PollScheduler::due_probe(Instant now, std::uint8_t radio_address) {
    if (now - status_timer_ < kStandbyProbeInterval) return std::nullopt;
    status_timer_ = now;
    return frequency_query_frame(radio_address);
}

LinkLiveness::LinkLiveness(Instant start) : power_on_time_(start) {
    activity_.last_activity = start;
}

void LinkLiveness::start_power_on(Instant now) {
    power_on_time_ = now;
    activity_.last_activity = now;
    activity_.power_on_pending = true;
    wake_up_sent_ = false;
}

bool LinkLiveness::window_open(Instant now) const {
    return activity_.power_on_pending && now - power_on_time_ < kPowerOnWindow;
}

bool LinkLiveness::window_expired(Instant now) const {
    return activity_.power_on_pending && now - power_on_time_ >= kPowerOnWindow;
}

bool LinkLiveness::watchdog_due(Instant now) const {
    return activity_.radio_active && now - activity_.last_activity >= kWatchdogSilence;
}

} // namespace tavirex
