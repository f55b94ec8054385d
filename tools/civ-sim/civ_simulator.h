#pragma once
// The emulated radio on a pseudo-terminal, run on its own thread: the program opens `port_path()` like a
// real radio's USB port. It records every frame it receives with the instant it arrived, and its fault
// switches make it go silent, send garbage, fragment its writes, or hang up and come back under the same
// path.

#include "civ-sim/emulated_radio.h"
#include "platform/clock.h"
#include "platform/pseudo_terminal.h"
#include "platform/result.h"
#include "platform/thread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tavirex::civsim {

struct CivSimOptions {
    EmulatedRadioConfig radio;
    // CI-V echo: every frame received goes back before the answer, as on a radio with echo on.
    bool echo = false;
    // The stable path the program opens (a symbolic link to the current pseudo-terminal). Empty: a link
    // in a private temporary folder, removed with the simulator.
    std::string link_path;
};

struct RecordedFrame {
    Instant at;
    std::vector<std::uint8_t> bytes; // FE FE ... FD as received, a wake-up run of FE included
    bool refused = false;            // the radio answered FA: the model has no such command or value
};

class CivSimulator {
  public:
    static Result<std::unique_ptr<CivSimulator>> start(CivSimOptions options);
    ~CivSimulator();
    CivSimulator(const CivSimulator&) = delete;
    CivSimulator& operator=(const CivSimulator&) = delete;

    // The path to give the program; it survives a hang-up and points at the new terminal after come_back().
    const std::string& port_path() const { return link_path_; }
    // The pseudo-terminal behind it right now (empty while hung up).
    std::string device_path() const;
    std::uint8_t address() const { return address_; }
    SimModel radio_model() const { return options_.radio.model; }

    // The frames received, oldest first (the newest 100,000 at least).
    std::vector<RecordedFrame> frames() const;
    void clear_frames();
    // Waits until `done` holds for the record, or the time-out passes; tells which.
    bool wait_for(const std::function<bool(const std::vector<RecordedFrame>&)>& done,
                  std::chrono::milliseconds timeout) const;

    // Fault switches.
    void set_silent(bool on) { silent_ = on; }
    void set_garbage(bool on) { garbage_ = on; }
    void set_fragmented(bool on) { fragmented_ = on; }
    void set_echo(bool on) { echo_ = on; }
    // Closes the terminal: the program reads a hang-up and cannot reopen the path until come_back().
    void hang_up();
    // A new terminal under the same path.
    Status come_back();

    // The front panel (reports go out as transceive frames).
    void turn_knob(std::int64_t step_hz);
    // Turns the knob `steps` times by `step_hz`, `steps_per_second` steps a second, each step reported as it
    // happens (a turn already running is replaced).
    void start_knob_turn(std::size_t steps, std::int64_t step_hz, double steps_per_second);
    bool knob_turning() const;
    // Sends a frame of the caller's making, as if the radio had sent it on its own.
    void send_unsolicited(CivFrame frame);
    void set_panel_mode(std::uint8_t mode, std::uint8_t filter);
    void set_panel_transmit(bool on);
    void power_off();
    EmulatedRadioState radio_state() const;

  private:
    enum class Request { None, HangUp, ComeBack, Stop };

    explicit CivSimulator(CivSimOptions options);
    Status open_terminal();
    void run();
    void serve_request();
    void receive(std::span<const std::uint8_t> bytes);
    void send(const CivFrame& frame);
    void send_garbage();
    void queue_report(CivFrame frame);
    void turn_knob_when_due(Instant now);
    Status request(Request what);

    CivSimOptions options_;
    std::uint8_t address_;
    std::string link_path_;
    std::string temp_dir_;

    mutable std::mutex mutex_; // radio, record, outbox, request
    mutable std::condition_variable changed_;
    EmulatedRadio radio_;
    std::vector<RecordedFrame> record_;
    std::vector<CivFrame> outbox_;
    Request request_ = Request::None;
    struct KnobTurn {
        std::size_t steps_left = 0;
        std::int64_t step_hz = 0;
        Duration interval{};
        Instant next{};
    } knob_turn_;
    Status request_result_;
    std::string device_path_;

    std::atomic<bool> silent_{false};
    std::atomic<bool> garbage_{false};
    std::atomic<bool> fragmented_{false};
    std::atomic<bool> echo_{false};

    // Touched by the simulator thread only.
    std::optional<PseudoTerminal> terminal_;
    std::vector<std::uint8_t> received_;
    Instant next_garbage_{};
    std::uint32_t garbage_seed_ = 12345;
    JoinHandle thread_;
};

} // namespace tavirex::civsim
