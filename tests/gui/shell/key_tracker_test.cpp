/*
 * Checks how key-downs and key-ups become a frame's ordered list of events plus a set of held
 * keys, and how a window's input answers questions about them. end_frame() empties the events but
 * leaves the held set, so a key pressed in one frame is still down in the next. The last tests
 * cover the mapping from SDL key codes to the shell's keys, and the keys' names.
 */
#include "gui/shell/key_tracker.h"
#include "gui/shell/sdl_keys.h"
#include "gui/shell/window_input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tavirex::shell {
namespace {

using ::testing::ElementsAre;

constexpr KeyEvent press(Key k) {
    return {k, KeyAction::Press};
}
constexpr KeyEvent repeat(Key k) {
    return {k, KeyAction::Repeat};
}
constexpr KeyEvent release(Key k) {
    return {k, KeyAction::Release};
}

// Fills only the two keyboard fields; the pointer fields keep their defaults, which the pointer
// checks below start from.
WindowInput input_of(const KeyTracker& keys) {
    WindowInput in;
    in.key_events = keys.events();
    in.keys_down = keys.held();
    return in;
}

TEST(KeyTracker, KeepsPressesRepeatsAndReleasesApartInOrder) {
    KeyTracker keys;
    keys.key_down(Key::Space, false);
    // The second argument marks an auto-repeat: it adds a Repeat event for the held key, not a
    // second Press.
    keys.key_down(Key::Space, true);
    keys.key_down(Key::Space, true);
    keys.key_up(Key::Space);
    keys.key_down(Key::Down, false);
    EXPECT_THAT(keys.events(), ElementsAre(press(Key::Space), repeat(Key::Space), repeat(Key::Space),
                                           release(Key::Space), press(Key::Down)));
    EXPECT_FALSE(keys.is_held(Key::Space));
    EXPECT_TRUE(keys.is_held(Key::Down));
}

TEST(KeyTracker, HeldKeysSurviveTheFrameButEventsDoNot) {
    KeyTracker keys;
    keys.key_down(Key::Up, false);
    keys.end_frame();
    EXPECT_TRUE(keys.events().empty());
    EXPECT_TRUE(keys.is_held(Key::Up));
    // The press went with the last frame, yet the key is still held, so its release is reported by
    // itself.
    keys.key_up(Key::Up);
    EXPECT_THAT(keys.events(), ElementsAre(release(Key::Up)));
}

TEST(KeyTracker, LosingTheKeyboardReleasesEveryHeldKey) {
    KeyTracker keys;
    keys.key_down(Key::Space, false);
    keys.key_down(Key::Left, false);
    keys.end_frame();
    // Each held key gets a release event as if key_up() had been called, though no key-up came.
    keys.focus_lost();
    EXPECT_THAT(keys.events(), ElementsAre(release(Key::Space), release(Key::Left)));
    EXPECT_TRUE(keys.held().none());
    keys.focus_lost(); // nothing held any more: nothing to release twice
    EXPECT_EQ(keys.events().size(), 2u);
}

TEST(KeyTracker, UnknownKeysAreIgnored) {
    KeyTracker keys;
    keys.key_down(Key::Unknown, false);
    keys.key_up(Key::Unknown);
    EXPECT_TRUE(keys.events().empty());
    EXPECT_TRUE(keys.held().none());
}

TEST(KeyTracker, AFloodOfPressesIsCappedButTheReleaseIsKept) {
    KeyTracker keys;
    for (std::size_t i = 0; i < KeyTracker::kMaxPressesPerFrame + 50; ++i)
        keys.key_down(Key::Space, i > 0);
    // The loop sent 50 presses more than the cap, so the list is full by now. The release still
    // goes in, which makes the size cap + 1; a reader that follows only the events would otherwise
    // take Space as still down.
    keys.key_up(Key::Space);
    EXPECT_EQ(keys.events().size(), KeyTracker::kMaxPressesPerFrame + 1);
    EXPECT_EQ(keys.events().back(), release(Key::Space));
    EXPECT_FALSE(keys.is_held(Key::Space));
}

// The answers look only at the key asked for and do not cancel each other: a press and its release
// within one frame count as both.
TEST(WindowInput, PressQueriesTellRepeatsFromFreshPresses) {
    struct Case {
        const char* name;
        std::vector<KeyEvent> events;
        bool pressed, fresh, released;
    };
    const Case cases[] = {
        {"none", {}, false, false, false},
        {"press", {press(Key::Space)}, true, true, false},
        {"repeat only", {repeat(Key::Space)}, true, false, false},
        {"release only", {release(Key::Space)}, false, false, true},
        {"press and release", {press(Key::Space), release(Key::Space)}, true, true, true},
        {"other key", {press(Key::Down), release(Key::Down)}, false, false, false},
    };
    for (const Case& c : cases) {
        WindowInput in;
        in.key_events = c.events;
        EXPECT_EQ(in.key_pressed(Key::Space), c.pressed) << c.name;
        EXPECT_EQ(in.key_pressed_fresh(Key::Space), c.fresh) << c.name;
        EXPECT_EQ(in.key_released(Key::Space), c.released) << c.name;
    }
}

TEST(WindowInput, HeldKeysAndPointerActivity) {
    KeyTracker keys;
    keys.key_down(Key::Right, false);
    WindowInput in = input_of(keys);
    EXPECT_TRUE(in.key_down(Key::Right));
    EXPECT_TRUE(in.any_key_down());
    EXPECT_FALSE(in.key_down(Key::Left));

    EXPECT_FALSE(in.pointer_active());
    in.hovered = true;
    EXPECT_TRUE(in.pointer_active());
    // Hover is cleared first, so the button alone has to make the pointer active.
    in.hovered = false;
    in.pointer_button_down = true;
    EXPECT_TRUE(in.pointer_active());
}

} // namespace
} // namespace tavirex::shell

namespace tavirex::shell {
namespace {

TEST(Keys, SdlKeyCodesMapToTheShellsKeys) {
    // Several codes may share one key: SDLK_RETURN and SDLK_KP_ENTER both give Enter. Caps Lock
    // has no key of its own and becomes Unknown, which the tracker ignores.
    const std::pair<SDL_Keycode, Key> cases[] = {
        {SDLK_SPACE, Key::Space},  {SDLK_DOWN, Key::Down},
        {SDLK_UP, Key::Up},        {SDLK_a, Key::A},
        {SDLK_z, Key::Z},          {SDLK_0, Key::Num0},
        {SDLK_KP_9, Key::Num9},    {SDLK_F12, Key::F12},
        {SDLK_RETURN, Key::Enter}, {SDLK_KP_ENTER, Key::Enter},
        {SDLK_RSHIFT, Key::Shift}, {SDLK_CAPSLOCK, Key::Unknown},
    };
    for (const auto& [code, key] : cases)
        EXPECT_EQ(key_from_sdl(code), key) << code;
}

TEST(Keys, EveryKeyHasAName) {
    // The cast needs the key values to run from 0 to kKeyCount - 1 without gaps; a key added
    // without a name fails here with its index.
    for (std::size_t i = 0; i < kKeyCount; ++i)
        EXPECT_FALSE(key_name(static_cast<Key>(i)).empty()) << i;
    EXPECT_EQ(key_name(Key::Alt), "Alt");
    EXPECT_EQ(key_name(Key::Num9), "9");
    EXPECT_EQ(key_name(Key::Space), "Space");
}

} // namespace
} // namespace tavirex::shell
