#pragma once
// The CI-V engine, one pass at a time: open and reopen the port, wake the radio, pace the commands, poll or
// probe, read and parse, then wait for the port, a command or the next deadline. The Local mode runs it on
// the radio's serial port, the network client on its TCP connection (LinkRules says what differs). The clock,
// the sleeps and waits, the port and the console come from outside, so the whole pass order runs in tests
// against a hand-moved clock and a recording port.

#include "comm/byte_sink.h"
#include "comm/carried_commands.h"
#include "comm/civ_parser.h"
#include "comm/event_broadcast.h"
#include "comm/frequency_answer.h"
#include "comm/keying_safety.h"
#include "comm/link_scheduler.h"
#include "comm/link_waiter.h"
#include "platform/channel.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/ending_notice.h"
#include "platform/result.h"
#include "platform/serial_port.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tavirex {

inline constexpr milliseconds kReopenInterval{2000};
inline constexpr milliseconds kPowerOnReopenInterval{500};
inline constexpr milliseconds kWakeUpPause{350};
// Reads never wait: the pass waits for the port beforehand (LinkWaiter).
inline constexpr milliseconds kRadioReadTimeout{0};
inline constexpr std::size_t kReadChunkSize = 1024;

inline constexpr std::string_view kPowerOffStatus = "Radio hors tension (veille série active)";
// {} is the platform's error text.
inline constexpr std::string_view kLinkSuspendedStatusFormat = "Liaison série suspendue : {}";
inline constexpr std::string_view kPortOpenedLineFormat = "🟢 Port série physique local {} ouvert.\n";
// {0} is the port's name, {1} the reason it cannot be opened (PortOpenError), {2} the interval of the
// attempts as retry_interval_text writes it.
inline constexpr std::string_view kPortUnavailableLineFormat =
    "⚠️ Port série {0} indisponible : {1} (nouvel essai toutes les {2}).\n";

// An interval of reopen attempts as the console says it: "2 s", or "500 ms" when not whole seconds.
std::string retry_interval_text(milliseconds interval);
inline constexpr std::string_view kWakeUpLine = "⚡ Transmission locale du signal de réveil (150 x 0xFE)...\n";
inline constexpr std::string_view kLinkResumedLine =
    "⚠️ Programme suspendu pendant l'émission : la garde PTT a remis la radio en réception.\n";
inline constexpr std::string_view kWatchdogLine =
    "⚠️ Watchdog : pas de réponse. Passage en mode VEILLE asynchrone.\n";
inline constexpr std::string_view kIoErrorLineFormat =
    "⚠️ Erreur d'I/O détectée sur le port série local : {}\n";
// The command queue was full; {} is how many commands a run of refusals refused.
inline constexpr std::string_view kCommandsRefusedLineFormat =
    "⚠️ File de commandes pleine : {} commande(s) refusée(s)\n";
// {0} is the address the frames come from, {1} the one set (hex, two digits).
inline constexpr std::string_view kOtherAddressStatusFormat =
    "la radio répond à l'adresse {0:02X}h, réglée : {1:02X}h";
inline constexpr std::string_view kOtherAddressLineFormat =
    "⚠️ CI-V : la radio répond à l'adresse {0:02X}h, réglée : {1:02X}h ; ses trames sont ignorées "
    "(réglez "
    "l'adresse CI-V de la radio sur {1:02X}h).\n";

// A port opened, or why it could not be.
struct PortOpening {
    std::unique_ptr<SerialIo> port; // none when the open failed
    PortOpenError failure;          // why, when it failed
};
using PortOpener = std::function<PortOpening()>;

// What differs when the engine runs over a TCP connection to a server instead of the radio's serial port;
// the defaults are the serial port's.
struct LinkRules {
    // Written when the port opens; none for a connection its opener already announced.
    std::optional<std::string_view> opened_line_format = kPortOpenedLineFormat;
    // The GUI and the console are told when the port opens, and why it cannot (once per cause), with a
    // PortOpened or PortUnavailable status.
    bool report_port_state = true;
    // An opened port starts with the radio taken as answering: the watchdog runs from the first pass.
    bool active_when_opened = false;
    // A read failure, the far end's close or a command that cannot be written ends the link: a connection
    // is never reopened by the engine.
    bool failure_ends_link = false;
    // SetPower on writes the wake-up block at once, with no console line, pause or flush.
    bool wake_up_with_command = false;
    // SetPower off tells the GUI before the frame is written.
    bool status_before_power_off = false;
    // The standby probe goes on during a power-on window.
    bool probe_in_power_on_window = false;
    std::string_view watchdog_line = kWatchdogLine;
    // Said when the program runs again after a stop while keyed.
    std::string_view resumed_line = kLinkResumedLine;
    std::string_view active_line = kRadioActiveLine;
    // Standard error lines of a link that ends on a failure; {} is the system's text.
    std::string_view closed_line{};
    std::string_view read_error_format{};
    std::string_view write_error_format{};
};

// Opens `name` at `baud_rate`; its reads take what is there without waiting.
PortOpener serial_port_opener(std::string name, std::uint32_t baud_rate);
// The same, for a caller that keeps only the reason's text.
std::function<Result<std::unique_ptr<SerialIo>>()> serial_port_text_opener(std::string name,
                                                                           std::uint32_t baud_rate);

struct SerialLinkIo {
    PortOpener open_port;
    const Clock& clock;
    Sleeper& sleeper;
    LinkWaiter& waiter;
    Console& console;
    // The process's ending and stops, read at each pass.
    std::function<ProcessNotices()> notices = current_process_notices;
};

class SerialLinkEngine {
  public:
    // `commands` and `broadcast` are borrowed for the engine's life.
    SerialLinkEngine(std::string port_name, CivReplyContext reply_context, SerialLinkIo io,
                     Receiver<RadioCommand>& commands, BroadcastContext& broadcast, LinkRules rules = {});

    // One pass of the loop, its closing wait included. False once a Stop was taken, or the link failed under
    // rules that end it: the thread ends.
    bool run_pass();
    // The stop flag was seen after a pass: the radio is unkeyed when this link keyed it or a PTT off waits
    // (20 ms after the last command), then a waiting DATA off (or one for the keyer's DATA still on) and
    // power command are sent; every other command waiting is dropped. A Stop does the same.
    void finish_queued_commands();

    // A key the window thread puts down is released once `heartbeat` shows no beat for 2 s.
    void watch_window_keys(std::shared_ptr<const WindowHeartbeat> heartbeat) {
        heartbeat_ = std::move(heartbeat);
    }
    // Each port opened gets a guard from `starter`, armed while the radio is keyed.
    void guard_keys_with(KeyGuardStarter starter) { safety_.guard_with(std::move(starter), port_name_); }

    bool port_open() const { return port_ != nullptr; }
    bool keyed() const { return safety_.keyed(); }
    bool guard_armed() const { return safety_.guard_armed(); }
    const LinkActivity& activity() const { return liveness_.activity(); }
    const RememberedLinkState& remembered() const { return remembered_; }
    const CommandPacer& pacer() const { return pacer_; }
    // The earliest instant at which a pass has something to do: a reopen, the wake-up block, the next command
    // slot, the end of the cooldown or of a power-on window, the next poll or probe, the watchdog.
    Instant next_wake() const;

  private:
    std::uint8_t address() const { return reply_context_.civ_address; }
    void open_if_due(Instant pass_start);
    // How long the port waits between two open attempts now: shorter while a power-on wakes the radio.
    milliseconds reopen_interval() const;
    // One attempt to open the port, told as rules_ say; true when it is open.
    bool try_open();
    void take_port(std::unique_ptr<SerialIo> port);
    void close_port();
    void release_silent_window_key();
    std::uint64_t beats() const { return heartbeat_ ? heartbeat_->beats() : 0; }
    // What the guard writes should the program end while keyed: PTT off, then DATA off when `data_on`.
    std::vector<std::uint8_t> release_bytes(bool data_on) const;
    void guard_before(const RadioCommand& command);
    // False for a PTT on that may not go down now (the program ends, or no guard runs): it is dropped.
    bool key_allowed(const RadioCommand& command);
    void key_written(const RadioCommand& command);
    void send_wake_up();
    // True when a SetPower off was among the commands taken.
    bool drain_commands();
    // False when the command was a Stop, or its write failed under rules that end the link.
    bool handle(const RadioCommand& command);
    void release_key();
    void release_radio(bool unkey);
    bool keyer_data_on() const { return remembered_.data_mode && keyer_data_; }
    void tell_refused(std::optional<std::size_t> refused);
    void send_on_its_slot(const RadioCommand& command);
    bool write_power_on();
    bool command_write_failed(const Status& written);
    void check_liveness_and_poll(Instant pass_start);
    void write_query(const CivFrame& frame);
    void read_port(bool in_power_on_window);
    void parse_received();
    void announce_carried(const RadioCommand& command);
    // The VFO row a frequency set is for; none for another command.
    std::optional<std::uint8_t> frequency_set_row(const RadioCommand& command) const;
    // True for a frequency set the model cannot tune: it is not written, and told as refused.
    bool refuse_untunable(const RadioCommand& command);
    void take_command_answer(bool accepted, Instant now);
    // False for a report that answers a query written before the link's last write of that state.
    bool judge_report(const RadioEvent& event, Instant now);
    void tell_other_address(std::uint8_t other);
    void broadcast(RadioEvent event) { broadcast_event(broadcast_, std::move(event)); }

    std::string port_name_;
    CivReplyContext reply_context_;
    SerialLinkIo io_;
    Receiver<RadioCommand>& commands_;
    BroadcastContext& broadcast_;
    LinkRules rules_;

    std::unique_ptr<SerialIo> port_;
    KeyingSafety safety_; // after the port: its guard lets go before the port closes
    std::shared_ptr<const WindowHeartbeat> heartbeat_;
    bool failed_ = false;     // the link ended on a failure (rules_.failure_ends_link)
    bool keyer_data_ = false; // the DATA on last written was the keyer's
    RememberedLinkState remembered_;
    LinkLiveness liveness_;
    CommandPacer pacer_;
    PollScheduler polls_;
    WrittenValue selected_vfo_;
    WrittenValue split_;
    WrittenValue transmit_;
    FrequencyAnswerWatch frequency_answers_;
    Instant last_open_attempt_;
    CivReceiveBuffers buffers_;
    std::optional<std::uint8_t> told_other_address_; // said once per address
    std::optional<PortOpenCause> told_open_failure_; // said once per cause, until the port opens
    std::optional<milliseconds> told_retry_interval_; // the interval the console said with it
    std::array<std::uint8_t, kReadChunkSize> chunk_{};
};

} // namespace tavirex
