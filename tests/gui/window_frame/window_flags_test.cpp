/*
 * Checks two things about the windows: that the show flag of each registered window is the field
 * the settings keep under its key, and which windows skip the frame sleep for a given input. The
 * first test has a visitor collect the bool settings by key, then looks up every registry row in
 * that collection. The second feeds a table of input frames to the pacing rule and compares the
 * answer for five windows.
 */
#include "gui/app/app_state.h"
#include "gui/app/settings/settings_schema.h"
#include "gui/window_frame/window_flags.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <type_traits>

namespace tavirex {
namespace {

// The bool fields of the state by their settings key, with the default used when the key is missing.
struct BoolSettings {
    struct Entry {
        // Points into the visited AppState, which must outlive this entry.
        const bool* field = nullptr;
        bool default_value = false;
    };
    std::map<std::string, Entry, std::less<>> by_key;

    // Settings of other types fall through with nothing recorded, since their field's address
    // would not fit Entry. A key visited twice keeps the last field.
    template <class T, class Field> void operator()(const Setting<T>& setting, Field& field) {
        if constexpr (std::is_same_v<T, bool>)
            by_key[std::string(setting.key)] = {&field, setting.default_value};
    }
};

TEST(WindowFlags, EachShowFlagIsTheFieldSavedUnderItsKeyWithItsDefault) {
    AppState state;
    BoolSettings settings;
    visit_settings(state, settings, SettingsContext{});
    for (const auto& window : kWindowRegistry) {
        SCOPED_TRACE(window.name);
        const auto found = settings.by_key.find(window.show_flag_key);
        // Fatal because the next checks dereference `found`; a missing key ends the test before
        // the remaining windows.
        ASSERT_NE(found, settings.by_key.end());
        // Compares addresses, not values: two flags both false would hide swapped keys.
        EXPECT_EQ(found->second.field, &state.settings.shown[window.window]);
        EXPECT_EQ(found->second.default_value, window.shown_by_default);
    }
}

TEST(WindowFlags, OnlyTheVfoAndScopeWindowsSkipTheSleepOutsideTheDynamicProfileAndAPress) {
    struct Case {
        const char* what;
        PacingFrame frame;
        // `mid` is the answer expected for Reception, `right` the one for Bands.
        bool vfo, mid, right, scope, clock;
    };
    // A held key alone keeps Scope awake, while Vfo also needs its tuning area hovered. The wheel
    // counts in both directions (-1 and 1), but only with a hover.
    const Case cases[] = {
        {"idle", {}, false, false, false, false, false},
        {"Dynamic profile", {.dynamic_profile = true}, true, true, true, true, true},
        {"a click or key waits", {.press_waiting = true}, true, true, true, true, true},
        {"key held over the tuning area",
         {.vfo_area_hovered = true, .any_key_down = true},
         true,
         false,
         false,
         true,
         false},
        {"wheel over the tuning area",
         {.vfo_area_hovered = true, .window_hovered = true, .wheel_y = -1},
         true,
         false,
         false,
         true,
         false},
        {"tuning area hovered, nothing else", {.vfo_area_hovered = true}, false, false, false, false, false},
        {"key held away from both", {.any_key_down = true}, false, false, false, true, false},
        {"wheel over the window only",
         {.window_hovered = true, .wheel_y = 1},
         false,
         false,
         false,
         true,
         false},
        {"wheel with the pointer elsewhere", {.wheel_y = 1}, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pacing_no_sleep(Window::Vfo, c.frame), c.vfo);
        EXPECT_EQ(pacing_no_sleep(Window::Reception, c.frame), c.mid);
        EXPECT_EQ(pacing_no_sleep(Window::Bands, c.frame), c.right);
        EXPECT_EQ(pacing_no_sleep(Window::Scope, c.frame), c.scope);
        EXPECT_EQ(pacing_no_sleep(Window::Clock, c.frame), c.clock);
    }
}

} // namespace
} // namespace tavirex
