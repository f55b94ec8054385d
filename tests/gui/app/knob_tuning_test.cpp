// The knob thread's passes on a scripted device joined to the state's frames: reports become frequency and
// key commands to the radio, and the lamps the state sends back reach the device.

#include "comm/rc28/rc28_knob.h"
#include "gui/app/app_test_support.h"
#include "support/fake_hid.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

using testing_support::AppHarness;
using testing_support::TempWorkingFolder;
using K = RadioCommandKind;
using Bytes = std::vector<std::uint8_t>;

class KnobTuningTest : public testing::Test {
  protected:
    KnobTuningTest() {
        h.state.link.knob_event_receiver = std::move(events.receiver);
        h.state.link.knob_led_sender = std::move(lamps.sender);
    }
    // The knob reads `report` (and takes the lamp messages waiting), then the state runs one frame.
    void knob_then_frame(Bytes report) {
        script.reads.push_back(std::move(report));
        ASSERT_TRUE(knob.run_pass());
        h.frame();
    }
    std::uint8_t last_lamp_byte() const { return script.written.back().at(1); }

    TempWorkingFolder folder;
    AppHarness h;
    test_support::FakeHidScript script;
    test_support::FakeHidLibrary hid{script};
    test_support::RecordingSleeper sleeper;
    Channel<Rc28Event> events = make_channel<Rc28Event>();
    Channel<Rc28Leds> lamps = make_channel<Rc28Leds>();
    Rc28Knob knob{hid, nullptr, sleeper, std::move(events.sender), std::move(lamps.receiver), h.repaint};
};

TEST_F(KnobTuningTest, TurnsTuneByTheStepAndKeysActOnTheRadio) {
    h.connect_link(true);
    h.state.radio.vfo_step = 10;
    const std::uint64_t start = h.state.radio.active().hz;
    ASSERT_TRUE(knob.run_pass()); // the knob is plugged in
    h.frame();
    EXPECT_TRUE(h.state.link.knob_connected);

    knob_then_frame({1, 5, 0, 1, 0, 0x07}); // five steps up
    EXPECT_EQ(h.state.radio.active().hz, start + 50);
    EXPECT_EQ(h.link().take_commands(), std::vector<RadioCommand>{make_frequency_command(start + 50)});
    EXPECT_EQ(last_lamp_byte(), 0x07); // the knob lamp, from the Connected frame

    knob_then_frame({1, 0, 0, 0, 0, 0x06}); // transmit key down
    EXPECT_TRUE(h.state.radio.ptt);
    knob_then_frame({1, 0, 0, 0, 0, 0x05}); // transmit key up, first function key down
    EXPECT_EQ(last_lamp_byte(), 0x06);      // transmit lamp lit by the key-down frame
    knob_then_frame({1, 0, 0, 0, 0, 0x03}); // second function key down
    EXPECT_EQ(last_lamp_byte(), 0x07);
    EXPECT_EQ(h.link().take_commands(), (std::vector<RadioCommand>{
                                            make_flag_command(K::SetPtt, true),
                                            make_flag_command(K::SetPtt, false),
                                            make_byte_command(K::SelectVfo, 1),
                                            make_flag_command(K::SetTuner, true),
                                        }));
    EXPECT_FALSE(h.state.radio.ptt);
    EXPECT_EQ(h.state.radio.active_vfo, 1);
    EXPECT_TRUE(h.state.radio.tuner);

    script.reads.push_back(test_support::ReadFailure{}); // unplugged
    ASSERT_TRUE(knob.run_pass());
    h.frame();
    EXPECT_FALSE(h.state.link.knob_connected);
}

} // namespace
} // namespace tavirex
