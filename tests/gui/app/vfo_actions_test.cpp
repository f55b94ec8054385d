#include "gui/app/frame_core.h"
#include "gui/app/frequency_format.h"
#include "gui/app/tuning_steps.h"
#include "gui/app/vfo_actions.h"
#include "platform/channel.h"
#include "platform/clock.h"
#include "support/recording_repaint.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace tavirex {
namespace {

using K = RadioCommandKind;
using Commands = std::vector<RadioCommand>;
using test_support::RecordingRepaint;

// A state with A on 14.074 MHz USB and B on 7.074 MHz LSB DATA, filter 2, tuning an IC-7300 (30 kHz to
// 74.8 MHz); the commands it queues are read back from its channel.
class VfoActions : public ::testing::Test {
  protected:
    VfoActions() {
        s.services.clock = &clock;
        s.radio.vfos = {Vfo{14'074'000, RadioMode::Usb, 1, false}, Vfo{7'074'000, RadioMode::Lsb, 2, true}};
        s.radio.vfo_step = 1000;
        s.link.command_sender = std::move(channel.sender);
    }
    void link_up() { s.link.connected = s.link.synced = true; }
    Commands sent() {
        Commands out;
        while (auto received = channel.receiver.try_recv())
            out.push_back(*received.value);
        return out;
    }
    // Whether the last action stamped the operator's change at the current instant; the clock then moves on
    // so the next stamp is told apart.
    bool stamped() {
        const bool now = s.link.last_local_change == clock.now();
        clock.advance(std::chrono::milliseconds(1));
        return now;
    }

    ManualClock clock;
    AppState s;
    Channel<RadioCommand> channel = make_channel<RadioCommand>();
    RecordingRepaint repaint;
};

TEST_F(VfoActions, SwapWhileDisconnectedIsLocalAndASecondPressRestores) {
    swap_vfo(s);
    EXPECT_EQ(s.radio.active_vfo, 1);
    EXPECT_EQ(s.radio.active().hz, 7'074'000u);
    EXPECT_EQ(s.radio.active().mode, RadioMode::Lsb);
    EXPECT_EQ(s.radio.active().filter, 2);
    EXPECT_TRUE(s.radio.active().data);
    EXPECT_TRUE(stamped());
    swap_vfo(s);
    EXPECT_EQ(s.radio.active_vfo, 0);
    EXPECT_EQ(s.radio.active().hz, 14'074'000u);
    EXPECT_EQ(s.radio.active().mode, RadioMode::Usb);
    EXPECT_FALSE(s.radio.active().data);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(stamped());
}

// The radio's 07 B0 exchanges the VFOs' contents and keeps its selection, which would leave the window and
// the radio on different VFOs: "A / B" selects the other VFO.
TEST_F(VfoActions, SwapWhenSynchronisedSelectsTheOtherVfo) {
    link_up();
    swap_vfo(s);
    EXPECT_EQ(sent(), (Commands{make_byte_command(K::SelectVfo, 1)}));
    swap_vfo(s);
    EXPECT_EQ(sent(), (Commands{make_byte_command(K::SelectVfo, 0)}));
}

TEST_F(VfoActions, EqualizeCopiesTheActiveVfoIntoTheOther) {
    s.radio.active_vfo = 1;
    equalize_vfo(s);
    EXPECT_EQ(s.radio.vfos[0].hz, 7'074'000u); // B into A, not A into B
    EXPECT_EQ(s.radio.vfos[0].mode, RadioMode::Lsb);
    EXPECT_EQ(s.radio.vfos[0].filter, 2);
    EXPECT_TRUE(s.radio.vfos[0].data);
    EXPECT_EQ(s.radio.vfos[1].hz, 7'074'000u);

    s.radio.active_vfo = 0;
    s.radio.vfos[0].hz = 3'573'000;
    link_up();
    equalize_vfo(s);
    EXPECT_EQ(s.radio.vfos[1].hz, 3'573'000u);
    EXPECT_EQ(sent(), (Commands{make_command(K::EqualizeVfo)}));
}

TEST_F(VfoActions, ActivatingBWhenSynchronisedSelectsItOnTheRadio) {
    link_up();
    activate_vfo(s, 1);
    EXPECT_EQ(s.radio.active_vfo, 1);
    EXPECT_EQ(s.radio.active().hz, 7'074'000u); // the frequency follows through the per-frame push
    EXPECT_EQ(sent(), (Commands{make_byte_command(K::SelectVfo, 1)}));
    EXPECT_TRUE(stamped());
}

TEST_F(VfoActions, ActivationTakesTheStoredFrequencyUnclamped) {
    s.radio.vfos[1].hz = 5;
    activate_vfo(s, 1);
    EXPECT_EQ(s.radio.active().hz, 5u);
}

TEST_F(VfoActions, ModeClickSendsModeThenDataWithTheCurrentFilter) {
    link_up();
    s.radio.active().filter = 3;
    choose_mode(s, RadioMode::Cw);
    EXPECT_EQ(s.radio.active().mode, RadioMode::Cw);
    EXPECT_EQ(s.radio.vfos[0].mode, RadioMode::Cw);
    EXPECT_EQ(s.radio.vfos[1].mode, RadioMode::Lsb);
    EXPECT_EQ(s.radio.active().filter, 3); // never changed by a mode button
    EXPECT_EQ(sent(),
              (Commands{make_mode_command(3, RadioMode::Cw), make_flag_command(K::SetDataMode, false)}));
}

TEST_F(VfoActions, ModeClickBeforeSynchronisationOnlyRemembers) {
    s.link.connected = true;
    s.radio.active_vfo = 1;
    choose_mode(s, RadioMode::Fm);
    EXPECT_EQ(s.radio.vfos[1].mode, RadioMode::Fm);
    EXPECT_EQ(s.radio.vfos[0].mode, RadioMode::Usb);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(stamped());
}

TEST_F(VfoActions, DataToggleFollowsTheActiveVfo) {
    link_up();
    toggle_data_mode(s);
    EXPECT_TRUE(s.radio.active().data);
    EXPECT_TRUE(s.radio.vfos[0].data);
    EXPECT_EQ(sent(), (Commands{make_flag_command(K::SetDataMode, true)}));
}

TEST_F(VfoActions, SplitTogglesAndSendsTheNewValue) {
    link_up();
    toggle_split(s);
    toggle_split(s);
    EXPECT_EQ(sent(),
              (Commands{make_flag_command(K::SetSplit, true), make_flag_command(K::SetSplit, false)}));
}

// A press keys only a link that is up and synchronised, where the key is sent; anywhere else it keys
// nothing and lights nothing. A release is always taken (a keyer may have keyed a link that went down), and
// sent on a running link.
TEST_F(VfoActions, StatusButtonKeysOnlyASynchronisedLink) {
    struct Case {
        bool connected, synced, ptt;
        bool keyed_after;
        Commands commands;
    };
    const Case cases[] = {
        {false, false, false, false, {}},
        {true, false, false, false, {}},
        {false, false, true, false, {}},
        {true, false, true, false, {make_window_ptt_command(false)}},
        {true, true, false, true, {make_window_ptt_command(true)}},
        {true, true, true, false, {make_window_ptt_command(false)}},
    };
    for (const Case& c : cases) {
        s.link.connected = c.connected;
        s.link.synced = c.synced;
        s.radio.ptt = c.ptt;
        toggle_ptt_button(s, c.ptt);
        EXPECT_EQ(s.radio.ptt, c.keyed_after) << c.connected << c.synced << c.ptt;
        EXPECT_EQ(sent(), c.commands) << c.connected << c.synced << c.ptt;
    }
}

// The link released the key (or another program keyed) after the last frame the operator saw: the button's
// press stops, whatever the state the same frame took in.
TEST_F(VfoActions, StatusButtonNeverKeysAgainstWhatTheOperatorSaw) {
    link_up();
    struct Case {
        bool ptt, seen, keyed_after;
    };
    for (const Case c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, false},
                         Case{false, false, true}}) {
        s.radio.ptt = c.ptt;
        toggle_ptt_button(s, c.seen);
        EXPECT_EQ(s.radio.ptt, c.keyed_after) << c.ptt << c.seen;
        EXPECT_EQ(sent(), (Commands{make_window_ptt_command(c.keyed_after)})) << c.ptt << c.seen;
    }
}

TEST_F(VfoActions, LockSwitchNeverSends) {
    link_up();
    toggle_tx_lock(s);
    EXPECT_TRUE(s.radio.tx_lock);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(stamped());
}

TEST_F(VfoActions, DigitClickOnlyChangesTheStep) {
    link_up();
    const auto digits = frequency_digits(s.radio.active().hz).digits.size(); // 14.074.000
    click_step_digit(s.radio, digits, 0);
    EXPECT_EQ(s.radio.vfo_step, 10'000'000u);
    EXPECT_EQ(step_name(s.radio.vfo_step), "Custom");
    EXPECT_EQ(step_digit_index(digits, s.radio.vfo_step), 0u);
    click_step_digit(s.radio, digits, 7);
    EXPECT_EQ(s.radio.vfo_step, 1u);
    EXPECT_FALSE(stamped());
    EXPECT_TRUE(sent().empty());
}

TEST_F(VfoActions, KnobDragTunesByWholeStepsWithoutAGate) {
    apply_knob_drag(s, 12, 0); // not synchronised: the knob still tunes
    EXPECT_EQ(s.radio.active().hz, 14'076'000u);
    EXPECT_FLOAT_EQ(s.ui.knob_drag_remainder, 2);
    apply_knob_drag(s, 3, 0);
    EXPECT_EQ(s.radio.active().hz, 14'077'000u);
    EXPECT_FLOAT_EQ(s.ui.knob_drag_remainder, 0);
    EXPECT_TRUE(stamped());
    apply_knob_drag(s, 2, 0); // no whole step: no tuning
    EXPECT_EQ(s.radio.active().hz, 14'077'000u);
    EXPECT_FALSE(stamped());
    EXPECT_TRUE(sent().empty()); // the per-frame push sends the frequency
}

TEST_F(VfoActions, TuningStopsAtTheSelectedModelsTopEdge) {
    s.radio.vfos[0].hz = 74'790'000;
    s.radio.vfo_step = 100'000;
    apply_knob_drag(s, 5, 0);                    // one step
    EXPECT_EQ(s.radio.active().hz, 74'800'000u); // the IC-7300 ends at 74.8 MHz
    s.settings.selected_radio = RadioModel::Ic705;
    apply_knob_drag(s, 5, 0);
    EXPECT_EQ(s.radio.active().hz, 74'900'000u); // the IC-705 goes on
}

TEST_F(VfoActions, KnobCannotWrapBelowTheBand) {
    s.radio.vfos[0].hz = 30'000;
    s.radio.vfo_step = 1'000'000;
    apply_knob_drag(s, -5, 0);
    EXPECT_EQ(s.radio.active().hz, 30'000u);
}

class VfoFrameInputTest : public VfoActions {
  protected:
    void SetUp() override {
        link_up();
        s.ui.vfo_area_hovered = true;
    }
    void frame(VfoFrameInput in) { apply_vfo_frame_input(s, repaint, in); }
};

TEST_F(VfoFrameInputTest, EachWheelNotchOfAFrameMovesOneStepAndTurnsTheKnob) {
    frame({.pointer_in_window = true, .scroll_y = 3});
    EXPECT_EQ(s.radio.active().hz, 14'077'000u);
    EXPECT_FLOAT_EQ(s.ui.knob_angle, 0.45f);
    EXPECT_FLOAT_EQ(s.ui.knob_drag_remainder, 0);
    EXPECT_EQ(repaint.now, 1);
    EXPECT_EQ(repaint.delays, (std::vector<std::chrono::milliseconds>{kHoveredVfoRepaint}));
    frame({.scroll_y = -1});
    EXPECT_EQ(s.radio.active().hz, 14'076'000u);
}

TEST_F(VfoFrameInputTest, AFastWheelSendsTheNewestFrequencyAtMostEvery50Ms) {
    s.radio.vfo_step = 10;
    s.radio.last_sent_frequency = s.radio.active().hz;
    s.link.last_frequency_send = clock.now();
    // 50 notches in frames 20 ms apart, as a spun wheel brings them: 4, 3, 4, 3, ...
    std::vector<std::uint64_t> sent_hz;
    std::vector<Instant> sent_at;
    const auto collect = [&] {
        for (const RadioCommand& c : sent()) {
            EXPECT_EQ(c.kind, K::SetFrequency);
            sent_hz.push_back(c.hz);
            sent_at.push_back(clock.now());
        }
    };
    for (int notches = 0, i = 0; notches < 50; ++i) {
        const int now = std::min(i % 2 == 0 ? 4 : 3, 50 - notches);
        notches += now;
        clock.advance(std::chrono::milliseconds(20));
        frame({.pointer_in_window = true, .scroll_y = static_cast<float>(now)});
        run_frequency_throttle(s, repaint);
        collect();
    }
    for (int i = 0; i < 3; ++i) { // the frames after the burst send what is still held back
        clock.advance(std::chrono::milliseconds(20));
        run_frequency_throttle(s, repaint);
        collect();
    }
    EXPECT_EQ(s.radio.active().hz, 14'074'500u);
    ASSERT_FALSE(sent_hz.empty());
    EXPECT_EQ(sent_hz.back(), 14'074'500u);
    for (std::size_t i = 1; i < sent_at.size(); ++i)
        EXPECT_GE(sent_at[i] - sent_at[i - 1], kFrequencySendInterval) << "command " << i;
}

TEST_F(VfoFrameInputTest, WheelAndKeysNeedThePanelAndTheLink) {
    s.ui.vfo_area_hovered = false; // e.g. over the status row
    frame({.pointer_in_window = true, .scroll_y = 1, .arrows = {.up = true}});
    s.ui.vfo_area_hovered = true;
    s.link.synced = false;
    frame({.pointer_in_window = true, .scroll_y = 1, .arrows = {.left = true}});
    EXPECT_EQ(s.radio.active().hz, 14'074'000u);
    EXPECT_EQ(s.radio.vfo_step, 1000u);
    EXPECT_EQ(repaint.now, 0);
    EXPECT_TRUE(repaint.delays.empty());
}

TEST_F(VfoFrameInputTest, ArrowKeysWaitForTheTextFieldButTheWheelDoesNot) {
    frame({.text_field_focused = true, .scroll_y = 1, .arrows = {.left = true, .up = true}});
    EXPECT_EQ(s.radio.vfo_step, 1000u);
    EXPECT_EQ(s.radio.active().hz, 14'075'000u);
}

TEST_F(VfoFrameInputTest, LeftThenUpTunesByTheNewStep) {
    frame({.arrows = {.left = true, .up = true}});
    EXPECT_EQ(s.radio.vfo_step, 10000u);
    EXPECT_EQ(s.radio.active().hz, 14'084'000u);
    EXPECT_EQ(repaint.now, 1);
}

TEST_F(VfoFrameInputTest, CustomStepTunesButIsNotMovedByLeftOrRight) {
    s.radio.vfo_step = 10'000'000;
    frame({.arrows = {.left = true}});
    EXPECT_EQ(repaint.now, 0);
    frame({.arrows = {.right = true, .up = true}});
    EXPECT_EQ(s.radio.vfo_step, 10'000'000u);
    EXPECT_EQ(s.radio.active().hz, 24'074'000u);
    EXPECT_EQ(repaint.now, 1);
}

TEST_F(VfoFrameInputTest, StepLimitsStillRepaint) {
    s.radio.vfo_step = 1'000'000;
    frame({.arrows = {.left = true}});
    s.radio.vfo_step = 1;
    frame({.arrows = {.right = true}});
    EXPECT_EQ(s.radio.vfo_step, 1u);
    EXPECT_EQ(repaint.now, 2);
}

TEST_F(VfoFrameInputTest, TuningDownAtTheBottomStaysThere) {
    s.radio.vfos[0].hz = 30'000;
    frame({.arrows = {.down = true}});
    EXPECT_EQ(s.radio.active().hz, 30'000u);
    EXPECT_FALSE(stamped());                       // already there: nothing changed
    frame({.arrows = {.up = true, .down = true}}); // up first, then down from the new frequency
    EXPECT_TRUE(stamped());
    EXPECT_EQ(s.radio.active().hz, 30'000u);
}

TEST_F(VfoFrameInputTest, HeldSpaceKeysOnceAndReleaseUnkeys) {
    frame({.pointer_in_window = true, .space = {.pressed = true}});
    for (int i = 0; i < 5; ++i)
        frame({.pointer_in_window = true, .space = {.repeated = true}});
    EXPECT_TRUE(s.radio.ptt);
    frame({.space = {.released = true}}); // the pointer left meanwhile: the release still counts
    EXPECT_FALSE(s.radio.ptt);
    EXPECT_EQ(sent(), (Commands{make_window_ptt_command(true), make_flag_command(K::SetPtt, false)}));
    EXPECT_TRUE(stamped());
    EXPECT_EQ(repaint.now, 2);
}

TEST_F(VfoFrameInputTest, LatchingSpaceTogglesOnPressesOnly) {
    s.radio.tx_lock = true;
    s.ui.vfo_area_hovered = false; // Space needs the window, not the panel
    frame({.window_focused = true, .space = {.pressed = true}});
    for (int i = 0; i < 30; ++i)
        frame({.window_focused = true, .space = {.repeated = true}});
    frame({.window_focused = true, .space = {.released = true}});
    EXPECT_TRUE(s.radio.ptt);
    frame({.window_focused = true, .space = {.pressed = true, .released = true}});
    EXPECT_FALSE(s.radio.ptt);
    EXPECT_EQ(sent(), (Commands{make_window_ptt_command(true), make_flag_command(K::SetPtt, false)}));
}

TEST_F(VfoFrameInputTest, SpaceBeforeSynchronisationDoesNothing) {
    s.link.synced = false;
    frame({.pointer_in_window = true, .space = {.pressed = true}});
    EXPECT_FALSE(s.radio.ptt);
    EXPECT_TRUE(sent().empty());
}

} // namespace
} // namespace tavirex
