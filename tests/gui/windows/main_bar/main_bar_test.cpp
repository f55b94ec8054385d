/*
 * Draws the main bar frame by frame with a placed pointer, clicks items found by their ImGui id,
 * then checks the application state, the commands queued for the radio link and the glyphs in the
 * draw lists. In the click tests a helper scans the bar for an id, the click runs the bar's code
 * at that point, and the commands are drained from the last link started. The text tests read
 * glyphs back from a window's draw list, so they judge what is painted. A temporary working folder
 * is made after the base set-up and dropped before the base tear-down.
 */
#include "gui/theme/text_contrast.h"
#include "gui/theme/theme_style.h"
#include "gui/theme/theme_visuals.h"
#include "gui/windows/main_bar/main_bar.h"
#include "gui/windows/main_bar/main_bar_panel.h"
#include "platform/app_version.h"
#include "support/drawn_text.h"
#include "support/temp_working_folder.h"
#include "support/ui_fixture.h"

#include <algorithm>
#include <cfloat>
#include <filesystem>
#include <fmt/format.h>
#include <optional>
#include <unistd.h>

namespace tavirex {
namespace {

using Commands = std::vector<RadioCommand>;

// The bar in a working folder of its own: hiding the menu and the layout reset save the settings there.
class MainBarTest : public testing::UiFixture {
  protected:
    // The size is assigned before the base set-up runs, so it is already in place for it.
    void SetUp() override {
        size = ImVec2(900, 45);
        UiFixture::SetUp();
        folder_.emplace();
    }
    void TearDown() override {
        folder_.reset();
        UiFixture::TearDown();
    }
    // The closure reads the fixture's state anew in each frame, so a change made between two
    // frames shows in the next. It holds `this` and must not outlive the test.
    std::function<void(shell::ViewportContext&)> body() {
        return [this](shell::ViewportContext&) { main_menu_bar(state, shell); };
    }
    // Scans leftwards from the right edge at half the bar's height: 300 points, 3 apart, run from
    // x = 898 down to x = 1, which covers the 900 width. A missing item is a non-fatal failure,
    // and the caller goes on with the point (0, 0).
    ImVec2 find_left(ImGuiID id) {
        const auto at = find(id, ImVec2(size.x - 2, 22), ImVec2(-3, 0), 300, body());
        EXPECT_TRUE(at) << "item not found";
        return at.value_or(ImVec2(0, 0));
    }
    // The pointer rests on the status text of the bar drawn in the host window: after the hover delay, the
    // tooltip shown (null when there is none).
    const ImGuiWindow* tooltip_over_status(const ImGuiWindow& bar) {
        const ImVec2 on_text(bar.Pos.x + 330, 22);
        // The pointer stays still over these frames, because the tooltip opens only after the
        // hover delay.
        for (int i = 0; i < 40; ++i)
            frame(on_text, false, body());
        // ImGui keeps windows in its list after they stop being drawn, so the tooltip flag alone
        // could match an old one; Active limits the match to the current frame.
        const ImGuiWindow* tooltip = nullptr;
        for (ImGuiWindow* window : GImGui->Windows)
            if ((window->Flags & ImGuiWindowFlags_Tooltip) != 0 && window->Active) tooltip = window;
        return tooltip;
    }
    // Empties the queue of the most recent link, in sending order: a second call returns only what
    // was queued in between. With no link started the list is empty, and a comparison with
    // expected commands fails without touching back().
    Commands link_commands() {
        Commands out;
        if (started_links.empty()) return out;
        while (auto got = started_links.back().command_rx.try_recv())
            out.push_back(*got.value);
        return out;
    }

    std::optional<test_support::TempWorkingFolder> folder_;
};

// The button's id comes from its label, spaces included, so the same control is looked up under
// another id once connected. Stop being the sole command also shows that connecting queued nothing
// by itself.
TEST_F(MainBarTest, ConnectThenDisconnect) {
    click(find_left(item_id(" btn_connect ")), body());
    EXPECT_TRUE(state.link.connected);
    ASSERT_EQ(started_links.size(), 1u);
    click(find_left(item_id(" btn_disconnect ")), body());
    EXPECT_FALSE(state.link.connected);
    EXPECT_EQ(link_commands(), (Commands{make_command(RadioCommandKind::Stop)}));
}

// The greyed button must still be found by its id, so the first click does land on it and what is
// tested is that it has no effect.
TEST_F(MainBarTest, PowerOnIsGreyedForADisconnectedClient) {
    state.settings.connection_mode = ConnectionMode::Client;
    click(find_left(hardware_button_id("lbl_power_on")), body());
    EXPECT_FALSE(state.link.connected);
    EXPECT_EQ(state.link.reconnect_attempts, 0u);

    click(find_left(item_id(" btn_connect ")), body());
    ASSERT_TRUE(state.link.connected); // waiting for the server: now the power-on works
    click(find_left(hardware_button_id("lbl_power_on")), body());
    EXPECT_EQ(state.link.reconnect_attempts, 2u);
    EXPECT_EQ(link_commands(), (Commands{make_flag_command(RadioCommandKind::SetPower, true)}));
}

// With the fixture's own connection mode a single click both opens the link and queues the
// power-on, where client mode demands a connection first.
TEST_F(MainBarTest, PowerOnWhileDisconnectedConnectsFirst) {
    click(find_left(hardware_button_id("lbl_power_on")), body());
    EXPECT_TRUE(state.link.connected);
    EXPECT_EQ(state.link.reconnect_attempts, 2u);
    EXPECT_EQ(link_commands(), (Commands{make_flag_command(RadioCommandKind::SetPower, true)}));
}

TEST_F(MainBarTest, PowerOffInLocalModeWaitsThenCloses) {
    click(find_left(item_id(" btn_connect ")), body());
    // Set by hand, as no radio answers in this test.
    state.link.synced = true;
    // Drops the waits recorded while connecting, so that front() below is the first wait of the
    // power-off itself.
    sleeps.clear();
    click(find_left(hardware_button_id("lbl_power_off")), body());
    EXPECT_FALSE(state.link.connected);
    ASSERT_FALSE(sleeps.empty());
    EXPECT_EQ(sleeps.front(), std::chrono::milliseconds(300));
    // The order matters: the power-off command has to be queued ahead of Stop, with the 300 ms
    // wait giving it time to go out.
    EXPECT_EQ(link_commands(), (Commands{make_flag_command(RadioCommandKind::SetPower, false),
                                         make_command(RadioCommandKind::Stop)}));
}

// Same steps as in local mode, but no Stop may follow the power-off, since the link has to stay
// up.
TEST_F(MainBarTest, PowerOffInServerModeKeepsTheLink) {
    state.settings.connection_mode = ConnectionMode::Server;
    click(find_left(item_id(" btn_connect ")), body());
    state.link.synced = true;
    click(find_left(hardware_button_id("lbl_power_off")), body());
    EXPECT_TRUE(state.link.connected);
    EXPECT_EQ(link_commands(), (Commands{make_flag_command(RadioCommandKind::SetPower, false)}));
}

TEST_F(MainBarTest, HidingTheMenuSavesAndShowingDoesNot) {
    const ImGuiID menu = hardware_button_id("menu_file");
    // Scans rightwards from the left edge, x = 2 to x = 299. The point found serves both clicks.
    const auto at = find(menu, ImVec2(2, 22), ImVec2(3, 0), 100, body());
    ASSERT_TRUE(at);
    click(*at, body());
    EXPECT_TRUE(state.settings.shown[Window::Menu]);
    EXPECT_FALSE(std::filesystem::exists("memories.db"));
    // Only the bar is drawn here, so the flag is raised by hand to prove that hiding the menu
    // lowers it.
    state.ui.alive[Window::Menu] = true;
    click(*at, body());
    EXPECT_FALSE(state.settings.shown[Window::Menu]);
    EXPECT_FALSE(state.ui.alive[Window::Menu]);
    EXPECT_TRUE(std::filesystem::exists("memories.db"));
}

TEST_F(MainBarTest, LayoutResetMovesTheOpenWindows) {
    click(find_left(item_id("##layout_reset")), body());
    EXPECT_TRUE(state.settings.shown[Window::Menu]);
    EXPECT_TRUE(state.settings.shown[Window::Config]);
    EXPECT_FALSE(state.settings.shown[Window::Vfo]);
    // The log is searched, not compared whole: other commands may stand around these, and their
    // order is left open.
    EXPECT_NE(std::find(command_log.begin(), command_log.end(), "vfo_window position 45 0"),
              command_log.end());
    EXPECT_NE(std::find(command_log.begin(), command_log.end(), "menu_window size 240 554"),
              command_log.end());
}

// The shifts are ImGui's own macros, so the unpacking follows whichever channel order ImGui is
// built with. Alpha is replaced by 255: the contrast is worked out between two opaque colours.
Rgba8 rgba_of(ImU32 c) {
    return Rgba8{static_cast<std::uint8_t>((c >> IM_COL32_R_SHIFT) & 0xFF),
                 static_cast<std::uint8_t>((c >> IM_COL32_G_SHIFT) & 0xFF),
                 static_cast<std::uint8_t>((c >> IM_COL32_B_SHIFT) & 0xFF), 255};
}

// What a window of the frame shows, its spaces left out (none are drawn).
std::string shown_text(const ImGuiWindow& window) {
    // A draw list holds textured quads, not characters, so the font atlas is needed to turn them
    // back into text.
    return test_support::glyph_text(
        test_support::drawn_glyphs(*window.DrawList, testing::SharedFonts::get().atlas));
}

// A real by-id name (80 characters) beside the wrong-address notice: the bar keeps the notice whole and
// shortens the name, and the whole line shows in a tooltip that stays inside the bar's 900 x 45 window.
TEST_F(MainBarTest, ALongPortNameGivesWayToTheNoticeAndTheWholeLineShowsOnHover) {
    const std::string port =
        "/dev/serial/by-id/usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_0001-if00-port0";
    const std::string notice = "la radio répond à l'adresse 98h, réglée : 94h";
    state.settings.port_name = port;
    link_up(false);
    state.link.port_state = SerialPortState::Open;
    state.link.other_address_notice = notice;
    const std::string whole = "ONLINE (" + notice + " - " + port + " status_connected)";

    // The pointer is parked in the bottom right corner, away from the status text, so this frame
    // shows the bar without a hover.
    frame(ImVec2(890, 44), false, body());
    ImGuiWindow* bar = ImGui::FindWindowByName("host");
    ASSERT_NE(bar, nullptr);
    const std::string drawn = shown_text(*bar);
    // The expected text loses its spaces too, to match the drawn glyphs. The name must keep at
    // least its start, "/dev/serial/".
    EXPECT_NE(drawn.find(test_support::without_spaces("ONLINE (" + notice + " - /dev/serial/")),
              std::string::npos)
        << drawn;
    EXPECT_EQ(drawn.find(test_support::without_spaces(port)), std::string::npos) << "the name is shortened";
    EXPECT_NE(drawn.find("…"), std::string::npos);

    const ImGuiWindow* tooltip = tooltip_over_status(*bar);
    ASSERT_NE(tooltip, nullptr) << "no tooltip over the status text";
    EXPECT_EQ(shown_text(*tooltip), test_support::without_spaces(whole));
    EXPECT_GE(tooltip->Pos.x, 0);
    EXPECT_GE(tooltip->Pos.y, 0);
    EXPECT_LE(tooltip->Pos.x + tooltip->Size.x, size.x);
    EXPECT_LE(tooltip->Pos.y + tooltip->Size.y, size.y);
}

// The version label on the bar's own strip reads at 4.5:1 at least in each of the four themes, as drawn.
TEST_F(MainBarTest, TheVersionLabelReadsInEveryTheme) {
    const std::string version = fmt::format("v{}", version_text());
    for (std::size_t theme = 0; theme < kThemeCount; ++theme) {
        // The theme goes in before the frame, as the colours are read from what that frame draws.
        apply_theme(ImGui::GetStyle(), theme);
        frame(ImVec2(890, 44), false, [this](shell::ViewportContext&) { draw_main_bar_panel(state, shell); });
        ImGuiWindow* bar = ImGui::FindWindowByName("##root_panels");
        ASSERT_NE(bar, nullptr);
        const auto glyphs = test_support::drawn_glyphs(*bar->DrawList, testing::SharedFonts::get().atlas);
        // The label is taken to begin at the first 'v' drawn in the window; the text comparison
        // below fails if an earlier word holds one.
        const auto first =
            std::find_if(glyphs.begin(), glyphs.end(), [](const auto& g) { return g.code == U'v'; });
        ASSERT_NE(first, glyphs.end()) << "theme " << theme;
        // Keeps `first + version.size()` within the glyphs, for the slice and the loop that
        // follow.
        ASSERT_GE(static_cast<std::size_t>(glyphs.end() - first), version.size());
        EXPECT_EQ(test_support::glyph_text({first, first + static_cast<std::ptrdiff_t>(version.size())}),
                  version);
        for (auto g = first; g != first + static_cast<std::ptrdiff_t>(version.size()); ++g) {
            // Unpacked, a zero backdrop would pass for opaque black and give a contrast figure of
            // no meaning, so it stops the test first.
            ASSERT_NE(g->backdrop, 0u) << "theme " << theme;
            EXPECT_GE(contrast_ratio(rgba_of(g->colour), rgba_of(g->backdrop)), kMinimumTextContrast)
                << "theme " << theme;
        }
    }
    EXPECT_GE(contrast_ratio(kVersionLabelColour, kMainBarFill), kMinimumTextContrast);
}

// The 80-character name alone, the link down: the whole line fits the tooltip's one line, and every glyph
// of it (the underscores and descenders below the baseline too) lies inside what the tooltip shows.
TEST_F(MainBarTest, TheOneLineTooltipKeepsUnderscoresAndDescenders) {
    state.settings.port_name =
        "/dev/serial/by-id/usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_0001-if00-port0";
    // The fixture's texts are their keys: "OFFLINE (status_disconnected /dev/serial/...)".
    const auto expected_underscores =
        std::count(state.settings.port_name.begin(), state.settings.port_name.end(), '_') + 1;
    frame(ImVec2(890, 44), false, body());
    ImGuiWindow* bar = ImGui::FindWindowByName("host");
    ASSERT_NE(bar, nullptr);
    const ImGuiWindow* tooltip = tooltip_over_status(*bar);
    ASSERT_NE(tooltip, nullptr) << "no tooltip over the status text";
    const auto glyphs = test_support::drawn_glyphs(*tooltip->DrawList, testing::SharedFonts::get().atlas);
    std::ptrdiff_t underscores = 0;
    // Screen y grows downwards: top starts at the largest float and bottom at 0, so the first
    // glyph replaces both.
    float top = FLT_MAX;
    float bottom = 0;
    for (const auto& glyph : glyphs) {
        top = std::min(top, glyph.min.y);
        bottom = std::max(bottom, glyph.max.y);
        if (glyph.code == U'_') ++underscores;
        // In the clip rectangle y is the upper edge and w the lower one; a glyph reaching past
        // either would be drawn cut.
        EXPECT_GE(glyph.min.y, glyph.clip.y) << "glyph " << static_cast<std::uint32_t>(glyph.code);
        EXPECT_LE(glyph.max.y, glyph.clip.w) << "glyph " << static_cast<std::uint32_t>(glyph.code);
    }
    // Nine in all: eight in the port name and one in "status_disconnected". This also catches an
    // empty tooltip, which the loop's checks would let through.
    EXPECT_EQ(underscores, expected_underscores);
    EXPECT_LT(bottom - top, 20) << "one line";
    EXPECT_LE(tooltip->Pos.y + tooltip->Size.y, size.y);
}

} // namespace
} // namespace tavirex
