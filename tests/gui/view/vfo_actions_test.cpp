/*
 * Checks the actions behind the VFO controls and the per-frame handling of wheel, arrow keys and
 * Space. The actions change the state and report to a recording port, which keeps the commands,
 * the tuning requests and a count of local-change stamps. Commands go out when the link is
 * connected and synchronised, while buttons still change the state without it. Frame input has
 * further conditions on hover, focus and link, and its repaint requests are recorded too.
 */
#include "gui/view/vfo_actions.h"
#include "vfo_test_support.h"

#include <gtest/gtest.h>
#include <vector>

namespace tavirex {
namespace {

using testing::RecordingRepaint;
using testing::RecordingVfoPort;
using testing::VfoTestState;
using Commands = std::vector<VfoCommand>;

class VfoActions : public ::testing::Test {
  protected:
    void link_up() { s.connected = s.synced = true; }

    VfoTestState s;
    // Members are initialised in declaration order, so s has to stay above port, which is built
    // from it.
    RecordingVfoPort port{s};
    RecordingRepaint repaint;
};

TEST_F(VfoActions, SwapWhileDisconnectedIsLocalAndASecondPressRestores) {
    // A is active at 14.074 MHz in mode 1; B holds 7.074 MHz, mode 0, filter 2 and data mode on.
    // The swap brings B's whole set into the live fields.
    swap_vfo(s, port);
    EXPECT_EQ(s.active_vfo, 1);
    EXPECT_EQ(s.frequency, 7'074'000u);
    EXPECT_EQ(s.mode, 0);
    EXPECT_EQ(s.filter, 2);
    EXPECT_TRUE(s.is_data_mode);
    EXPECT_EQ(s.frequency_text, "7.074000");
    swap_vfo(s, port);
    EXPECT_EQ(s.active_vfo, 0);
    EXPECT_EQ(s.frequency, 14'074'000u);
    EXPECT_EQ(s.mode, 1);
    EXPECT_FALSE(s.is_data_mode);
    EXPECT_TRUE(port.sent.empty());
    EXPECT_EQ(port.stamps, 2);
}

TEST_F(VfoActions, SwapWhenSynchronisedSendsSwap) {
    link_up();
    swap_vfo(s, port);
    EXPECT_EQ(port.sent, (Commands{VfoCommand::swap_vfo()}));
}

TEST_F(VfoActions, EqualizeCopiesTheActiveVfoIntoTheOther) {
    s.active_vfo = 1;
    equalize_vfo(s, port);
    EXPECT_EQ(s.frequency_a, 7'074'000u); // B into A, not A into B
    EXPECT_EQ(s.mode_a, 0);
    EXPECT_EQ(s.filter_a, 2);
    EXPECT_TRUE(s.is_data_mode_a);
    EXPECT_EQ(s.frequency_b, 7'074'000u);

    s.active_vfo = 0;
    // Only the stored A value is changed, so finding 3'573'000 in B shows that the copy reads
    // frequency_a and not the live frequency.
    s.frequency_a = 3'573'000;
    link_up();
    equalize_vfo(s, port);
    EXPECT_EQ(s.frequency_b, 3'573'000u);
    EXPECT_EQ(port.sent, (Commands{VfoCommand::equalize_vfo()}));
}

TEST_F(VfoActions, ActivatingBWhenSynchronisedSelectsItOnTheRadio) {
    link_up();
    activate_vfo(s, port, 1);
    EXPECT_EQ(s.active_vfo, 1);
    EXPECT_EQ(s.frequency, 7'074'000u); // the frequency follows through the per-frame push
    EXPECT_EQ(port.sent, (Commands{VfoCommand::select_vfo(1)}));
    EXPECT_EQ(port.stamps, 1);
}

TEST_F(VfoActions, ActivationTakesTheStoredFrequencyUnclamped) {
    // 5 Hz lies far below the 30'000 Hz floor that tuning keeps, yet activation takes it as
    // stored. The text is in MHz with six decimals, hence 0.000005.
    s.frequency_b = 5;
    activate_vfo(s, port, 1);
    EXPECT_EQ(s.frequency, 5u);
    EXPECT_EQ(s.frequency_text, "0.000005");
}

TEST_F(VfoActions, ModeClickSendsModeThenDataWithTheCurrentFilter) {
    link_up();
    s.filter = 3;
    choose_mode(s, port, std::uint8_t{3});
    EXPECT_EQ(s.mode, 3);
    EXPECT_EQ(s.mode_a, 3);
    EXPECT_EQ(s.mode_b, 0);
    EXPECT_EQ(s.filter, 3); // never changed by a mode button
    // Both arguments are 3, the clicked mode and the current filter. The data flag goes out after
    // the mode, even though it has not changed.
    EXPECT_EQ(port.sent, (Commands{VfoCommand::set_mode(3, 3), VfoCommand::set_data_mode(false)}));
}

TEST_F(VfoActions, ModeClickBeforeSynchronisationOnlyRemembers) {
    s.connected = true;
    // With B active and the link connected but not synchronised, B's stored mode changes, A keeps
    // 1, and the change is still stamped.
    s.active_vfo = 1;
    choose_mode(s, port, std::uint8_t{5});
    EXPECT_EQ(s.mode_b, 5);
    EXPECT_EQ(s.mode_a, 1);
    EXPECT_TRUE(port.sent.empty());
    EXPECT_EQ(port.stamps, 1);
}

TEST_F(VfoActions, DataToggleFollowsTheActiveVfo) {
    link_up();
    toggle_data_mode(s, port);
    EXPECT_TRUE(s.is_data_mode);
    EXPECT_TRUE(s.is_data_mode_a);
    EXPECT_EQ(port.sent, (Commands{VfoCommand::set_data_mode(true)}));
}

TEST_F(VfoActions, SplitTogglesAndSendsTheNewValue) {
    link_up();
    toggle_split(s, port);
    toggle_split(s, port);
    EXPECT_EQ(port.sent, (Commands{VfoCommand::set_split(true), VfoCommand::set_split(false)}));
}

TEST_F(VfoActions, StatusButtonTogglesPttEvenWhileDisconnected) {
    toggle_ptt_button(s, port);
    EXPECT_TRUE(s.ptt);
    EXPECT_TRUE(port.sent.empty());
    // PTT was switched on without a command, so the first press over the link switches it off, and
    // false is all the port sees.
    link_up();
    toggle_ptt_button(s, port);
    EXPECT_EQ(port.sent, (Commands{VfoCommand::set_ptt(false)}));
}

TEST_F(VfoActions, LockSwitchNeverSends) {
    link_up();
    toggle_tx_lock(s, port);
    EXPECT_TRUE(s.tx_lock);
    EXPECT_TRUE(port.sent.empty());
    EXPECT_EQ(port.stamps, 1);
}

TEST_F(VfoActions, DigitClickOnlyChangesTheStep) {
    link_up();
    // Eight digits, so index 0 selects 10'000'000 and index 7 selects 1: ten to the power of
    // digits - 1 - index.
    const auto digits = frequency_digits(s.frequency).digits.size(); // 14.074.000
    click_step_digit(s, digits, 0);
    EXPECT_EQ(s.vfo_step, 10'000'000u);
    // 10'000'000 has no name among the steps, but step_digit_index still finds its digit.
    EXPECT_EQ(step_name(s.vfo_step), "Custom");
    EXPECT_EQ(step_digit_index(digits, s.vfo_step), 0u);
    click_step_digit(s, digits, 7);
    EXPECT_EQ(s.vfo_step, 1u);
    EXPECT_EQ(port.stamps, 0);
    EXPECT_TRUE(port.sent.empty());
}

TEST_F(VfoActions, KnobDragTunesByWholeStepsWithoutAGate) {
    // Five units of drag make one step: 12 gives two steps of 1000 and leaves 2, then 3 more
    // complete a third step and leave 0.
    apply_knob_drag(s, port, 12, 0); // not synchronised: the knob still tunes
    EXPECT_EQ(s.frequency, 14'076'000u);
    EXPECT_FLOAT_EQ(s.knob_drag_remainder, 2);
    apply_knob_drag(s, port, 3, 0);
    EXPECT_EQ(s.frequency, 14'077'000u);
    EXPECT_FLOAT_EQ(s.knob_drag_remainder, 0);
    apply_knob_drag(s, port, 2, 0); // no whole step: no call
    EXPECT_EQ(port.requested.size(), 2u);
    EXPECT_TRUE(port.sent.empty()); // the per-frame push sends the frequency
}

TEST_F(VfoActions, KnobCannotWrapBelowTheBand) {
    s.frequency = s.frequency_a = 30'000;
    s.vfo_step = 1'000'000;
    // One step down would give 30'000 - 1'000'000, which would wrap to a huge value in unsigned
    // arithmetic; the frequency stays at 30'000 instead.
    apply_knob_drag(s, port, -5, 0);
    EXPECT_EQ(s.frequency, 30'000u);
}

// Each test starts with the link up and the panel hovered, then takes away the condition it is
// about.
class VfoFrameInputTest : public VfoActions {
  protected:
    void SetUp() override {
        link_up();
        s.vfo_area_hovered = true;
    }
    void frame(VfoFrameInput in) { apply_vfo_frame_input(s, port, repaint, in); }
};

TEST_F(VfoFrameInputTest, OneWheelNotchMovesOneStepAndTurnsTheKnob) {
    // A scroll of 3 still counts as one step of 1000: the direction matters, not the amount. The
    // change asks for a repaint at once, and hovering asks for a delayed one.
    frame({.pointer_in_window = true, .scroll_y = 3});
    EXPECT_EQ(s.frequency, 14'075'000u);
    EXPECT_FLOAT_EQ(s.knob_angle, 0.15f);
    EXPECT_FLOAT_EQ(s.knob_drag_remainder, 0);
    EXPECT_EQ(repaint.now, 1);
    EXPECT_EQ(repaint.delays, (std::vector<std::chrono::milliseconds>{kHoveredVfoRepaint}));
    // pointer_in_window is false here and the wheel still tunes, because it depends on
    // vfo_area_hovered.
    frame({.scroll_y = -1});
    EXPECT_EQ(s.frequency, 14'074'000u);
}

TEST_F(VfoFrameInputTest, WheelAndKeysNeedThePanelAndTheLink) {
    s.vfo_area_hovered = false; // e.g. over the status row
    frame({.pointer_in_window = true, .scroll_y = 1, .arrows = {.up = true}});
    s.vfo_area_hovered = true;
    s.synced = false;
    // The panel is hovered again but the link is not synchronised, which also stops the delayed
    // hover repaint.
    frame({.pointer_in_window = true, .scroll_y = 1, .arrows = {.left = true}});
    EXPECT_EQ(s.frequency, 14'074'000u);
    EXPECT_EQ(s.vfo_step, 1000u);
    EXPECT_EQ(repaint.now, 0);
    EXPECT_TRUE(repaint.delays.empty());
}

TEST_F(VfoFrameInputTest, ArrowKeysWaitForTheTextFieldButTheWheelDoesNot) {
    // The focused field holds back both arrows, so the wheel moves by the unchanged step of 1000.
    frame({.text_field_focused = true, .scroll_y = 1, .arrows = {.left = true, .up = true}});
    EXPECT_EQ(s.vfo_step, 1000u);
    EXPECT_EQ(s.frequency, 14'075'000u);
}

TEST_F(VfoFrameInputTest, LeftThenUpTunesByTheNewStep) {
    // Left is handled before up: the step grows from 1000 to 10'000, and up then adds 10'000. The
    // reverse order would give 14'075'000. Both changes share one repaint.
    frame({.arrows = {.left = true, .up = true}});
    EXPECT_EQ(s.vfo_step, 10000u);
    EXPECT_EQ(s.frequency, 14'084'000u);
    EXPECT_EQ(repaint.now, 1);
}

TEST_F(VfoFrameInputTest, CustomStepTunesButIsNotMovedByLeftOrRight) {
    // This step is not in the list that left and right walk through, so they neither move it nor
    // ask for a repaint; the one repaint comes from tuning up.
    s.vfo_step = 10'000'000;
    frame({.arrows = {.left = true}});
    EXPECT_EQ(repaint.now, 0);
    frame({.arrows = {.right = true, .up = true}});
    EXPECT_EQ(s.vfo_step, 10'000'000u);
    EXPECT_EQ(s.frequency, 24'074'000u);
    EXPECT_EQ(repaint.now, 1);
}

TEST_F(VfoFrameInputTest, StepLimitsStillRepaint) {
    // 1'000'000 and 1 are the ends of the step list. A press beyond either end still asks for a
    // repaint, unlike a press on a custom step.
    s.vfo_step = 1'000'000;
    frame({.arrows = {.left = true}});
    s.vfo_step = 1;
    frame({.arrows = {.right = true}});
    EXPECT_EQ(s.vfo_step, 1u);
    EXPECT_EQ(repaint.now, 2);
}

TEST_F(VfoFrameInputTest, TuningDownAtTheBottomStaysThere) {
    s.frequency = s.frequency_a = 30'000;
    frame({.arrows = {.down = true}});
    EXPECT_EQ(s.frequency, 30'000u);
    frame({.arrows = {.up = true, .down = true}}); // up first, then down from the new frequency
    EXPECT_EQ(port.requested.back(), 30'000);
    EXPECT_EQ(s.frequency, 30'000u);
}

TEST_F(VfoFrameInputTest, HeldSpaceKeysOnceAndReleaseUnkeys) {
    // With tx_lock off, Space keys while held: the press sends true, the five repeats add no
    // command, stamp or repaint, and the release sends false.
    frame({.pointer_in_window = true, .space = {.pressed = true}});
    for (int i = 0; i < 5; ++i)
        frame({.pointer_in_window = true, .space = {.repeated = true}});
    EXPECT_TRUE(s.ptt);
    frame({.space = {.released = true}}); // the pointer left meanwhile: the release still counts
    EXPECT_FALSE(s.ptt);
    EXPECT_EQ(port.sent, (Commands{VfoCommand::set_ptt(true), VfoCommand::set_ptt(false)}));
    EXPECT_EQ(port.stamps, 2);
    EXPECT_EQ(repaint.now, 2);
}

TEST_F(VfoFrameInputTest, LatchingSpaceTogglesOnPressesOnly) {
    s.tx_lock = true;
    s.vfo_area_hovered = false; // Space needs the window, not the panel
    // With tx_lock on, a press flips PTT and the release leaves it alone, so it stays on after the
    // key is let go.
    frame({.window_focused = true, .space = {.pressed = true}});
    for (int i = 0; i < 30; ++i)
        frame({.window_focused = true, .space = {.repeated = true}});
    frame({.window_focused = true, .space = {.released = true}});
    EXPECT_TRUE(s.ptt);
    // A press and release within one frame still count as a single flip, here from on to off.
    frame({.window_focused = true, .space = {.pressed = true, .released = true}});
    EXPECT_FALSE(s.ptt);
    EXPECT_EQ(port.sent, (Commands{VfoCommand::set_ptt(true), VfoCommand::set_ptt(false)}));
}

TEST_F(VfoFrameInputTest, SpaceBeforeSynchronisationDoesNothing) {
    s.synced = false;
    frame({.pointer_in_window = true, .space = {.pressed = true}});
    EXPECT_FALSE(s.ptt);
    EXPECT_TRUE(port.sent.empty());
}

} // namespace
} // namespace tavirex
