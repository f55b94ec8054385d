#pragma once
// A serial line for the link engine's tests: a port that records every write with the hand-moved clock's
// instant and answers through the emulated radio, a sleeper that moves the clock, and the engine wired to
// both.

#include "civ-sim/emulated_radio.h"
#include "comm/civ_stream.h"
#include "comm/civ_test_support.h"
#include "comm/serial_link_engine.h"
#include "platform/channel.h"
#include "platform/clock.h"
#include "platform/console.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavirex::test {

struct Write {
    Instant at;
    std::vector<std::uint8_t> bytes;
};

// The wire and the radio at its far end, shared by every port the engine opens on it.
struct FakeLine {
    explicit FakeLine(ManualClock& clock, civsim::EmulatedRadioConfig config = {})
        : clock(clock), radio(config, clock.now()) {}

    ManualClock& clock;
    civsim::EmulatedRadio radio;
    bool present = true;                                             // the device exists: opening succeeds
    PortOpenError absent{PortOpenCause::Missing, "port inexistant"}; // why it fails otherwise
    bool radio_answers = true;             // false: the radio hears nothing (cable cut on its side)
    std::optional<std::string> read_error; // the next read fails with this text, and the device is gone
    std::vector<Write> writes;
    std::vector<Instant> open_attempts;
    std::size_t drains = 0;
    std::vector<std::uint8_t> inbound;
    std::vector<std::uint8_t> heard;

    void deliver_to_radio(std::span<const std::uint8_t> bytes) {
        if (!radio_answers) return;
        heard.insert(heard.end(), bytes.begin(), bytes.end());
        CivFrameCutter cutter(heard);
        while (auto frame = cutter.next())
            for (const auto& reply : radio.receive(*frame, clock.now()))
                inbound.insert(inbound.end(), reply.begin(), reply.end());
        cutter.finish();
    }
    void tick_radio() {
        if (!radio_answers) return;
        for (const auto& frame : radio.tick(clock.now()))
            inbound.insert(inbound.end(), frame.begin(), frame.end());
    }
};

class LinePort final : public SerialIo {
  public:
    explicit LinePort(std::shared_ptr<FakeLine> line) : line_(std::move(line)) {}

    PortRead read(std::span<std::uint8_t> buffer) override {
        if (line_->read_error) {
            PortRead failed{ReadOutcome::Error, 0, *line_->read_error};
            line_->read_error.reset();
            line_->present = false;
            broken_ = true;
            return failed;
        }
        if (broken_) return {ReadOutcome::Error, 0, "Input/output error"};
        line_->tick_radio();
        if (line_->inbound.empty()) {
            line_->clock.advance(kRadioReadTimeout); // the port's time-out elapses
            return {};
        }
        const std::size_t n = std::min(buffer.size(), line_->inbound.size());
        std::copy_n(line_->inbound.begin(), n, buffer.begin());
        line_->inbound.erase(line_->inbound.begin(), line_->inbound.begin() + static_cast<std::ptrdiff_t>(n));
        return {ReadOutcome::Data, n, {}};
    }
    Status write_all(std::span<const std::uint8_t> bytes) override {
        line_->writes.push_back(Write{line_->clock.now(), {bytes.begin(), bytes.end()}});
        line_->deliver_to_radio(bytes);
        return {};
    }
    Status drain() override {
        ++line_->drains;
        return {};
    }
    // Any descriptor: the waiter below only asks whether a port is open.
    int wait_descriptor() const override { return 0; }

  private:
    std::shared_ptr<FakeLine> line_;
    bool broken_ = false;
};

class ClockSleeper final : public Sleeper {
  public:
    explicit ClockSleeper(ManualClock& clock) : clock_(clock) {}
    void sleep_for(std::chrono::milliseconds d) override {
        sleeps.push_back(d);
        clock_.advance(d);
    }
    std::vector<std::chrono::milliseconds> sleeps;

  private:
    ManualClock& clock_;
};

// The link's wait between passes on the hand-moved clock: it ends at once when the radio has something to
// read, otherwise when the radio's own output comes due (a scope sweep, the answer to a wake-up) or at the
// deadline.
class ClockWaiter final : public LinkWaiter {
  public:
    explicit ClockWaiter(FakeLine& line) : line_(line) {}
    void wait_until(int descriptor, Instant deadline) override {
        deadlines.push_back(deadline);
        deadline = std::min(deadline, line_.clock.now() + kLongestLinkWait);
        const bool port_open = descriptor >= 0;
        while (!(port_open && !line_.inbound.empty()) && line_.clock.now() < deadline) {
            line_.clock.advance(milliseconds(1));
            line_.tick_radio();
        }
    }
    std::vector<Instant> deadlines;

  private:
    FakeLine& line_;
};

// An emulated radio that starts switched off.
inline civsim::EmulatedRadioConfig radio_off() {
    civsim::EmulatedRadioConfig config;
    config.start_powered = false;
    return config;
}

inline const std::vector<std::uint8_t>& probe_frame() {
    static const auto frame = hex("FE FE 94 E0 03 FD");
    return frame;
}

struct EngineHarness {
    explicit EngineHarness(civsim::EmulatedRadioConfig radio = {}, LinkRules rules = {})
        : line(std::make_shared<FakeLine>(clock, radio)), commands(make_channel<RadioCommand>()),
          events(make_channel<RadioEvent>()), broadcast{events.sender, nullptr, {}},
          engine("/dev/ttyUSB0", CivReplyContext{},
                 SerialLinkIo{[l = line]() -> PortOpening {
                                  l->open_attempts.push_back(l->clock.now());
                                  if (!l->present) return {nullptr, l->absent};
                                  return {std::make_unique<LinePort>(l), {}};
                              },
                              clock, sleeper, waiter, console, [n = notices] { return *n; }},
                 commands.receiver, broadcast, rules),
          start(clock.now()) {}

    // Runs passes until `duration` has gone by or a Stop ended the loop; false once ended.
    bool run_for(Duration duration) {
        const Instant end = clock.now() + duration;
        while (running && clock.now() < end)
            running = engine.run_pass();
        return running;
    }
    void send(const RadioCommand& command) { (void)commands.sender.send(command); }

    // The events sent since the last call, but the port's opened and unavailable reports, which gather in
    // port_reports.
    std::vector<RadioEvent> take_events() {
        std::vector<RadioEvent> out;
        while (auto e = events.receiver.try_recv()) {
            const bool port_report = e.value->kind == RadioEventKind::Status &&
                                     (e.value->status == LinkStatusKind::PortOpened ||
                                      e.value->status == LinkStatusKind::PortUnavailable);
            (port_report ? port_reports : out).push_back(*e.value);
        }
        return out;
    }
    // The port reports sent so far (their statuses and texts), taken.
    std::vector<std::pair<LinkStatusKind, std::string>> take_port_reports() {
        (void)take_events();
        std::vector<std::pair<LinkStatusKind, std::string>> out;
        for (const auto& e : port_reports)
            out.emplace_back(e.status, e.text);
        port_reports.clear();
        return out;
    }
    std::vector<std::string> statuses() {
        std::vector<std::string> out;
        for (const auto& e : take_events())
            if (e.kind == RadioEventKind::Status) out.push_back(e.text);
        return out;
    }
    // Writes whose bytes start with FE FE 94 E0 and then `command_bytes`.
    std::vector<Write> writes_of(std::string_view command_bytes) const {
        const auto prefix = concat({hex("FE FE 94 E0"), hex(command_bytes)});
        std::vector<Write> out;
        for (const auto& w : line->writes)
            if (w.bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), w.bytes.begin()))
                out.push_back(w);
        return out;
    }
    milliseconds since_start(Instant t) const { return std::chrono::duration_cast<milliseconds>(t - start); }

    ManualClock clock;
    ClockSleeper sleeper{clock};
    RecordingConsole console;
    // What the engine hears of the process's ending and stops: the test's own.
    std::shared_ptr<ProcessNotices> notices = std::make_shared<ProcessNotices>();
    std::shared_ptr<FakeLine> line;
    ClockWaiter waiter{*line};
    Channel<RadioCommand> commands;
    Channel<RadioEvent> events;
    std::vector<RadioEvent> port_reports;
    BroadcastContext broadcast;
    SerialLinkEngine engine;
    Instant start;
    bool running = true;
};

inline std::vector<milliseconds> gaps(const std::vector<Write>& writes) {
    std::vector<milliseconds> out;
    for (std::size_t i = 1; i < writes.size(); ++i)
        out.push_back(std::chrono::duration_cast<milliseconds>(writes[i].at - writes[i - 1].at));
    return out;
}

} // namespace tavirex::test
