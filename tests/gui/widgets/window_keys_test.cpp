/*
 * Checks how the key events of one frame are boiled down to flags, in the order they came.
 * input_with builds a window input that holds just the given events; the tests hand it to
 * key_activity for a single key, or to arrow_keys_of and arrow_down_pressed for the arrows. A
 * repeat is kept apart from a press for a single key but counts as one for the arrows.
 */
#include "gui/widgets/window_keys.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

using shell::Key;
using shell::KeyAction;
using shell::KeyEvent;

shell::WindowInput input_with(std::vector<KeyEvent> events) {
    shell::WindowInput input;
    input.key_events = std::move(events);
    return input;
}

TEST(KeyActivity, KeepsFreshPressesApartFromRepeats) {
    const auto held = input_with({{Key::Space, KeyAction::Repeat}, {Key::Space, KeyAction::Repeat}});
    const KeyActivity repeat = key_activity(held, Key::Space);
    EXPECT_FALSE(repeat.pressed);
    EXPECT_TRUE(repeat.repeated);
    EXPECT_FALSE(repeat.released);

    const auto tap = input_with(
        {{Key::Left, KeyAction::Press}, {Key::Space, KeyAction::Press}, {Key::Space, KeyAction::Release}});
    // The Left press in the same list must not count for Space, and Up, which has no event,
    // reports no press.
    const KeyActivity space = key_activity(tap, Key::Space);
    EXPECT_TRUE(space.pressed);
    EXPECT_TRUE(space.released);
    EXPECT_FALSE(space.pressed_after_release);
    EXPECT_FALSE(key_activity(tap, Key::Up).pressed);
}

TEST(KeyActivity, TellsWhetherTheKeyWentDownAgainAfterItsRelease) {
    const auto again = input_with({{Key::Space, KeyAction::Release}, {Key::Space, KeyAction::Press}});
    EXPECT_TRUE(key_activity(again, Key::Space).pressed_after_release);
    // The last release decides: a press follows the first release here but none follows the
    // second, so the key ends up.
    const auto twice = input_with({{Key::Space, KeyAction::Press},
                                   {Key::Space, KeyAction::Release},
                                   {Key::Space, KeyAction::Press},
                                   {Key::Space, KeyAction::Release}});
    EXPECT_FALSE(key_activity(twice, Key::Space).pressed_after_release);
    // A repeat is no new press: the key did not go down again.
    const auto repeat = input_with({{Key::Space, KeyAction::Release}, {Key::Space, KeyAction::Repeat}});
    EXPECT_FALSE(key_activity(repeat, Key::Space).pressed_after_release);
}

TEST(ArrowKeysOf, CountsRepeatsAsPresses) {
    const auto input = input_with({{Key::Up, KeyAction::Repeat},
                                   {Key::Left, KeyAction::Press},
                                   {Key::Right, KeyAction::Release},
                                   {Key::Down, KeyAction::Release}});
    const ArrowKeys keys = arrow_keys_of(input);
    EXPECT_TRUE(keys.up);
    EXPECT_TRUE(keys.left);
    // A release alone sets no arrow flag.
    EXPECT_FALSE(keys.right);
    EXPECT_FALSE(keys.down);
    EXPECT_FALSE(arrow_down_pressed(input));
    EXPECT_TRUE(arrow_down_pressed(input_with({{Key::Down, KeyAction::Repeat}})));
}

} // namespace
} // namespace tavirex
