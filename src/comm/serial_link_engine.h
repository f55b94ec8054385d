#pragma once
// The Local mode of the serial link, one pass at a time: open and reopen the port, wake the radio, pace the
// commands, poll or probe, read and parse, then wait for the port, a command or the next deadline. The clock,
// the sleeps and waits, the port and the console come from outside, so the whole pass order runs in tests
// against a hand-moved clock and a recording port.

#include "comm/byte_sink.h"
#include "comm/civ_parser.h"
#include "comm/event_broadcast.h"
#include "comm/link_scheduler.h"
#include "comm/link_waiter.h"
#include "platform/channel.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/result.h"
#include "platform/serial_port.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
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
inline constexpr std::string_view kWakeUpLine = "⚡ Transmission locale du signal de réveil (150 x 0xFE)...\n";
inline constexpr std::string_view kWatchdogLine =
    "⚠️ Watchdog : pas de réponse. Passage en mode VEILLE asynchrone.\n";
inline constexpr std::string_view kIoErrorLineFormat =
    "⚠️ Erreur d'I/O détectée sur le port série local : {}\n";

using PortOpener = std::function<Result<std::unique_ptr<SerialIo>>()>;

// Opens `name` at `baud_rate`; its reads take what is there without waiting.
PortOpener serial_port_opener(std::string name, std::uint32_t baud_rate);

struct SerialLinkIo {
    PortOpener open_port;
    const Clock& clock;
    Sleeper& sleeper;
    LinkWaiter& waiter;
    Console& console;
};

class SerialLinkEngine {
  public:
    // `commands` and `broadcast` are borrowed for the engine's life.
    SerialLinkEngine(std::string port_name, CivReplyContext reply_context, SerialLinkIo io,
                     Receiver<RadioCommand>& commands, BroadcastContext& broadcast);

    // One pass of the loop, its closing wait included. False once a Stop was taken: the thread ends.
    bool run_pass();
    // The stop flag was seen after a pass: the commands already sent (PTT off, Stop) still reach the radio,
    // 20 ms apart, up to the first Stop.
    void finish_queued_commands();

    bool port_open() const { return port_ != nullptr; }
    const LinkActivity& activity() const { return liveness_.activity(); }
    const RememberedLinkState& remembered() const { return remembered_; }
    const CommandPacer& pacer() const { return pacer_; }
    // The earliest instant at which a pass has something to do: a reopen, the wake-up block, the next command
    // slot, the end of the cooldown or of a power-on window, the next poll or probe, the watchdog.
    Instant next_wake() const;

  private:
    std::uint8_t address() const { return reply_context_.civ_address; }
    void open_if_due(Instant pass_start);
    void send_wake_up();
    void drain_commands();
    // False when the command was a Stop.
    bool handle(const RadioCommand& command);
    void check_liveness_and_poll(Instant pass_start);
    void write_query(const CivFrame& frame);
    void read_port(bool in_power_on_window);
    void parse_received();
    void broadcast(RadioEvent event) { broadcast_event(broadcast_, std::move(event)); }

    std::string port_name_;
    CivReplyContext reply_context_;
    SerialLinkIo io_;
    Receiver<RadioCommand>& commands_;
    BroadcastContext& broadcast_;

    std::unique_ptr<SerialIo> port_;
    RememberedLinkState remembered_;
    LinkLiveness liveness_;
    CommandPacer pacer_;
    PollScheduler polls_;
    Instant last_open_attempt_;
    CivReceiveBuffers buffers_;
    std::array<std::uint8_t, kReadChunkSize> chunk_{};
};

} // namespace tavirex
