/*
 * Pins down the table that describes the program's windows: order, names, titles, sizes, show
 * flags and roles. Entries are reached by position, by FrameWindow or by name, and the first test
 * ties these three ways together. Titles and sizes are derived from an entry by helper functions,
 * which are compared with fixed cases. Names must also agree with the floating-window data
 * wherever an entry has a geometry.
 */
#include "gui/app/floating_windows.h"
#include "gui/view_layout/window_table.h"

#include <gtest/gtest.h>
#include <set>

namespace tavirex {
namespace {

// Marks text that went through translation, so an expected title shows which part was looked up
// and which is literal.
std::string bracketed(std::string_view key) {
    return "[" + std::string(key) + "]";
}

TEST(WindowTable, ListsTheTwelveWindowsInShowOrderWithDistinctNames) {
    const std::vector<std::string_view> order{
        "wiki_window", "config_window", "mem_manager_window", "csv_window",   "gains_window", "keyer_window",
        "menu_window", "vfo_window",    "mid_window",         "right_window", "scope_window", "clock_window"};
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < kWindowTable.size(); ++i) {
        EXPECT_EQ(kWindowTable[i].name, order[i]);
        // The enumerator's value has to equal the position, so moving an entry without its
        // enumerator fails here.
        EXPECT_EQ(static_cast<std::size_t>(kWindowTable[i].window), i);
        names.insert(kWindowTable[i].name);
    }
    // A repeated name would leave the set smaller than the table and make a lookup by name
    // ambiguous.
    EXPECT_EQ(names.size(), kFrameWindowCount);
    for (const auto& w : kWindowTable) {
        // An entry without a geometry has no floating-window counterpart to compare with.
        if (w.geometry) {
            EXPECT_EQ(floating_window_info(*w.geometry).name, w.name) << "one name, one window id";
        }
    }
    EXPECT_EQ(find_window_description("scope_window")->window, FrameWindow::Scope);
    EXPECT_EQ(find_window_description("root"), nullptr);
}

TEST(WindowTable, BuildsEveryWindowsTitle) {
    const auto translate = [](std::string_view key) { return bracketed(key); };
    struct Case {
        FrameWindow window;
        std::string title;
    };
    // The last five titles are literal and must come out the same whatever the translation does.
    // Wiki adds the version after its translated text, and Menu puts an icon before it.
    const Case cases[] = {
        {FrameWindow::Wiki, "[window_title] v18.1.2"},
        {FrameWindow::Config, "[title_communication_settings]"},
        {FrameWindow::MemManager, "[title_sql_memories_manager]"},
        {FrameWindow::Csv, "[title_csv_importer_exporter]"},
        {FrameWindow::Gains, "[title_gains_levels]"},
        {FrameWindow::Keyer, "[title_keyer_beacon]"},
        {FrameWindow::Menu, "📂 [menu_settings]"},
        {FrameWindow::Vfo, "🎛 Double VFO & Modes"},
        {FrameWindow::Mid, "📊 Réception & Métrologie"},
        {FrameWindow::Right, "📋 Bandes, Mémoires & Base EiBi"},
        {FrameWindow::Scope, "📈 Analyseur de Spectre & Waterfall"},
        {FrameWindow::Clock, "⏰ Horloge Station"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(window_title(window_description(c.window), translate, "18.1.2"), c.title);
}

// Translated text has to pass through as plain characters. Were it used as a format pattern, its
// braces would be taken for placeholders and be replaced or rejected.
TEST(WindowTable, TranslationWithBracesIsNeverReadAsAPattern) {
    const auto translate = [](std::string_view) { return std::string("{} {0} {:x}"); };
    EXPECT_EQ(window_title(window_description(FrameWindow::Wiki), translate, "1.2.3"), "{} {0} {:x} v1.2.3");
}

TEST(WindowTable, SizesOfEachWindow) {
    struct Case {
        FrameWindow window;
        shell::Vec2 builder_minimum;
        shell::Vec2 stored_minimum;
        WindowGeometry defaults;
        shell::Vec2 reset;
    };
    // The defaults are x, y, width and height. The reset size equals the stored minimum in each
    // row except Config, which resets to its builder minimum, 533 by 742 instead of 380 by 480. A
    // default may be smaller than the minimum: Keyer has a default width of 550 and a minimum of
    // 717.
    const Case cases[] = {
        {FrameWindow::Wiki, {400, 300}, {540, 420}, {300, 200, 540, 420}, {540, 420}},
        {FrameWindow::Config, {533, 742}, {380, 480}, {300, 200, 380, 480}, {533, 742}},
        {FrameWindow::MemManager, {749, 486}, {650, 500}, {300, 200, 650, 500}, {650, 500}},
        {FrameWindow::Csv, {380, 320}, {420, 360}, {300, 200, 420, 360}, {420, 360}},
        {FrameWindow::Keyer, {717, 412}, {717, 412}, {300, 300, 550, 420}, {717, 412}},
        {FrameWindow::Menu, {240, 554}, {240, 554}, {200, 200, 260, 450}, {240, 554}},
        {FrameWindow::Vfo, {460, 548}, {460, 548}, {100, 100, 280, 420}, {460, 548}},
        {FrameWindow::Mid, {280, 545}, {280, 545}, {400, 100, 280, 420}, {280, 545}},
        {FrameWindow::Right, {316, 488}, {316, 488}, {700, 100, 280, 420}, {316, 488}},
        {FrameWindow::Scope, {604, 390}, {604, 390}, {200, 550, 600, 360}, {604, 390}},
        {FrameWindow::Clock, {267, 140}, {267, 140}, {500, 300, 220, 120}, {267, 140}},
    };
    for (const auto& c : cases) {
        const auto& w = window_description(c.window);
        SCOPED_TRACE(w.name);
        EXPECT_EQ(w.builder_minimum, c.builder_minimum);
        EXPECT_EQ(stored_minimum(w), c.stored_minimum);
        EXPECT_EQ(default_geometry(w), c.defaults);
        EXPECT_EQ(reset_size(w), c.reset);
        EXPECT_FALSE(w.fixed_inner_size);
    }
    // Gains is tested apart from the cases above because its fixed inner size takes the place of
    // both the builder minimum and the default geometry.
    const auto& gains = window_description(FrameWindow::Gains);
    EXPECT_EQ(gains.fixed_inner_size, (shell::Vec2{320, 540}));
    EXPECT_FALSE(gains.builder_minimum);
    EXPECT_FALSE(default_geometry(gains));
}

TEST(WindowTable, ShowFlagsAndTheirDefaults) {
    std::set<std::string_view> shown_at_first;
    std::set<std::string_view> keys;
    for (const auto& w : kWindowTable) {
        // Two windows sharing a key would share one show flag; the set would then hold fewer keys
        // than there are windows.
        keys.insert(w.show_flag_key);
        if (w.shown_by_default) shown_at_first.insert(w.name);
    }
    EXPECT_EQ(keys.size(), kFrameWindowCount);
    // The whole set is compared, so an additional window shown by default fails just as a missing
    // one does.
    EXPECT_EQ(shown_at_first, (std::set<std::string_view>{"vfo_window", "mid_window", "right_window"}));
    // The key need not follow the window's name: the entry for Wiki uses show_info_window.
    EXPECT_EQ(window_description(FrameWindow::Scope).show_flag_key, "scope_show_window");
    EXPECT_EQ(window_description(FrameWindow::Wiki).show_flag_key, "show_info_window");
}

TEST(WindowTable, DialogWindowsGetTheRootCloseAndOthersReportFocus) {
    for (const auto& w : kWindowTable) {
        SCOPED_TRACE(w.name);
        // Keyer belongs to both groups: it gets the root close like a dialog and reports focus
        // like an operating window. Menu gets the close but does not report focus.
        const bool dialog = w.variant == FrameVariant::Dialog || w.variant == FrameVariant::Menu ||
                            w.variant == FrameVariant::Keyer;
        EXPECT_EQ(w.gets_root_close, dialog);
        EXPECT_EQ(w.reports_focus, w.variant == FrameVariant::Operating || w.variant == FrameVariant::Keyer);
    }
}

} // namespace
} // namespace tavirex
