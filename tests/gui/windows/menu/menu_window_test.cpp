/*
 * Draws the menu headless, clicks its rows and looks at three results: the state, the settings
 * stored in the database and the address given to the browser. Rows are found by identity, not by
 * fixed coordinates: row_id and theme_id compute the Dear ImGui id, and where() looks up the point
 * at which a scan met it. Settings are read back through load_settings, so a change counts as
 * saved only once it is in the store. The browser is a script that leaves its argument in
 * opened.txt, which the guide tests wait for.
 */
#include "database/database.h"
#include "database/settings_store.h"
#include "gui/windows/menu/guide_files.h"
#include "gui/windows/menu/local_page.h"
#include "gui/windows/menu/menu_window.h"
#include "support/drawn_text.h"
#include "support/temp_working_folder.h"
#include "support/ui_fixture.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <thread>

namespace tavirex {
namespace {

namespace fs = std::filesystem;

// The menu drawn headless in a temporary working folder holding a real "memories.db", with xdg-open
// replaced by a script that writes down the address it was given.
class MenuWindowTest : public testing::UiFixture {
  protected:
    // The height also bounds the scan in where(): 900 pixels in steps of 2 make 450 frames.
    MenuWindowTest() { size = ImVec2(300, 900); }

    void SetUp() override {
        UiFixture::SetUp();
        // The base fixture may skip the test; folder_ then stays empty, which is how TearDown
        // knows that PATH was never changed.
        if (IsSkipped()) return;
        temp_.emplace("tavirex-menu ");
        folder_ = temp_->path();
        (void)init_database();
        const char* path = std::getenv("PATH");
        previous_path_ = path ? path : "/usr/bin:/bin";
        fs::create_directory(folder_ / "bin");
        const fs::path script = folder_ / "bin" / "xdg-open";
        // The address goes to opened.tmp and is then renamed, so a test that sees opened.txt
        // appear never reads it half written. printf adds no newline, which lets the tests compare
        // the whole content.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << (folder_ / "opened.tmp").string()
                              << "\" && mv \"" << (folder_ / "opened.tmp").string() << "\" \""
                              << (folder_ / "opened.txt").string() << "\"\n";
        fs::permissions(script, fs::perms::owner_all);
        ::setenv("PATH", ((folder_ / "bin").string() + ":" + previous_path_).c_str(), 1);
    }
    void TearDown() override {
        // PATH must be put back only if SetUp got as far as saving it; otherwise previous_path_ is
        // empty and would wipe it.
        if (!folder_.empty()) {
            ::setenv("PATH", previous_path_.c_str(), 1);
            temp_.reset();
        }
        UiFixture::TearDown();
    }

    std::function<void(shell::ViewportContext&)> body() {
        return [this](shell::ViewportContext& ctx) { show_menu_viewport(state, ctx); };
    }

    // The menu's scroll area, where every row's identity is rooted.
    ImGuiID scroll_id() {
        // Before the first frame no window exists to be looked up, so one is drawn with the
        // pointer outside.
        if (!GImGui->FrameCount) frame(ImVec2(-1, -1), false, body());
        // Dear ImGui appends an id to a child window's name, so only the beginning can be
        // compared.
        for (ImGuiWindow* window : GImGui->Windows)
            if (std::string_view(window->Name).starts_with("host/##menu_scroll")) return window->ID;
        ADD_FAILURE() << "no scroll area";
        return 0;
    }
    // Hashes the label with the scroll area's id as seed, as Dear ImGui does for an item directly
    // in that window. The label must match in full, emoji included.
    ImGuiID row_id(std::string_view label) { return ImHashStr(label.data(), label.size(), scroll_id()); }
    ImGuiID theme_id(std::string_view label, Theme theme) {
        const int index = static_cast<int>(theme);
        // The theme's index is hashed first and the label on top of it, matching a row drawn
        // inside an integer PushID. Swapping the two hashes would give an id that no row has.
        return ImHashStr(label.data(), label.size(), ImHashData(&index, sizeof(index), scroll_id()));
    }

    // Where the row `id` is, scanning down the left side of the window.
    ImVec2 where(ImGuiID id) {
        // The scan runs once per test and its result is reused, so a row that moves later would be
        // clicked at its old place.
        if (rows_.empty())
            for (float y = 0; y < size.y; y += 2) {
                const ImVec2 p(20, y);
                // emplace keeps the first entry for an id, so each row is remembered by the
                // topmost point that hit it.
                rows_.emplace(frame(p, false, body()), p);
            }
        const auto found = rows_.find(id);
        EXPECT_NE(found, rows_.end()) << "row not found";
        // The corner is returned after a failure is recorded, so the test goes on instead of
        // reading past the map's end.
        return found == rows_.end() ? ImVec2(0, 0) : found->second;
    }
    void click_row(std::string_view label) { click(where(row_id(label)), body()); }

    // Loads from the database at each call. An empty result means the key was never saved, which
    // differs from a stored "0".
    std::optional<std::string> stored(const std::string& key) {
        const SettingsMap settings = load_settings();
        const auto it = settings.find(key);
        if (it == settings.end()) return std::nullopt;
        return it->second;
    }

    std::optional<test_support::TempWorkingFolder> temp_;
    fs::path folder_;
    std::string previous_path_;
    std::map<ImGuiID, ImVec2> rows_;
};

TEST_F(MenuWindowTest, HidingAWindowClearsItsFlagAndAliveAndSaves) {
    // Every flag starts set, so the one cleared by the click stands out from Reception's, which
    // must survive.
    state.ui.alive.values.fill(true);
    click_row("🎛 chk_vfo");
    EXPECT_FALSE(state.settings.shown[Window::Vfo]);
    EXPECT_FALSE(state.ui.alive[Window::Vfo]);
    EXPECT_TRUE(state.ui.alive[Window::Reception]);
    EXPECT_EQ(stored("show_vfo_window"), "0");

    click_row("🎛 chk_vfo"); // shown again: saved at the next save only
    EXPECT_TRUE(state.settings.shown[Window::Vfo]);
    EXPECT_EQ(stored("show_vfo_window"), "0");

    click_row("⏰ chk_clock");
    EXPECT_TRUE(state.settings.shown[Window::Clock]);
    // This "0" was written by the hiding of the VFO window above, since a save covers the whole
    // state and not only the switch clicked.
    EXPECT_EQ(stored("show_clock_window"), "0") << "showing a window saved the state";
    click_row("⏰ chk_clock");
    EXPECT_FALSE(state.settings.shown[Window::Clock]);
    EXPECT_EQ(stored("show_vfo_window"), "1") << "the hiding saves everything";
}

TEST_F(MenuWindowTest, GainsSwitchSavesBothWays) {
    click_row("🎚 chk_gains");
    EXPECT_TRUE(state.settings.shown[Window::Gains]);
    EXPECT_EQ(stored("show_gains_window"), "1");
    click_row("🎚 chk_gains");
    EXPECT_FALSE(state.settings.shown[Window::Gains]);
    EXPECT_EQ(stored("show_gains_window"), "0");
}

TEST_F(MenuWindowTest, KeyerSwitchEditsTheKeyerFlagAndItsSavedCopy) {
    state.ui.alive[Window::Keyer] = true;
    click_row("🎙 chk_keyer");
    EXPECT_TRUE(state.keyer.window_shown);
    EXPECT_TRUE(state.settings.shown[Window::Keyer]);
    // No save has happened yet in this test, so the key is absent rather than "0".
    EXPECT_FALSE(stored("show_keyer_window"));
    click_row("🎙 chk_keyer");
    EXPECT_FALSE(state.keyer.window_shown);
    EXPECT_FALSE(state.settings.shown[Window::Keyer]);
    EXPECT_FALSE(state.ui.alive[Window::Keyer]);
    EXPECT_EQ(stored("show_keyer_window"), "0");
}

TEST_F(MenuWindowTest, ThemeChoiceIsKeptUntilSomethingSaves) {
    click(where(theme_id("theme_light", Theme::Light)), body());
    EXPECT_EQ(state.settings.selected_theme, Theme::Light);
    EXPECT_FALSE(stored("selected_theme"));
    click(where(theme_id("theme_medium_dark", Theme::MediumDark)), body());
    EXPECT_EQ(state.settings.selected_theme, Theme::MediumDark);
    // Hiding the reception view is merely a way to cause a save; the theme goes along with it.
    click_row("📊 chk_rx_view");
    EXPECT_EQ(stored("selected_theme"), "MediumDark");
}

TEST_F(MenuWindowTest, GuideButtonOpensTheGuideOfTheWorkingFolder) {
    constexpr std::string_view kGuide = "Tutoriel compilation.html";
    std::ofstream(folder_ / kGuide) << "<html></html>\n";
    click_row("🛠 btn_tuto_compilation");
    const fs::path opened = folder_ / "opened.txt";
    // The address arrives from another process, so the loop gives it up to 300 × 10 ms, three
    // seconds, and leaves as soon as the file is there.
    for (int i = 0; i < 300 && !fs::exists(opened); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(opened);
    const std::string url{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(url, local_page_url(folder_.string(), kGuide));
}

// A fresh working folder gets the guides the program ships, and each of the three buttons opens its own.
TEST_F(MenuWindowTest, TheThreeGuideButtonsOpenTheShippedGuidesInAFreshFolder) {
    ASSERT_TRUE(place_missing_guides(fs::path(TAVIREX_SHIPPED_FOLDER), folder_).empty());
    const struct {
        std::string_view row;
        std::string_view file;
    } buttons[] = {{"📖 btn_tuto_general", "Tutoriel géneral.html"},
                   {"🛠 btn_tuto_compilation", "Tutoriel compilation.html"},
                   {"🔌 btn_tuto_com0com", "Tutoriel virtual com0com.html"}};
    const fs::path opened = folder_ / "opened.txt";
    for (const auto& button : buttons) {
        // Without this the wait below would end at once on the previous button's address.
        fs::remove(opened);
        click_row(button.row);
        EXPECT_FALSE(state.ui.guide_notice) << button.row;
        for (int i = 0; i < 300 && !fs::exists(opened); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(opened);
        const std::string url{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(url, local_page_url(folder_.string(), button.file)) << button.row;
        // The address alone does not show that the page exists, so the guide it points to is read
        // as well.
        std::ifstream guide(folder_ / fs::path(std::string(button.file)));
        const std::string text{std::istreambuf_iterator<char>(guide), std::istreambuf_iterator<char>()};
        EXPECT_NE(text.find("<html lang=\"fr\">"), std::string::npos) << button.file;
    }
}

// A guide that is not in the working folder says so under the button that was clicked (in the menu's own
// width), and the notice goes once the guide is there and opens.
TEST_F(MenuWindowTest, AMissingGuideIsShownUnderItsButton) {
    constexpr std::string_view kGuide = "Tutoriel virtual com0com.html";
    const std::string notice = "⚠ " + (folder_ / kGuide).string() + " introuvable";
    // Found before the notice exists and used again for the second click; that works because the
    // notice is drawn below the button and does not move it.
    const ImVec2 button = where(row_id("🔌 btn_tuto_com0com"));
    click(button, body());
    ASSERT_TRUE(state.ui.guide_notice);
    EXPECT_EQ(state.ui.guide_notice->file_name, kGuide);

    // One more frame with the pointer away, so that the draw list read next holds the menu with
    // its notice.
    frame(ImVec2(-1, -1), false, body());
    const ImGuiWindow* scroll = ImGui::FindWindowByID(scroll_id());
    ASSERT_NE(scroll, nullptr);
    const auto glyphs = test_support::drawn_glyphs(*scroll->DrawList, *ImGui::GetIO().Fonts);
    const std::string drawn = test_support::glyph_text(glyphs);
    // Compared without spaces, because a wrapped text breaks its lines at spaces and the glyphs
    // alone do not tell where they were.
    const std::size_t at = drawn.find(test_support::without_spaces(notice));
    ASSERT_NE(at, std::string::npos) << drawn;
    const std::size_t button_text = drawn.find("btn_tuto_com0com");
    ASSERT_NE(button_text, std::string::npos);
    // Glyphs are read in drawing order, so a larger offset means the text was drawn later.
    EXPECT_GT(at, button_text) << "the notice comes after its button";
    for (const auto& g : glyphs)
        EXPECT_LE(g.max.x, size.x) << "the notice is wrapped in the window";
    // An absence cannot be waited for, so a launch made by mistake gets 200 ms to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(folder_ / "opened.txt")) << "a missing guide went to the browser";

    std::ofstream(folder_ / kGuide) << "<html></html>\n";
    // The same button now finds its file, and the notice must be gone as soon as the click is
    // handled.
    click(button, body());
    EXPECT_FALSE(state.ui.guide_notice);
}

} // namespace
} // namespace tavirex
