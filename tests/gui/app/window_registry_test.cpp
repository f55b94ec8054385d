/*
 * Checks the fixed table of the application's windows: names, titles, sizes, settings keys, show
 * flags and frame traits. A row is reached either by enum value, which doubles as its index, or by
 * name, where an unknown name gives null. The expected values are written out by hand, so a change
 * to the table has to be repeated here. The last test joins the first positions, the minimum sizes
 * and the default flags to check that the layout they give fits a small screen.
 */
#include "gui/app/window_registry.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace tavirex {
namespace {

// Fake translation that leaves the key readable, so an expected title shows which key was looked
// up. A title without brackets contains no translated text.
std::string bracketed(std::string_view key) {
    return "[" + std::string(key) + "]";
}

TEST(WindowRegistry, ListsTheTwelveWindowsInShowOrderWithDistinctNames) {
    // A new window needs its name at the matching position here, because names are compared row by
    // row.
    const std::vector<std::string_view> order{
        "wiki_window", "config_window", "mem_manager_window", "csv_window",   "gains_window", "keyer_window",
        "menu_window", "vfo_window",    "mid_window",         "right_window", "scope_window", "clock_window"};
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < kWindowRegistry.size(); ++i) {
        EXPECT_EQ(kWindowRegistry[i].name, order[i]);
        // The enum value has to equal the row's position: scope_window is row 10, so Window::Scope
        // must be 10. Reordering one without the other breaks this.
        EXPECT_EQ(static_cast<std::size_t>(kWindowRegistry[i].window), i);
        names.insert(kWindowRegistry[i].name);
    }
    // A repeated name would collapse in the set and leave fewer than kWindowCount entries.
    EXPECT_EQ(names.size(), kWindowCount);
    EXPECT_EQ(find_window_row("scope_window")->window, Window::Scope);
    EXPECT_EQ(find_window_row("root"), nullptr);
}

TEST(WindowRegistry, BuildsEveryWindowsTitle) {
    const auto translate = [](std::string_view key) { return bracketed(key); };
    struct Case {
        Window window;
        std::string title;
    };
    // Three kinds of title appear: a translated key alone, a translated key with a fixed part
    // added (the version for Help, an icon for Menu), and fixed text that ignores the translator.
    const Case cases[] = {
        {Window::Help, "[window_title] v18.1.2"},
        {Window::Config, "[title_communication_settings]"},
        {Window::MemoryManager, "[title_sql_memories_manager]"},
        {Window::CsvBackup, "[title_csv_importer_exporter]"},
        {Window::Gains, "[title_gains_levels]"},
        {Window::Keyer, "[title_keyer_beacon]"},
        {Window::Menu, "📂 [menu_settings]"},
        {Window::Vfo, "🎛 Double VFO & Modes"},
        {Window::Reception, "📊 Réception & Métrologie"},
        {Window::Bands, "📋 Bandes, Mémoires & Base EiBi"},
        {Window::Scope, "📈 Analyseur de Spectre & Waterfall"},
        {Window::Clock, "⏰ Horloge Station"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(window_title(window_row(c.window), translate, "18.1.2"), c.title);
}

TEST(WindowRegistry, TranslationWithBracesIsNeverReadAsAPattern) {
    // If the translation were itself used as a format string, its first {} would be filled with an
    // argument or {:x} would be rejected. It has to come out unchanged, with only " v1.2.3" added.
    const auto translate = [](std::string_view) { return std::string("{} {0} {:x}"); };
    EXPECT_EQ(window_title(window_row(Window::Help), translate, "1.2.3"), "{} {0} {:x} v1.2.3");
}

TEST(WindowRegistry, SizesOfEachWindow) {
    // The four sizes are independent. Config, for example, has a window minimum of 533 x 742,
    // starts at 380 x 480 with the same stored minimum, and resets to 533 x 742.
    struct Case {
        Window window;
        WindowSize minimum;
        WindowSize stored_minimum;
        WindowGeometry defaults;
        WindowSize reset;
    };
    // Gains is left out because it has no stored geometry; it is checked after the loop.
    const Case cases[] = {
        {Window::Help, {400, 300}, {540, 420}, {300, 200, 540, 420}, {540, 420}},
        {Window::Config, {533, 742}, {380, 480}, {300, 200, 380, 480}, {533, 742}},
        {Window::MemoryManager, {749, 486}, {650, 500}, {300, 200, 650, 500}, {650, 500}},
        {Window::CsvBackup, {380, 320}, {420, 360}, {300, 200, 420, 360}, {420, 360}},
        {Window::Keyer, {717, 412}, {717, 412}, {300, 300, 550, 420}, {717, 412}},
        {Window::Menu, {240, 554}, {240, 554}, {200, 200, 260, 450}, {240, 554}},
        {Window::Vfo, {460, 548}, {460, 548}, {40, 100, 280, 420}, {460, 548}},
        {Window::Reception, {280, 545}, {280, 545}, {520, 100, 280, 420}, {280, 545}},
        {Window::Bands, {316, 488}, {316, 488}, {820, 100, 280, 420}, {316, 488}},
        {Window::Scope, {604, 390}, {604, 390}, {200, 550, 600, 360}, {604, 390}},
        {Window::Clock, {267, 140}, {267, 140}, {500, 300, 220, 120}, {267, 140}},
    };
    for (const auto& c : cases) {
        const auto& w = window_row(c.window);
        SCOPED_TRACE(w.name);
        EXPECT_EQ(w.minimum, c.minimum);
        // The geometry is optional and is dereferenced right after, so a missing one has to end
        // the test here.
        ASSERT_TRUE(w.geometry);
        EXPECT_EQ(w.geometry->stored_minimum, c.stored_minimum);
        EXPECT_EQ(w.geometry->initial, c.defaults);
        EXPECT_EQ(w.geometry->reset_size, c.reset);
        EXPECT_FALSE(w.fixed_inner_size);
    }
    const auto& gains = window_row(Window::Gains);
    // The parentheses keep the preprocessor from splitting the macro's argument at the comma
    // inside the braces.
    EXPECT_EQ(gains.fixed_inner_size, (WindowSize{320, 540}));
    EXPECT_FALSE(gains.minimum);
    EXPECT_FALSE(gains.geometry);
}

TEST(WindowRegistry, GeometryKeysInTheirSavedOrder) {
    // Neither the order nor the prefixes follow the registry: vfo_window comes first here, and
    // mem_manager_window saves under mem_window. There are eleven keys for twelve windows, since
    // Gains saves no geometry.
    const std::vector<std::string> widths = {
        "vfo_window_width",    "mid_window_width",   "right_window_width", "scope_window_width",
        "keyer_window_width",  "clock_window_width", "menu_window_width",  "mem_window_width",
        "config_window_width", "wiki_window_width",  "csv_window_width"};
    // Equal lengths are required before the loop indexes both lists.
    ASSERT_EQ(kSavedGeometryOrder.size(), widths.size());
    for (std::size_t i = 0; i < widths.size(); ++i)
        EXPECT_EQ(window_setting_key(kSavedGeometryOrder[i], GeometryField::Width), widths[i]);
    EXPECT_EQ(window_setting_key(Window::MemoryManager, GeometryField::Height), "mem_window_height");
    EXPECT_EQ(window_setting_key(Window::Help, GeometryField::X), "wiki_window_x");
    EXPECT_EQ(window_setting_key(Window::Reception, GeometryField::Y), "mid_window_y");
}

TEST(WindowRegistry, ShowFlagsAndTheirDefaults) {
    std::set<std::string_view> shown_at_first;
    std::set<std::string_view> keys;
    for (const auto& w : kWindowRegistry) {
        keys.insert(w.show_flag_key);
        if (w.shown_by_default) shown_at_first.insert(w.name);
    }
    // Two windows sharing a key would switch each other on and off, so the set must keep one key
    // per window.
    EXPECT_EQ(keys.size(), kWindowCount);
    EXPECT_EQ(shown_at_first, (std::set<std::string_view>{"vfo_window", "mid_window", "right_window"}));
    // The flag keys follow no common pattern, so they cannot be derived from the window's name.
    EXPECT_EQ(window_row(Window::Scope).show_flag_key, "scope_show_window");
    EXPECT_EQ(window_row(Window::Help).show_flag_key, "show_info_window");
}

TEST(WindowRegistry, DialogWindowsGetTheRootCloseAndOthersReportFocus) {
    for (const auto& w : kWindowRegistry) {
        SCOPED_TRACE(w.name);
        // Keyer belongs to both groups: it gets the root close like the dialogs and reports focus
        // like the operating windows.
        const bool dialog = w.variant == FrameVariant::Dialog || w.variant == FrameVariant::Menu ||
                            w.variant == FrameVariant::Keyer;
        EXPECT_EQ(w.gets_root_close, dialog);
        EXPECT_EQ(w.reports_focus, w.variant == FrameVariant::Operating || w.variant == FrameVariant::Keyer);
    }
}

// The first start on a 1280 x 800 screen: the windows shown by default, at the sizes the start raises them
// to, stand side by side in registry order below the main bar (900 x 45 at the top-left corner), with room
// for the window manager's frames (a title bar and borders of a few points).
TEST(WindowRegistry, TheFirstStartsWindowsDoNotOverlapOnA1280By800Screen) {
    constexpr float kFrame = 8;     // borders on both sides together
    constexpr float kTitleBar = 30; // above the inner size
    const WindowGeometries geometry = initial_window_geometries();
    const WindowFlags shown = default_shown_windows();
    // Right edge of the last shown window, frame included. Comparing with the previous window
    // alone is enough because the shown rows must run from left to right.
    float right_of_previous = 0;
    int count = 0;
    for (const auto& row : kWindowRegistry) {
        if (!shown[row.window]) continue;
        ++count;
        SCOPED_TRACE(row.name);
        const WindowGeometry g = geometry[window_index(row.window)];
        const WindowSize size = row.geometry->stored_minimum; // the first start raises the defaults to these
        // With the positions and minimums listed in the sizes test: Vfo ends at 40 + 460 + 8 =
        // 508, before Reception at 520; that ends at 808, before Bands at 820, which ends at 1144.
        // The tallest, Vfo, reaches 100 + 548 + 30 + 8 = 686 of the 800 available.
        EXPECT_GE(g.x, right_of_previous) << "it overlaps the window on its left";
        EXPECT_GE(g.y, 45.0f) << "the main bar covers its top";
        EXPECT_LE(g.x + size.width + kFrame, 1280.0f);
        EXPECT_LE(g.y + size.height + kTitleBar + kFrame, 800.0f);
        right_of_previous = g.x + size.width + kFrame;
    }
    // Without this count the test would also pass if no window were shown and the loop checked
    // nothing.
    EXPECT_EQ(count, 3);
}

} // namespace
} // namespace tavirex
