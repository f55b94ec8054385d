// What the radio receives, and in which order, when commands wait for the link: the serial link thread
// against the emulated radio on a pseudo-terminal, driven as the GUI and a CAT program drive it.

#include "civ-sim/civ_simulator.h"
#include "comm/civ_codec.h"
#include "comm/civ_test_support.h"
#include "comm/serial_link.h"
#include "platform/pseudo_terminal.h"
#include "platform/thread.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <thread>

namespace tavirex {
namespace {

using namespace std::chrono_literals;
using civsim::RecordedFrame;
using test::hex;
using K = RadioCommandKind;

template <class Predicate> bool eventually(Predicate done, Duration timeout) {
    const Instant end = SteadyClock::now() + timeout;
    while (!done()) {
        if (SteadyClock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

bool starts_with(const RecordedFrame& frame, const std::vector<std::uint8_t>& prefix) {
    return frame.bytes.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), frame.bytes.begin());
}

// Index of the first (or last) frame received that starts with FE FE 94 E0 `command`.
std::optional<std::size_t> find_frame(const std::vector<RecordedFrame>& frames, std::string_view command,
                                      bool last = false) {
    const auto prefix = test::concat({hex("FE FE 94 E0"), hex(command)});
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!starts_with(frames[i], prefix)) continue;
        found = i;
        if (!last) break;
    }
    return found;
}

double ms_between(Instant from, Instant to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A measured figure: in the test report, and on the output for whoever runs the test by hand.
void figure(const char* name, double value) {
    ::testing::Test::RecordProperty(name, static_cast<int>(value));
    fmt::print("figure {}: {:.1f}\n", name, value);
}

// The connection's state push, as the GUI sends it once the radio first answers.
std::vector<RadioCommand> state_push() {
    return {
        make_byte_command(K::SelectVfo, 0),
        make_frequency_command(7'074'000),
        make_mode_command(1, RadioMode::Usb),
        make_flag_command(K::SetDataMode, false),
        make_byte_command(K::SelectVfo, 1),
        make_frequency_command(14'074'000),
        make_mode_command(1, RadioMode::Usb),
        make_flag_command(K::SetDataMode, false),
        make_byte_command(K::SelectVfo, 0),
        make_flag_command(K::SetSplit, false),
        make_byte_command(K::SetAfGain, 120),
        make_byte_command(K::SetRfGain, 255),
        make_byte_command(K::SetSquelch, 0),
        make_byte_command(K::SetMicGain, 128),
        make_byte_command(K::SetRfPower, 255),
        make_byte_command(K::SetCompLevel, 0),
        make_byte_command(K::SetMonitorLevel, 0),
        make_byte_command(K::SetPreamp, 0),
        make_byte_command(K::SetAttenuator, 0),
        make_byte_command(K::SetAgc, 2),
        make_flag_command(K::SetTuner, false),
        make_flag_command(K::SetNoiseBlanker, false),
        make_flag_command(K::SetNoiseReduction, false),
        make_byte_command(K::SetNoiseBlankerLevel, 0),
        make_byte_command(K::SetNoiseReductionLevel, 0),
        make_flag_command(K::SetScopeEnabled, false),
        make_scope_span_command(50'000),
        make_byte_command(K::SetUsbRxLevel, 128),
        make_byte_command(K::SetUsbTxLevel, 128),
        make_flag_command(K::SetPtt, false),
    };
}

struct CommandOrderOverPty : ::testing::Test {
    void SetUp() override {
        auto started = civsim::CivSimulator::start({});
        ASSERT_TRUE(started.ok()) << started.error();
        sim = std::move(*started);
    }
    void start_link(std::string proxy = {}) {
        LinkRequest request;
        request.port_name = sim->port_path();
        request.proxy_port_name = std::move(proxy);
        auto setup = make_link_setup(request, stop, nullptr);
        commands.emplace(std::move(setup.gui_command_tx));
        events.emplace(std::move(setup.gui_event_rx));
        auto config = std::make_shared<LinkConfig>(std::move(setup.config));
        auto thread = start_thread("serial-link", [config, this] {
            run_serial_link(std::move(*config), SerialLinkHooks{&console, {}});
        });
        ASSERT_TRUE(thread.ok());
        link = std::move(*thread);
        ASSERT_TRUE(eventually([&] { return console.count("🟢 Radio détectée ACTIVE") > 0; }, 4s));
        std::this_thread::sleep_for(700ms); // past the polls' first cooldown
        sim->clear_frames();
    }
    void TearDown() override {
        stop->store(true);
        if (link.joinable()) link.join();
    }
    void send(const RadioCommand& command) { (void)commands->send(command); }
    // What disconnect does: the Stop, then the flag; the thread ends.
    void disconnect() {
        send(make_command(K::Stop));
        stop->store(true);
        link.join();
    }

    std::unique_ptr<civsim::CivSimulator> sim;
    RecordingConsole console;
    StopFlag stop = std::make_shared<std::atomic<bool>>(false);
    std::optional<Sender<RadioCommand>> commands;
    std::optional<Receiver<RadioEvent>> events;
    JoinHandle link;
};

// A CAT program that lowers the power and keys, or a key pressed while the state push still waits: the
// radio takes the power (and everything else asked before) first, then transmits.
TEST_F(CommandOrderOverPty, APttOnReachesTheRadioAfterEverythingAskedBeforeIt) {
    start_link();
    const Instant asked = SteadyClock::now();
    send(make_mode_command(1, RadioMode::Usb)); // takes the slot, so the two below wait together
    send(make_byte_command(K::SetRfPower, 25));
    send(make_flag_command(K::SetPtt, true));
    ASSERT_TRUE(eventually([&] { return sim->radio_state().transmit; }, 2s));
    std::this_thread::sleep_for(100ms); // whatever came after the key has arrived too
    auto frames = sim->frames();
    const auto power = find_frame(frames, "14 0A"), key = find_frame(frames, "1C 00 01");
    ASSERT_TRUE(power && key);
    figure("rf_power_ms", ms_between(asked, frames[*power].at));
    figure("ptt_on_ms", ms_between(asked, frames[*key].at));
    EXPECT_LT(*power, *key) << "14 0A at " << ms_between(asked, frames[*power].at) << " ms, 1C 00 01 at "
                            << ms_between(asked, frames[*key].at) << " ms";

    send(make_flag_command(K::SetPtt, false));
    ASSERT_TRUE(eventually([&] { return !sim->radio_state().transmit; }, 1s));
    std::this_thread::sleep_for(100ms);
    sim->clear_frames();
    const Instant pushed = SteadyClock::now();
    for (const auto& command : state_push())
        send(command);
    send(make_flag_command(K::SetPtt, true));
    ASSERT_TRUE(eventually([&] { return sim->radio_state().transmit; }, 3s));
    ASSERT_TRUE(sim->wait_for([](const auto& f) { return find_frame(f, "1A 05 00 65").has_value(); }, 3s));
    frames = sim->frames();
    const auto last_of_push = find_frame(frames, "1A 05 00 65"), keyed = find_frame(frames, "1C 00 01");
    ASSERT_TRUE(last_of_push && keyed);
    figure("push_ptt_on_ms", ms_between(pushed, frames[*keyed].at));
    EXPECT_LT(*last_of_push, *keyed) << "1C 00 01 at " << ms_between(pushed, frames[*keyed].at)
                                     << " ms, the push's last command at "
                                     << ms_between(pushed, frames[*last_of_push].at) << " ms";
    EXPECT_EQ(sim->radio_state().vfo_hz, (std::array<std::uint64_t, 2>{7'074'000, 14'074'000}));
}

// The main bar's power button: power off, 300 ms, disconnect. With the state push still waiting, the link's
// end sends the power off after the rest is dropped.
TEST_F(CommandOrderOverPty, APowerOffAskedDuringThePushIsWrittenByTheStop) {
    start_link();
    for (const auto& command : state_push())
        send(command);
    send(make_flag_command(K::SetPower, false));
    std::this_thread::sleep_for(300ms);
    disconnect();
    // The emulated radio reads what the link wrote last on its own thread.
    const bool written = sim->wait_for([](const auto& f) { return find_frame(f, "18 00").has_value(); }, 1s);
    figure("power_off_written", written ? 1 : 0);
    EXPECT_TRUE(written);
    EXPECT_FALSE(sim->radio_state().powered);
}

std::vector<std::uint8_t> civ(std::initializer_list<std::uint8_t> body) {
    std::vector<std::uint8_t> frame{0xFE, 0xFE, 0x94, 0xE0};
    frame.insert(frame.end(), body);
    frame.push_back(0xFD);
    return frame;
}

std::vector<std::uint8_t> set_frequency_frame(std::uint64_t hz) {
    std::vector<std::uint8_t> frame{0xFE, 0xFE, 0x94, 0xE0, 0x05};
    const auto field = frequency_to_bcd(hz);
    frame.insert(frame.end(), field.begin(), field.end());
    frame.push_back(0xFD);
    return frame;
}

// Select A, a frequency, select B, a frequency ..., `cycles` times: VFO A on 7 MHz, VFO B on 14 MHz.
std::vector<std::vector<std::uint8_t>> alternating_vfo_commands(int cycles, std::uint64_t step) {
    std::vector<std::vector<std::uint8_t>> out;
    for (int i = 0; i < cycles; ++i) {
        const auto n = static_cast<std::uint64_t>(i);
        out.push_back(civ({0x07, 0x00}));
        out.push_back(set_frequency_frame(7'000'000 + step * n));
        out.push_back(civ({0x07, 0x01}));
        out.push_back(set_frequency_frame(14'000'000 + step * n));
    }
    return out;
}

// A CAT program as Hamlib drives a radio: each command waits for the radio's answer before the next.
struct CatProgram {
    PseudoTerminal pty;
    std::vector<std::uint8_t> pending;

    bool ask(const std::vector<std::uint8_t>& request) {
        if (!pty.write_all(request).ok()) return false;
        std::array<std::uint8_t, 256> chunk{};
        const Instant end = SteadyClock::now() + 1s;
        while (SteadyClock::now() < end) {
            const auto fd = std::find(pending.begin(), pending.end(), 0xFD);
            if (fd != pending.end()) {
                pending.erase(pending.begin(), fd + 1);
                return true;
            }
            const auto r = pty.read(chunk, 20ms);
            if (r.outcome == ReadOutcome::Data)
                pending.insert(pending.end(), chunk.begin(),
                               chunk.begin() + static_cast<std::ptrdiff_t>(r.count));
        }
        return false;
    }
};

// Frequencies that reached the other VFO than the one they were sent for, replaying the selects.
int misplaced_frequencies(const std::vector<RecordedFrame>& frames, std::uint8_t vfo) {
    int misplaced = 0;
    for (const auto& f : frames) {
        if (f.bytes.size() == 7 && f.bytes[4] == 0x07 && f.bytes[5] <= 1) vfo = f.bytes[5];
        if (f.bytes.size() != 11 || f.bytes[4] != 0x05) continue;
        const bool for_b =
            bcd_to_frequency(std::span<const std::uint8_t, 5>(f.bytes.data() + 5, 5)) >= 10'000'000;
        misplaced += for_b != (vfo == 1);
    }
    return misplaced;
}

// A CAT program that tunes both VFOs in turn, 1,000 commands at once, then keys: each VFO ends on its own
// last frequency, no frequency lands on the other VFO, the key comes after them, and the operator's release
// still leaves at once through the next backlog.
TEST_F(CommandOrderOverPty, AlternatingVfoCommandsFromACatProgramKeepEachVfoAndTheKeyAfterThem) {
    auto pty = PseudoTerminal::open();
    ASSERT_TRUE(pty.ok());
    CatProgram cat{std::move(*pty), {}};
    start_link(cat.pty.slave_path());
    const std::uint8_t selected_at_start = sim->radio_state().vfo;
    const Instant asked = SteadyClock::now();
    for (const auto& command : alternating_vfo_commands(250, 100))
        ASSERT_TRUE(cat.ask(command));
    ASSERT_TRUE(cat.ask(civ({0x1C, 0x00, 0x01})));
    figure("cat_commands_ms", ms_between(asked, SteadyClock::now()));
    ASSERT_TRUE(eventually([&] { return sim->radio_state().transmit; }, 10s));
    const Instant keyed_at = SteadyClock::now();
    const auto state = sim->radio_state();
    const auto frames = sim->frames();
    const int misplaced = misplaced_frequencies(frames, selected_at_start);
    figure("misplaced_frequencies", misplaced);
    figure("vfo_a_khz", static_cast<double>(state.vfo_hz[0]) / 1000);
    figure("vfo_b_khz", static_cast<double>(state.vfo_hz[1]) / 1000);
    figure("keyed_ms", ms_between(asked, keyed_at));
    figure("frequencies_written",
           static_cast<double>(std::count_if(frames.begin(), frames.end(), [](const auto& f) {
               return f.bytes.size() == 11 && f.bytes[4] == 0x05;
           })));
    EXPECT_EQ(misplaced, 0);
    EXPECT_EQ(state.vfo_hz[0], 7'000'000 + 100 * 249);
    EXPECT_EQ(state.vfo_hz[1], 14'000'000 + 100 * 249);
    const auto last_tuning = find_frame(frames, "05", true), keyed = find_frame(frames, "1C 00 01");
    ASSERT_TRUE(last_tuning && keyed);
    EXPECT_LT(*last_tuning, *keyed);

    // Another backlog from the program, then the operator releases the key.
    for (const auto& command : alternating_vfo_commands(50, 10))
        ASSERT_TRUE(cat.ask(command));
    const Instant released = SteadyClock::now();
    send(make_flag_command(K::SetPtt, false));
    ASSERT_TRUE(eventually([&] { return !sim->radio_state().transmit; }, 2s));
    const double release_ms = ms_between(released, SteadyClock::now());
    figure("release_ms", release_ms);
    EXPECT_LT(release_ms, 50.0);
}

} // namespace
} // namespace tavirex
