// The application state connected through the real serial link thread to the emulated IC-7300 on a
// pseudo-terminal: synchronisation, tuning and disconnection as the radio sees them.

#include "civ-sim/civ_simulator.h"
#include "comm/civ_test_support.h"
#include "comm/command_encoder.h"
#include "gui/app/app_test_support.h"
#include "gui/app/command_send.h"
#include "gui/app/emulated_radio_fixture.h"
#include "gui/app/frame_core.h"
#include "gui/app/link_control.h"
#include "gui/app/radio_events.h"
#include "gui/app/recorded_frames.h"
#include "gui/app/state_push.h"
#include "gui/app/tuning.h"

#include <chrono>
#include <filesystem>
#include <fmt/core.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace tavirex {
namespace {

using namespace std::chrono_literals;
using civsim::CivSimulator;
using civsim::RecordedFrame;
using testing_support::hex;
using testing_support::recorded_text;
using testing_support::run_frames_until;

// The frames the radio must receive for a list of commands, as the link encodes them.
std::vector<CivFrame> frames_of(const std::vector<RadioCommand>& commands, std::uint8_t address) {
    std::vector<CivFrame> out;
    RememberedLinkState remembered;
    for (const auto& command : commands) {
        for (auto& frame : encode_command(command, address, remembered).frames)
            out.push_back(std::move(frame));
        remember_command(remembered, command);
    }
    return out;
}

// Index just past the last expected frame when all of them were received in this order, with only the link's
// own queries (frames without data) in between; none otherwise.
std::optional<std::size_t> find_in_order(const std::vector<RecordedFrame>& recorded,
                                         const std::vector<CivFrame>& expected) {
    std::size_t next = 0;
    for (std::size_t i = 0; i < recorded.size() && next < expected.size(); ++i)
        if (recorded[i].bytes == expected[next]) ++next;
    if (next < expected.size()) return std::nullopt;
    return next;
}

// The expected frames the radio did not get, in order.
std::string describe_mismatch(const std::vector<RecordedFrame>& recorded,
                              const std::vector<CivFrame>& expected) {
    std::string out;
    std::size_t i = 0;
    for (const auto& frame : expected) {
        std::size_t j = i;
        while (j < recorded.size() && recorded[j].bytes != frame)
            ++j;
        if (j == recorded.size()) {
            out += "missing " + hex(frame) + "\n";
        } else {
            i = j + 1;
        }
    }
    return out;
}

bool is_query(const RecordedFrame& f, std::uint8_t command) {
    return f.bytes.size() >= 6 && f.bytes[2] == 0x94 && f.bytes[4] == command;
}

bool has_query(const std::vector<RecordedFrame>& frames, std::uint8_t command) {
    return std::any_of(frames.begin(), frames.end(), [&](const auto& f) { return is_query(f, command); });
}

Instant first_query_at(const std::vector<RecordedFrame>& frames, std::uint8_t command) {
    for (const auto& f : frames)
        if (is_query(f, command)) return f.at;
    return Instant::max();
}

// The push ends with receive: 1C 00 00.
bool has_push_end(const std::vector<RecordedFrame>& frames) {
    const CivFrame receive = build_civ_frame(0x94, 0x1C, 0x00, std::vector<std::uint8_t>{0x00});
    return std::any_of(frames.begin(), frames.end(), [&](const auto& f) { return f.bytes == receive; });
}

struct ThreadUsage {
    Duration cpu{};
    long wakeups = 0;
    ThreadUsage operator-(const ThreadUsage& o) const { return {cpu - o.cpu, wakeups - o.wakeups}; }
};

// Processor time and voluntary context switches of the link threads of this process.
ThreadUsage link_thread_usage() {
    ThreadUsage usage;
    const double tick = 1.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (!std::getline(comm, name) || name != "serial-link") continue;
        std::ifstream stat_file(task.path() / "stat");
        const std::string stat((std::istreambuf_iterator<char>(stat_file)), std::istreambuf_iterator<char>());
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::vector<std::string> f{std::istream_iterator<std::string>(fields), {}};
        if (f.size() > 13) {
            const double seconds = static_cast<double>(std::stol(f[11]) + std::stol(f[12])) * tick;
            usage.cpu += std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds));
        }
        std::ifstream status(task.path() / "status");
        std::string key;
        while (status >> key)
            if (key == "voluntary_ctxt_switches:") {
                long n = 0;
                status >> n;
                usage.wakeups += n;
            }
    }
    return usage;
}

class LinkIntegrationTest : public testing_support::EmulatedRadioFixture {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EmulatedRadioFixture::SetUp());
        state.settings.port_name = sim->port_path();
        state.settings.baud_rate = 115200;
    }

    void set_distinct_vfos() {
        state.radio.vfos[0].hz = 7074000;
        state.radio.vfos[1].hz = 10136000;
        state.radio.vfos[1].mode = RadioMode::Cw;
        state.radio.vfos[1].filter = 2;
        state.radio.af_gain = 99;
        state.scope.span = 25000;
    }
};

TEST_F(LinkIntegrationTest, ConnectingSynchronisesTheRadioWithTheWholeState) {
    set_distinct_vfos();
    // The push the radio must see: the state as it is, in order, and the transmitter off. The key leaves at
    // the first slot after it is queued, whatever else waits: the unkey is looked for on its own.
    std::vector<RadioCommand> push = full_state_push(state);
    ASSERT_EQ(push.back(), make_flag_command(RadioCommandKind::SetPtt, false));
    push.pop_back();
    std::vector<CivFrame> expected = frames_of(push, sim->address());
    ASSERT_EQ(expected.size(), kStatePushLength + 1); // the scope commands are two frames each
    const CivFrame unkey =
        frames_of({make_flag_command(RadioCommandKind::SetPtt, false)}, sim->address()).front();
    state.radio.ptt = true; // keyed while disconnected: connecting must not transmit

    ASSERT_TRUE(connect(state, repaint).ok());
    ASSERT_TRUE(run_frames_until(state, repaint, 8s, [&] { return state.link.synced; }));
    EXPECT_FALSE(state.radio.ptt);
    EXPECT_TRUE(sim->wait_for(
        [&](const auto& recorded) { return find_in_order(recorded, expected).has_value(); }, 5s))
        << "the radio did not receive the state push in order:\n"
        << describe_mismatch(sim->frames(), expected);
    const auto frames = sim->frames();
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [&](const auto& f) { return f.bytes == unkey; }));
    const auto radio = sim->radio_state();
    EXPECT_EQ(radio.vfo_hz[0], 7074000u);
    EXPECT_EQ(radio.vfo_hz[1], 10136000u);
    EXPECT_EQ(radio.vfo, 0);
    EXPECT_FALSE(radio.transmit);
}

// The push selects VFO A and tunes it, then does the same for VFO B, all queued in one frame: the link must
// not merge VFO A's frequency into VFO B's although both are queued together.
TEST_F(LinkIntegrationTest, VfoAFrequencyOfThePushReachesTheRadio) {
    set_distinct_vfos();
    const CivFrame tune_a =
        frames_of({make_frequency_command(state.radio.vfos[0].hz)}, sim->address()).front();
    ASSERT_TRUE(connect(state, repaint).ok());
    ASSERT_TRUE(run_frames_until(state, repaint, 8s, [&] { return state.link.synced; }));
    EXPECT_TRUE(sim->wait_for(
        [&](const auto& recorded) {
            return std::any_of(recorded.begin(), recorded.end(),
                               [&](const auto& f) { return f.bytes == tune_a; });
        },
        3s));
}

TEST_F(LinkIntegrationTest, TuningReachesTheRadioAndTheRadioKnobReachesTheState) {
    ASSERT_TRUE(connect(state, repaint).ok());
    ASSERT_TRUE(run_frames_until(state, repaint, 8s, [&] { return state.link.synced; }));
    tune_and_follow_the_radio_knob();
}

// How the first event after connecting comes about: the answer to the standby probe (a frequency), a report
// of a mode change on the radio's panel, or a frame without an event that starts the polls (a meter first).
enum class FirstEvent { Frequency, OperatingMode, Meter };

class PushHoldTest : public LinkIntegrationTest, public testing::WithParamInterface<FirstEvent> {};

// Saved state VFO A 7.1 MHz LSB and VFO B 10.136 MHz CW, the radio on 14.074 MHz USB: after connecting the
// radio ends on the saved state and so does the program, whatever the radio said before it ran the push.
TEST_P(PushHoldTest, TheRadioEndsOnTheSavedState) {
    state.radio.active().hz = state.radio.vfos[0].hz = state.radio.last_sent_frequency = 7100000;
    state.radio.active().mode = state.radio.vfos[0].mode = RadioMode::Lsb;
    state.radio.vfos[1].hz = 10136000;
    state.radio.vfos[1].mode = RadioMode::Cw;
    state.radio.vfos[1].filter = 2;
    ASSERT_TRUE(connect(state, repaint).ok());
    std::this_thread::sleep_for(300ms); // the link opens the port at once
    if (GetParam() == FirstEvent::OperatingMode) sim->set_panel_mode(1, 1);
    if (GetParam() == FirstEvent::Meter) sim->send_unsolicited(test::hex("FE FE E0 94 FB FD"));
    ASSERT_TRUE(run_frames_until(state, repaint, 8s, [&] { return state.link.synced; }));
    // The push, its hold and two more seconds of polls, in which nothing may pull the radio back.
    const auto saved = [&] {
        const auto radio = sim->radio_state();
        return radio.vfo_hz[0] == 7100000 && radio.vfo_hz[1] == 10136000 && radio.vfo == 0 &&
               radio.vfo_mode(0).mode == 0 && radio.vfo_mode(1) == civsim::VfoModeSetting{3, 2, false};
    };
    ASSERT_TRUE(run_frames_until(state, repaint, 3s, saved)) << recorded_text(sim->frames());
    run_frames_until(state, repaint, 2500ms, [] { return false; });
    EXPECT_TRUE(saved()) << recorded_text(sim->frames());
    EXPECT_EQ(state.radio.active().hz, 7100000u);
    EXPECT_EQ(state.radio.active().mode, RadioMode::Lsb);
    EXPECT_EQ(state.radio.vfos[1].hz, 10136000u);
    EXPECT_EQ(state.radio.vfos[1].mode, RadioMode::Cw);
}

INSTANTIATE_TEST_SUITE_P(FirstEvents, PushHoldTest,
                         testing::Values(FirstEvent::Frequency, FirstEvent::OperatingMode,
                                         FirstEvent::Meter));

class KnobTurnTest : public LinkIntegrationTest, public testing::WithParamInterface<double> {};

// The radio's knob turned 100 steps of 10 Hz, each step reported: the program follows without writing a
// single frequency back, and ends where the knob is.
TEST_P(KnobTurnTest, TheRadiosKnobIsFollowedNotFought) {
    ASSERT_TRUE(connect(state, repaint).ok());
    ASSERT_TRUE(run_frames_until(state, repaint, 8s, [&] { return state.link.synced; }));
    ASSERT_TRUE(run_frames_until(state, repaint, 3s, [&] { return reports_allowed(state); }));
    run_frames_until(state, repaint, 300ms, [] { return false; }); // the push's last replies
    sim->clear_frames();
    const std::uint64_t start = sim->radio_state().frequency();
    sim->start_knob_turn(100, 10, GetParam());
    ASSERT_TRUE(run_frames_until(state, repaint, 10s, [&] { return !sim->knob_turning(); }));
    run_frames_until(state, repaint, 600ms, [] { return false; });
    const auto recorded = sim->frames();
    const auto tunes = std::count_if(recorded.begin(), recorded.end(), [](const RecordedFrame& f) {
        return f.bytes.size() > 4 && f.bytes[4] == 0x05;
    });
    EXPECT_EQ(tunes, 0) << recorded_text(recorded);
    EXPECT_EQ(sim->radio_state().frequency(), start + 1000);
    EXPECT_EQ(state.radio.active().hz, start + 1000);
}

INSTANTIATE_TEST_SUITE_P(StepsPerSecond, KnobTurnTest, testing::Values(20.0, 50.0));

TEST_F(LinkIntegrationTest, DisconnectWhileTransmittingUnkeysTheRadioBeforeTheLinkEnds) {
    ASSERT_TRUE(connect(state, repaint).ok());
    ASSERT_TRUE(run_frames_until(state, repaint, 8s, [&] { return state.link.synced; }));
    ASSERT_NO_FATAL_FAILURE(key_then_disconnect(1s));
    EXPECT_TRUE(run_frames_until(state, repaint, 1s, [&] { return !sim->radio_state().transmit; }));
    EXPECT_FALSE(state.link.connected);
}

// A lost link comes back by itself in Local mode: a silent radio or a port gone for a while is shown, the
// link stays, and once the radio answers the polls resume and the state is pushed again.
TEST_F(LinkIntegrationTest, ASilentRadioComesBackByItself) {
    ASSERT_TRUE(connect(state, repaint).ok());
    ASSERT_TRUE(run_frames_until(state, repaint, 8s, [&] { return state.link.synced; }));
    sim->set_silent(true);
    ASSERT_TRUE(run_frames_until(state, repaint, 4s, [&] { return !state.link.synced; }));
    EXPECT_EQ(state.link.status_text, "Radio hors tension (veille série active)");
    run_frames_until(state, repaint, 2500ms, [] { return false; });
    EXPECT_TRUE(state.link.connected);
    sim->clear_frames();
    sim->set_silent(false);
    // The next probe (every 2 s) is answered; the polls resume at once and the state is pushed again.
    ASSERT_TRUE(sim->wait_for([](const auto& f) { return has_query(f, 0x15); }, 4500ms));
    EXPECT_LT(first_query_at(sim->frames(), 0x15) - first_query_at(sim->frames(), 0x03), 2500ms);
    EXPECT_TRUE(run_frames_until(state, repaint, 3s, [&] { return state.link.synced; }));
    EXPECT_TRUE(sim->wait_for([&](const auto& f) { return has_push_end(f); }, 3s))
        << recorded_text(sim->frames());
    EXPECT_TRUE(state.link.connected);
}

TEST_F(LinkIntegrationTest, APortGoneForAWhileIsReopenedAndTheStatePushedAgain) {
    state.radio.active().hz = state.radio.vfos[0].hz = state.radio.last_sent_frequency = 7100000;
    ASSERT_TRUE(connect(state, repaint).ok());
    ASSERT_TRUE(run_frames_until(state, repaint, 8s, [&] { return state.link.synced; }));
    ASSERT_TRUE(
        run_frames_until(state, repaint, 3s, [&] { return sim->radio_state().vfo_hz[0] == 7100000; }));
    sim->hang_up();
    ASSERT_TRUE(run_frames_until(state, repaint, 2s, [&] { return !state.link.synced; }));
    EXPECT_TRUE(state.link.status_text.starts_with("Liaison série suspendue : ")) << state.link.status_text;
    sim->turn_knob(5000); // moved while the program cannot hear it
    // While the port is missing the link thread sleeps between its reopen attempts.
    const auto link = link_thread_usage();
    run_frames_until(state, repaint, 4s, [] { return false; });
    const auto used = link_thread_usage() - link;
    EXPECT_LT(used.cpu, 40ms) << "over 1 % of a core while the port is missing";
    EXPECT_LT(used.wakeups, 60) << "the link thread spins while the port is missing";
    EXPECT_TRUE(state.link.connected);

    ASSERT_TRUE(sim->come_back().ok());
    sim->clear_frames();
    const Instant back = SteadyClock::now();
    ASSERT_TRUE(sim->wait_for([](const auto& f) { return has_query(f, 0x15); }, 5s));
    EXPECT_LT(first_query_at(sim->frames(), 0x15) - back, 3s);
    EXPECT_TRUE(run_frames_until(state, repaint, 3s, [&] { return state.link.synced; }));
    EXPECT_TRUE(run_frames_until(state, repaint, 3s, [&] { return sim->radio_state().vfo_hz[0] == 7100000; }))
        << "the push did not restore VFO A: " << sim->radio_state().vfo_hz[0];
}

} // namespace
} // namespace tavirex
