/*
 * Runs the application's per-frame work one frame at a time and checks what comes out: commands to
 * the radio, requests for later frames, heartbeats and knob lamps. A test changes the state or
 * queues knob events, calls `frame()`, then takes the commands the link received. The harness
 * clock moves by `advance()`, so the spacing between sends is tested to the millisecond without
 * sleeping. Taking the commands also empties them, so a later check sees just what was sent since.
 */
#include "gui/app/app_test_support.h"
#include "gui/app/frame_core.h"
#include "gui/app/knob_events.h"
#include "gui/app/tuning.h"

#include <gtest/gtest.h>
#include <limits>

namespace tavirex {
namespace {

using testing_support::AppHarness;
using testing_support::TempWorkingFolder;
using K = RadioCommandKind;

class FrameCoreTest : public testing::Test {
  protected:
    // Declared before the harness, so it exists before the harness is built and outlives it.
    TempWorkingFolder folder;
    AppHarness h;
};

TEST_F(FrameCoreTest, TwoChangesTwentyMillisecondsApartSendTheSecondFiftyAfterTheFirst) {
    h.connect_link(true);
    set_frequency(h.state, 7000000);
    h.frame();
    EXPECT_EQ(h.link().take_commands(), std::vector<RadioCommand>{make_frequency_command(7000000)});

    h.advance(milliseconds(20));
    set_frequency(h.state, 7000100);
    // Drops the requests made by the first frame, so that the check below sees those of the held
    // change alone.
    h.repaint->clear();
    h.frame();
    EXPECT_TRUE(h.link().take_commands().empty());
    // A held change asks for another frame in 10 ms, although 30 of the 50 ms remain at this
    // point.
    EXPECT_EQ(h.repaint->delays, std::vector<milliseconds>{milliseconds(10)});

    h.advance(milliseconds(20));
    set_frequency(h.state, 7000200); // 40 ms after the send: still held
    h.frame();
    EXPECT_TRUE(h.link().take_commands().empty());

    h.advance(milliseconds(10)); // 50 ms after the first send
    h.frame();
    // The two held changes collapse into one send: 7000100 is never sent, because the frame that
    // may send again takes the frequency of that moment.
    EXPECT_EQ(h.link().take_commands(), std::vector<RadioCommand>{make_frequency_command(7000200)});
    EXPECT_EQ(h.state.radio.last_sent_frequency, 7000200u);
    h.advance(milliseconds(100));
    h.frame();
    EXPECT_TRUE(h.link().take_commands().empty());
}

// Every frame is the window thread's beat; while the transmitter is keyed the frames keep coming (an idle
// window must never look hung to the link, which releases a window's key after 2 s without a beat).
TEST_F(FrameCoreTest, EachFrameBeatsAndAKeyedProgramAsksForTheNextWithinHalfASecond) {
    h.connect_link(true);
    // Beats are compared with this starting count, so the test does not depend on how many came
    // before.
    const std::uint64_t before = h.state.link.window_heartbeat->beats();
    h.repaint->clear();
    h.frame();
    EXPECT_EQ(h.state.link.window_heartbeat->beats(), before + 1);
    EXPECT_TRUE(h.repaint->delays.empty()) << "unkeyed and idle: no frame asked for";
    h.state.radio.ptt = true;
    h.repaint->clear();
    h.frame();
    EXPECT_EQ(h.state.link.window_heartbeat->beats(), before + 2);
    EXPECT_EQ(h.repaint->delays, std::vector<milliseconds>{kKeyedBeatInterval});
}

TEST_F(FrameCoreTest, ThrottleWaitsForTheSynchronisation) {
    // Called without `true`, the link is connected but not yet synchronised, and the frequency
    // push has to wait.
    h.connect_link();
    set_frequency(h.state, 7000000);
    h.frame();
    EXPECT_TRUE(h.link().take_commands().empty());
    // The last sent frequency keeps its earlier value, so the new 7000000 still differs from it
    // and remains to be sent.
    EXPECT_EQ(h.state.radio.last_sent_frequency, 14074000u);
}

TEST_F(FrameCoreTest, FocusIsResetEachFrameAndTheCloseRequestPassedOn) {
    // A leftover from an earlier frame must not survive: a frame with both flags false clears it
    // and returns false, one with both true sets "root" and returns true.
    h.state.ui.focused_window = "vfo_window";
    EXPECT_FALSE(h.frame(false, false));
    EXPECT_FALSE(h.state.ui.focused_window);
    EXPECT_TRUE(h.frame(true, true));
    EXPECT_EQ(h.state.ui.focused_window, "root");
}

TEST_F(FrameCoreTest, KnobTurnTunesByTheStepAndStopsAtTheModelLimit) {
    auto knob = make_channel<Rc28Event>();
    h.state.link.knob_event_receiver = std::move(knob.receiver);
    h.state.radio.vfo_step = 100;
    knob.sender.send(rc28_turn_event(3));
    h.frame();
    // Three detents at a step of 100 Hz: 14074000 + 3 * 100 = 14074300.
    EXPECT_EQ(h.state.radio.active().hz, 14074300u);
    knob.sender.send(rc28_turn_event(-32768));
    h.state.radio.vfo_step = 1000000;
    h.frame();
    // The turn asks for -32768 * 1 MHz, far below zero. The target therefore has to be worked out
    // as a signed value before it is raised to the lower limit of 30000 Hz; unsigned arithmetic
    // would wrap to a huge frequency.
    EXPECT_EQ(h.state.radio.active().hz, 30000u);
    // Sums beyond the signed 64-bit range stop at its ends instead of overflowing. Here the true
    // result is about 2^65, and on the next line about -2^65.
    EXPECT_EQ(knob_target_frequency(UINT64_MAX, 1, UINT64_MAX), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(knob_target_frequency(0, -2, UINT64_MAX), std::numeric_limits<std::int64_t>::min());
}

TEST_F(FrameCoreTest, KnobKeysDriveTransmitVfoAndTuner) {
    h.connect_link(true);
    auto knob = make_channel<Rc28Event>();
    auto leds = make_channel<Rc28Leds>();
    h.state.link.knob_event_receiver = std::move(knob.receiver);
    h.state.link.knob_led_sender = leds.sender;
    knob.sender.send(rc28_connected_event(true));
    knob.sender.send(rc28_buttons_event(true, true, false));
    knob.sender.send(rc28_buttons_event(false, false, true));
    h.frame();
    // One frame handles all three queued events, in order. A buttons event carries the state of
    // the three keys, and the commands come from the differences: the first key acts on press and
    // on release, the second and third on press. The release of the second key in the last event
    // therefore sends nothing.
    EXPECT_EQ(h.link().take_commands(), (std::vector<RadioCommand>{
                                            make_flag_command(K::SetPtt, true),
                                            make_byte_command(K::SelectVfo, 1),
                                            make_flag_command(K::SetPtt, false),
                                            make_flag_command(K::SetTuner, true),
                                        }));
    EXPECT_TRUE(h.state.link.knob_connected);
    EXPECT_EQ(h.state.radio.active_vfo, 1);
    EXPECT_EQ(h.state.radio.active().hz, 14074000u); // the radio reports the new VFO's values
    std::vector<Rc28Leds> lamps;
    while (auto l = leds.receiver.try_recv())
        lamps.push_back(*l.value);
    // One lamp state per event: connection sets the last field, and the first field follows the
    // transmit key on and off. Switching the VFO and starting the tuner change no lamp.
    EXPECT_EQ(lamps,
              (std::vector<Rc28Leds>{
                  {false, false, false, true}, {true, false, false, true}, {false, false, false, true}}));
}

TEST_F(FrameCoreTest, KnobKeysWhileDisconnectedChangeStateOnly) {
    auto knob = make_channel<Rc28Event>();
    h.state.link.knob_event_receiver = std::move(knob.receiver);
    knob.sender.send(rc28_buttons_event(false, true, false)); // transmit key already released
    h.frame();
    EXPECT_FALSE(h.state.radio.ptt);
    EXPECT_EQ(h.state.radio.active_vfo, 1);
}

} // namespace
} // namespace tavirex
