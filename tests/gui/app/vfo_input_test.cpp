/*
 * Checks how knob drags, wheel scrolls, arrow keys and the space bar turn into tuning steps and
 * transmitter changes. The functions under test take plain values and return an outcome, so no
 * window or radio is needed. A drag has to be fed back by its caller: the angle and remainder from
 * one call go into the next. The space-bar cases start from a ready, connected state built by a
 * helper and then alter single fields, so each case differs from normal use only in what its name
 * says.
 */
#include "gui/app/vfo_input.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace tavirex {
namespace {

// A point turns the knob by 0.05, so 12 points give 12 * 0.05 = 0.6. They also hold two steps of 5
// with 2 left over; the next 3 points complete that rest to 5 and give the third step. Dropping
// the remainder between calls would lose slow drags altogether.
TEST(KnobDrag, EveryFivePointsMakeOneStepAndTheRestCarries) {
    KnobTurn turn = knob_drag(0, 0, 12, 0); // 12 points right
    EXPECT_EQ(turn.steps, 2);
    EXPECT_FLOAT_EQ(turn.remainder, 2);
    EXPECT_FLOAT_EQ(turn.angle, 0.6f);
    turn = knob_drag(turn.angle, turn.remainder, 3, 0); // a further 3 points
    EXPECT_EQ(turn.steps, 1);
    EXPECT_FLOAT_EQ(turn.remainder, 0);
    EXPECT_FLOAT_EQ(turn.angle, 0.75f);
}

// Forward movement is dx minus dy, because y grows downwards: (3, -3) gives 3 + 3 = 6. The
// remainder keeps the sign of the movement, so -7 splits into one step back and -2, not two steps
// back and +3.
TEST(KnobDrag, LeftTurnsBackAndUpTurnsForward) {
    const KnobTurn left = knob_drag(0, 0, -7, 0);
    EXPECT_EQ(left.steps, -1);
    EXPECT_FLOAT_EQ(left.remainder, -2);
    const KnobTurn diagonal = knob_drag(0, 0, 3, -3); // 3 right and 3 up count as 6 forward
    EXPECT_EQ(diagonal.steps, 1);
    EXPECT_FLOAT_EQ(diagonal.remainder, 1);
    const KnobTurn small = knob_drag(1, 4, -2, 0); // 4 - 2 = 2: no step yet, truncated toward zero
    EXPECT_EQ(small.steps, 0);
    EXPECT_FLOAT_EQ(small.remainder, 2);
    EXPECT_FLOAT_EQ(small.angle, 0.9f);
}

// Angle and remainder must come back exactly as passed in. A NaN or infinity let into either would
// be handed on to the next call and spoil the rest of the drag.
TEST(KnobDrag, IgnoresNoMovementAndNonFiniteMovement) {
    for (float d : {0.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        const KnobTurn turn = knob_drag(1.5f, 3, d, 0);
        EXPECT_EQ(turn.steps, 0);
        EXPECT_FLOAT_EQ(turn.angle, 1.5f);
        EXPECT_FLOAT_EQ(turn.remainder, 3);
    }
    const KnobTurn still = knob_drag(0, 0, 4, 4); // right and down cancel out
    EXPECT_EQ(still.steps, 0);
}

TEST(WheelSteps, EachNotchOfAFrameCountsUpToTwenty) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct {
        float scroll;
        int steps;
    } cases[] = {
        {0, 0},
        {0.1f, 1},
        {-0.1f, -1},
        {1, 1},
        {-1, -1},
        {1.4f, 1},
        {2.6f, 3},
        {5, 5},
        {-9, -9},
        {19, 19},
        {20, 20},
        {21, 20},
        {25, 20},
        {-50, -20},
        {inf, 20},
        {-inf, -20},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wheel_steps(c.scroll), c.steps) << "scroll " << c.scroll;
}

struct ArrowCase {
    const char* name;
    std::uint64_t step;
    ArrowKeys keys;
    ArrowOutcome expected;
};

// Left multiplies the step by ten and right divides it, within 1 Hz to 1 MHz. A step outside that
// range, here 10 MHz, is custom: left and right leave it alone, but up still tunes by it. The
// expected values are the step, tune up, tune down and repaint, in that order.
TEST(ArrowKeys, ChangeNamedStepsAndTune) {
    const std::vector<ArrowCase> cases = {
        {"left grows the step", 1000, {.left = true}, {10000, false, false, true}},
        {"right shrinks the step", 1000, {.right = true}, {100, false, false, true}},
        {"right wins over left", 1000, {.left = true, .right = true}, {100, false, false, true}},
        {"left at 1 MHz keeps it but repaints", 1'000'000, {.left = true}, {1'000'000, false, false, true}},
        {"right at 1 Hz keeps it but repaints", 1, {.right = true}, {1, false, false, true}},
        {"up tunes by the new step", 1000, {.left = true, .up = true}, {10000, true, false, true}},
        {"down", 100, {.down = true}, {100, false, true, true}},
        {"custom: left and right do nothing",
         10'000'000,
         {.left = true, .right = true},
         {10'000'000, false, false, false}},
        {"custom: up tunes by it", 10'000'000, {.up = true}, {10'000'000, true, false, true}},
        {"nothing pressed", 1000, {}, {1000, false, false, false}},
    };
    for (const auto& c : cases) {
        // The returned step is the one to tune by: with left and up together at 1000, tune_up
        // comes with 10000, not with the old step.
        const ArrowOutcome got = arrow_keys(c.step, c.keys);
        EXPECT_EQ(got.step, c.expected.step) << c.name;
        EXPECT_EQ(got.tune_up, c.expected.tune_up) << c.name;
        EXPECT_EQ(got.tune_down, c.expected.tune_down) << c.name;
        EXPECT_EQ(got.repaint, c.expected.repaint) << c.name;
    }
}

// One frame of input and the changes it must cause, in order. In a change the first value is the
// new transmitter state and the second tells whether a command goes out for it.
struct PttCase {
    const char* name;
    SpacePttInput input;
    std::vector<PttChange> expected;
};

// What happened to the space bar within one frame. Flags carry no order by themselves: pressed
// with released reads as press first, and only pressed_after_release tells that the key ended the
// frame down.
constexpr KeyActivity kPress{.pressed = true};
constexpr KeyActivity kRepeat{.repeated = true};
constexpr KeyActivity kRelease{.released = true};
constexpr KeyActivity kTap{.pressed = true, .released = true};
// A release, then the key down again, in one frame (a quick second tap or a slow frame).
constexpr KeyActivity kRetap{.pressed = true, .released = true, .pressed_after_release = true};

// Works on its own copy of the input and returns it, so a case can be written as one expression
// and cannot affect another.
SpacePttInput with(SpacePttInput input, auto change) {
    change(input);
    return input;
}

// The state in which a press counts. The last drawn transmitter state equals the present one, and
// window focus and text field focus keep their defaults, so the pointer alone is what lets the
// press through.
SpacePttInput live(bool tx_lock, bool ptt, KeyActivity space) {
    return SpacePttInput{.synced = true,
                         .connected = true,
                         .pointer_in_window = true,
                         .tx_lock = tx_lock,
                         .ptt = ptt,
                         .ptt_seen = ptt,
                         .space = space};
}

// The transmitter shown in the last drawn frame was `seen`; the frame took in `ptt` since.
SpacePttInput seen_as(bool tx_lock, bool ptt, bool seen, KeyActivity space) {
    // Replaces the ptt_seen that live() has set equal to ptt; the two differ only in cases built
    // here or through a similar change.
    return with(live(tx_lock, ptt, space), [seen](auto& i) { i.ptt_seen = seen; });
}

// Momentary mode follows the key down and up; latching mode toggles on a fresh press and ignores
// releases and repeats. Conditions such as focus or synchronisation hold back presses, while a
// release is still honoured so that the transmitter cannot stay keyed. When ptt and ptt_seen
// differ, no case may key: a latching press or a momentary retap then gives a single unkey.
TEST(SpacePtt, FollowsTheLatchingAndMomentaryRules) {
    const std::vector<PttCase> cases = {
        {"momentary press keys", live(false, false, kPress), {{true, true}}},
        {"momentary release unkeys", live(false, true, kRelease), {{false, true}}},
        {"momentary tap in one frame keys then unkeys",
         live(false, false, kTap),
         {{true, true}, {false, true}}},
        {"momentary auto-repeat while keyed changes nothing", live(false, true, kRepeat), {}},
        {"momentary press while keyed changes nothing", live(false, true, kPress), {}},
        {"momentary release then press while keyed: unkeys and keys again",
         live(false, true, kRetap),
         {{false, true}, {true, true}}},
        {"momentary release then press while unkeyed: keyed at the end",
         live(false, false, kRetap),
         {{true, true}}},
        {"momentary release then a press that does not count: unkeyed",
         with(live(false, true, kRetap), [](auto& i) { i.pointer_in_window = false; }),
         {{false, true}}},
        {"momentary auto-repeat never keys", live(false, false, kRepeat), {}},
        {"latching press toggles on", live(true, false, kPress), {{true, true}}},
        {"latching press toggles off", live(true, true, kPress), {{false, true}}},
        {"latching auto-repeat never toggles", live(true, true, kRepeat), {}},
        {"latching repeat with a fresh press toggles once",
         live(true, false, {.pressed = true, .repeated = true}),
         {{true, true}}},
        {"latching release does nothing", live(true, true, kRelease), {}},
        {"window focused, pointer away",
         with(live(false, false, kPress),
              [](auto& i) {
                  // With the pointer gone, focus has to be enough on its own; the next case clears
                  // the pointer without setting focus and gets no press.
                  i.pointer_in_window = false;
                  i.window_focused = true;
              }),
         {{true, true}}},
        {"neither pointer nor focus: no press",
         with(live(false, false, kPress), [](auto& i) { i.pointer_in_window = false; }),
         {}},
        {"release honoured with the pointer and focus gone",
         with(live(false, true, kRelease), [](auto& i) { i.pointer_in_window = false; }),
         {{false, true}}},
        {"release honoured while a text field holds the keyboard",
         with(live(false, true, kRelease), [](auto& i) { i.text_field_focused = true; }),
         {{false, true}}},
        {"text field holds the keyboard: no press",
         with(live(false, false, kPress), [](auto& i) { i.text_field_focused = true; }),
         {}},
        {"not synchronised: no press",
         with(live(true, false, kPress), [](auto& i) { i.synced = false; }),
         {}},
        // The link released a key the operator saw, or someone keyed unseen: a press only releases.
        {"latching press on a key the link released", seen_as(true, false, true, kPress), {{false, true}}},
        {"latching press on a key not seen yet", seen_as(true, true, false, kPress), {{false, true}}},
        {"momentary retap on a key the link released: released, not keyed again",
         seen_as(false, false, true, kRetap),
         {{false, true}}},
        {"momentary press on a key the link released changes nothing",
         seen_as(false, false, true, kPress),
         {}},
        {"momentary retap on a key not seen yet: released, not keyed again",
         seen_as(false, true, false, kRetap),
         {{false, true}}},
        {"synchronised but not connected: keyed without a command",
         with(live(false, false, kPress), [](auto& i) { i.connected = false; }),
         {{true, false}}},
    };
    for (const auto& c : cases) {
        const SpacePttOutcome got = space_ptt(c.input);
        // Must stop the test on a mismatch, since the loop below indexes the expected list by the
        // returned count and could run past its end.
        ASSERT_EQ(got.count, c.expected.size()) << c.name;
        for (std::size_t i = 0; i < got.count; ++i) {
            EXPECT_EQ(got.changes[i].on, c.expected[i].on) << c.name << " #" << i;
            EXPECT_EQ(got.changes[i].send, c.expected[i].send) << c.name << " #" << i;
        }
    }
}

} // namespace
} // namespace tavirex
