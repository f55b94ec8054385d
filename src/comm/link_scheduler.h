#pragma once
// The timing decisions of a CI-V link, shared by the serial link and the network client: the command queue
// with its merge, 20 ms spacing and 600 ms cooldown; the poll table and the 22-step status cycle; the standby
// probe; the power-on window and the watchdog. Everything takes the instant to judge by, so tests drive it
// with a hand-moved clock and no thread.

#include "comm/civ_frame.h"
#include "comm/civ_parser.h"
#include "comm/command_queue.h"
#include "comm/radio_command.h"
#include "comm/radio_model.h"
#include "platform/clock.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tavirex {

inline constexpr milliseconds kCommandSpacing{20};
inline constexpr milliseconds kCommandCooldown{600};
inline constexpr milliseconds kWatchdogSilence{2500};
inline constexpr milliseconds kStandbyProbeInterval{2000};
inline constexpr milliseconds kPowerOnWindow{5000};
// Frequency and mode are read back this long after the last command that changed them, and never later than
// kReadBackLatest after the first one still unread.
inline constexpr milliseconds kReadBackDelay{150};
inline constexpr milliseconds kReadBackLatest{300};

// Commands waiting for the radio (CommandQueue: in the order asked, the release first), one per 20 ms.
class CommandPacer {
  public:
    explicit CommandPacer(Instant start);

    void push(const RadioCommand& command) { queue_.push(command); }
    bool empty() const { return queue_.empty(); }
    const CommandQueue& queue() const { return queue_; }
    std::vector<RadioCommand> queued() const { return queue_.in_send_order(); }
    // The link ends: what waits is dropped.
    void clear() { queue_.clear(); }
    // How many commands the bound refused in a run that has ended; the run so far when the link ends.
    std::optional<std::size_t> take_ended_refusal_run() { return queue_.take_ended_refusal_run(); }
    std::optional<std::size_t> take_refusal_run() { return queue_.take_refusal_run(); }

    // The front command once 20 ms have passed since the last one was written. Taking a command other than
    // Stop starts the cooldown at `now`.
    std::optional<RadioCommand> take_due(Instant now);
    // The instant the handling of the command taken last ended; the next spacing counts from it.
    void mark_written(Instant end) { last_written_ = end; }
    // Less than 600 ms since the last command was taken: the polls back off.
    bool cooldown(Instant now) const { return now - last_taken_ < kCommandCooldown; }
    // When take_due would give the front command.
    Instant next_due() const { return last_written_ + kCommandSpacing; }
    // When the cooldown of the last command taken ends.
    Instant cooldown_end() const { return last_taken_ + kCommandCooldown; }

  private:
    CommandQueue queue_;
    Instant last_taken_;
    Instant last_written_;
};

struct PollIntervals {
    milliseconds meter;
    milliseconds tx_state;
    milliseconds status; // tripled for the scope-span step
};

// The poll table: backed off during the cooldown, slower while scope data flows.
PollIntervals poll_intervals(bool cooldown, bool scope_enabled);

// One query of the status cycle: FE FE R E0 <bytes> FD.
struct StatusStep {
    std::uint8_t command;
    std::optional<std::uint8_t> sub_command;
    std::array<std::uint8_t, 2> data;
    std::uint8_t data_length;
};

// The IC-7300's cycle: 22 queries, the scope span last.
inline constexpr std::size_t kStatusStepCount = 22;
// Index of the scope-span step, which waits three status intervals.
inline constexpr std::size_t kScopeSpanStepIndex = 21;

// Frequency, mode, the selected VFO (where the model reports it) and split, then every level and switch of
// the model's parameter table in the table's order, then the scope span where the model has a scope.
std::span<const StatusStep> status_poll_steps(RadioModel model = RadioModel::Ic7300);
CivFrame status_step_frame(std::size_t index, std::uint8_t radio_address,
                           RadioModel model = RadioModel::Ic7300);
// The scope-span step of a model's cycle; none for a model without a scope.
std::optional<std::size_t> scope_span_step_index(RadioModel model);

// Meter, transmit-state and status polls of an active radio, and the standby probe that shares the
// status timer.
class PollScheduler {
  public:
    explicit PollScheduler(Instant start, RadioModel model = RadioModel::Ic7300);

    // The queries due at `now`, in the order read-back (03, 04, then 25 01 and 26 01 when both VFOs are
    // read), meter, transmit state, status step; each sets its timer to `now`. No status step while
    // transmitting. Once the transmit flag goes on (a PTT written, or the radio's report), the four transmit
    // meters are all due at once, whatever the intervals.
    std::vector<CivFrame> due_polls(Instant now, const RememberedLinkState& remembered, bool cooldown,
                                    std::uint8_t radio_address);
    // The frequency query of standby, due 2 s after the last probe or status step.
    std::optional<CivFrame> due_probe(Instant now, std::uint8_t radio_address);
    // A frequency or mode command was written at `written`: 03 and 04 follow among the polls, so the program
    // and every CAT program learn what the radio took (a radio need not report a change made over CI-V).
    // After a VFO command (or a VFO change the radio reported) 25 01 and 26 01 follow too: either VFO may
    // hold something new.
    void note_tuning_written(Instant written, bool either_vfo = false);
    // The radio refused a frequency: both VFOs are read back at once, so everybody shows what it holds.
    void read_back_now(Instant now);
    std::optional<Instant> read_back_due() const { return read_back_due_; }

    // When due_polls will next have a query to give, with these intervals.
    Instant next_poll(const RememberedLinkState& remembered, bool cooldown) const;
    // When due_probe will next give the probe.
    Instant next_probe() const { return status_timer_ + kStandbyProbeInterval; }

    std::size_t status_index() const { return status_index_; }

  private:
    CivFrame next_meter_query(bool transmit, std::uint8_t radio_address);
    Duration status_wait(const PollIntervals& intervals) const;

    RadioModel model_;
    std::span<const StatusStep> steps_;
    Instant meter_timer_;
    Instant tx_state_timer_;
    Instant status_timer_;
    bool rx_meter_toggle_ = false; // set: the next RX meter query is 15 02
    std::size_t tx_meter_index_ = 0;
    bool polled_transmit_ = false; // the transmit flag as the last due_polls saw it
    std::size_t status_index_ = 0;
    std::optional<Instant> read_back_due_;
    bool read_back_both_vfos_ = false;
    Instant first_unread_tuning_{};
};

// The power-on window and the watchdog, on top of the parser's activity fields.
class LinkLiveness {
  public:
    explicit LinkLiveness(Instant start);

    LinkActivity& activity() { return activity_; }
    const LinkActivity& activity() const { return activity_; }

    // SetPower on: the window opens at `now` and the wake-up block is due again.
    void start_power_on(Instant now);
    // A window is pending and has not yet run for 5 s.
    bool window_open(Instant now) const;
    // A pending window that ran its 5 s: the silence counts from now.
    bool window_expired(Instant now) const;
    // The radio was active and has been silent for 2.5 s.
    bool watchdog_due(Instant now) const;
    // When the watchdog fires if nothing is heard before; when a pending window runs out.
    Instant watchdog_at() const { return activity_.last_activity + kWatchdogSilence; }
    Instant window_end() const { return power_on_time_ + kPowerOnWindow; }

    bool wake_up_due() const { return activity_.power_on_pending && !wake_up_sent_; }
    void mark_wake_up_sent() { wake_up_sent_ = true; }

  private:
    LinkActivity activity_;
    Instant power_on_time_;
    bool wake_up_sent_ = false;
};

} // namespace tavirex
