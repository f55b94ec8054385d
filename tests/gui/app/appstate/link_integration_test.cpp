// The application state connected through the real serial link thread to the emulated IC-7300 on a
// pseudo-terminal: synchronisation, tuning and disconnection as the radio sees them.

#include "app_test_support.h"
#include "civ-sim/civ_simulator.h"
#include "comm/civ_test_support.h"
#include "comm/command_encoder.h"
#include "gui/app/command_send.h"
#include "gui/app/frame_core.h"
#include "gui/app/link_control.h"
#include "gui/app/radio_events.h"
#include "gui/app/state_push.h"
#include "gui/app/tuning.h"

#include <chrono>
#include <fmt/core.h>
#include <gtest/gtest.h>
#include <thread>

namespace tavirex {
namespace {

using namespace std::chrono_literals;
using civsim::CivSimulator;
using civsim::RecordedFrame;
using testing_support::TempWorkingFolder;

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

std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    for (auto b : bytes)
        out += fmt::format("{:02X} ", b);
    return out;
}

std::string recorded_text(const std::vector<RecordedFrame>& recorded) {
    std::string out;
    const Instant last = recorded.empty() ? Instant{} : recorded.back().at;
    for (const auto& f : recorded)
        out += fmt::format("{:6} ms  {}\n", std::chrono::duration_cast<milliseconds>(f.at - last).count(),
                           hex(f.bytes));
    return out;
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

class LinkIntegrationTest : public testing::Test {
  protected:
    void SetUp() override {
        auto started = CivSimulator::start({});
        ASSERT_TRUE(started.ok()) << started.error();
        sim = std::move(*started);
        state.port_name = sim->port_path();
        state.baud_rate = 115200;
        state.last_local_change = state.now() - 1h;
        state.last_frequency_send = state.now() - 1h;
    }
    void TearDown() override {
        if (state.connected) disconnect(state);
    }

    void set_distinct_vfos() {
        state.frequency_a = 7074000;
        state.frequency_b = 10136000;
        state.mode_b = RadioMode::Cw;
        state.filter_b = 2;
        state.af_gain = 99;
        state.scope.scope_span = 25000;
    }

    // Runs frames every 5 ms until `done` holds or the time-out passes.
    bool run_frames_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            run_frame_core(state, repaint, {});
            if (done()) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    TempWorkingFolder folder;
    std::unique_ptr<CivSimulator> sim;
    AppState state;
    std::shared_ptr<RepaintHandle> repaint = std::make_shared<NullRepaint>();
};

TEST_F(LinkIntegrationTest, ConnectingSynchronisesTheRadioWithTheWholeState) {
    set_distinct_vfos();
    // The push the radio must see: the state as it is, transmitter off.
    std::vector<CivFrame> expected = frames_of(full_state_push(state), sim->address());
    ASSERT_EQ(expected.size(), kStatePushLength + 2); // the scope commands are two frames each
    state.ptt = true; // keyed while disconnected: connecting must not transmit

    ASSERT_TRUE(connect(state, repaint).ok());
    ASSERT_TRUE(run_frames_until([&] { return state.synced; }, 8s));
    EXPECT_FALSE(state.ptt);
    EXPECT_TRUE(sim->wait_for(
        [&](const auto& recorded) { return find_in_order(recorded, expected).has_value(); }, 5s))
        << "the radio did not receive the state push in order:\n"
        << describe_mismatch(sim->frames(), expected);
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
    const CivFrame tune_a = frames_of({make_frequency_command(state.frequency_a)}, sim->address()).front();
    ASSERT_TRUE(connect(state, repaint).ok());
    ASSERT_TRUE(run_frames_until([&] { return state.synced; }, 8s));
    EXPECT_TRUE(sim->wait_for(
        [&](const auto& recorded) {
            return std::any_of(recorded.begin(), recorded.end(),
                               [&](const auto& f) { return f.bytes == tune_a; });
        },
        3s));
}

TEST_F(LinkIntegrationTest, TuningReachesTheRadioAndTheRadioKnobReachesTheState) {
    ASSERT_TRUE(connect(state, repaint).ok());
    ASSERT_TRUE(run_frames_until([&] { return state.synced; }, 8s));

    set_frequency(state, 7100000);
    ASSERT_TRUE(run_frames_until([&] { return sim->radio_state().vfo_hz[0] == 7100000; }, 3s));

    // The radio's own knob: taken once the operator's change (and the push) is 500 ms old.
    ASSERT_TRUE(run_frames_until([&] { return reports_allowed(state); }, 3s));
    sim->turn_knob(1000);
    EXPECT_TRUE(run_frames_until([&] { return state.frequency == 7101000; }, 3s)) << state.frequency;
}

// How the first event after connecting comes about: the answer to the standby probe (a frequency), a report
// of a mode change on the radio's panel, or a frame without an event that starts the polls (a meter first).
enum class FirstEvent { Frequency, OperatingMode, Meter };

class PushHoldTest : public LinkIntegrationTest, public testing::WithParamInterface<FirstEvent> {};

// Saved state VFO A 7.1 MHz LSB and VFO B 10.136 MHz CW, the radio on 14.074 MHz USB: after connecting the
// radio ends on the saved state and so does the program, whatever the radio said before it ran the push.
TEST_P(PushHoldTest, TheRadioEndsOnTheSavedState) {
    state.frequency = state.frequency_a = state.last_sent_frequency = 7100000;
    state.frequency_text = "7.100000";
    state.mode = state.mode_a = RadioMode::Lsb;
    state.frequency_b = 10136000;
    state.mode_b = RadioMode::Cw;
    state.filter_b = 2;
    ASSERT_TRUE(connect(state, repaint).ok());
    std::this_thread::sleep_for(300ms); // the link opens the port at once
    if (GetParam() == FirstEvent::OperatingMode) sim->set_panel_mode(1, 1);
    if (GetParam() == FirstEvent::Meter) sim->send_unsolicited(test::hex("FE FE E0 94 FB FD"));
    ASSERT_TRUE(run_frames_until([&] { return state.synced; }, 8s));
    // The push, its hold and two more seconds of polls, in which nothing may pull the radio back.
    const auto saved = [&] {
        const auto radio = sim->radio_state();
        return radio.vfo_hz[0] == 7100000 && radio.vfo_hz[1] == 10136000 && radio.vfo == 0 &&
               radio.vfo_mode(0).mode == 0 && radio.vfo_mode(1) == civsim::VfoModeSetting{3, 2, false};
    };
    ASSERT_TRUE(run_frames_until(saved, 3s)) << recorded_text(sim->frames());
    run_frames_until([] { return false; }, 2500ms);
    EXPECT_TRUE(saved()) << recorded_text(sim->frames());
    EXPECT_EQ(state.frequency, 7100000u);
    EXPECT_EQ(state.frequency_text, "7.100000");
    EXPECT_EQ(state.mode, RadioMode::Lsb);
    EXPECT_EQ(state.frequency_b, 10136000u);
    EXPECT_EQ(state.mode_b, RadioMode::Cw);
}

INSTANTIATE_TEST_SUITE_P(FirstEvents, PushHoldTest,
                         testing::Values(FirstEvent::Frequency, FirstEvent::OperatingMode,
                                         FirstEvent::Meter));

class KnobTurnTest : public LinkIntegrationTest, public testing::WithParamInterface<double> {};

// The radio's knob turned 100 steps of 10 Hz, each step reported: the program follows without writing a
// single frequency back, and ends where the knob is.
TEST_P(KnobTurnTest, TheRadiosKnobIsFollowedNotFought) {
    ASSERT_TRUE(connect(state, repaint).ok());
    ASSERT_TRUE(run_frames_until([&] { return state.synced; }, 8s));
    ASSERT_TRUE(run_frames_until([&] { return reports_allowed(state); }, 3s));
    run_frames_until([] { return false; }, 300ms); // the push's last replies
    sim->clear_frames();
    const std::uint64_t start = sim->radio_state().frequency();
    sim->start_knob_turn(100, 10, GetParam());
    ASSERT_TRUE(run_frames_until([&] { return !sim->knob_turning(); }, 10s));
    run_frames_until([] { return false; }, 600ms);
    const auto recorded = sim->frames();
    const auto tunes = std::count_if(recorded.begin(), recorded.end(), [](const RecordedFrame& f) {
        return f.bytes.size() > 4 && f.bytes[4] == 0x05;
    });
    EXPECT_EQ(tunes, 0) << recorded_text(recorded);
    EXPECT_EQ(sim->radio_state().frequency(), start + 1000);
    EXPECT_EQ(state.frequency, start + 1000);
}

INSTANTIATE_TEST_SUITE_P(StepsPerSecond, KnobTurnTest, testing::Values(20.0, 50.0));

TEST_F(LinkIntegrationTest, DisconnectWhileTransmittingUnkeysTheRadioBeforeTheLinkEnds) {
    ASSERT_TRUE(connect(state, repaint).ok());
    ASSERT_TRUE(run_frames_until([&] { return state.synced; }, 8s));
    // As the Space key does: an operator's change, so the radio's older reports are held back.
    state.ptt = true;
    stamp_local_change(state);
    send_command(state, make_flag_command(RadioCommandKind::SetPtt, true));
    ASSERT_TRUE(run_frames_until([&] { return sim->radio_state().transmit; }, 3s));
    const std::size_t before = sim->frames().size(); // the push's own SetPtt off is not the one looked for

    disconnect(state);
    const CivFrame unkey = build_civ_frame(sim->address(), 0x1C, 0x00, std::vector<std::uint8_t>{0x00});
    EXPECT_TRUE(sim->wait_for(
        [&](const auto& recorded) {
            return std::any_of(recorded.begin() + static_cast<std::ptrdiff_t>(before), recorded.end(),
                               [&](const auto& f) { return f.bytes == unkey; });
        },
        1s))
        << recorded_text(sim->frames());
    EXPECT_TRUE(run_frames_until([&] { return !sim->radio_state().transmit; }, 1s));
    EXPECT_FALSE(state.connected);
}

} // namespace
} // namespace tavirex
