/*
 * Draws the help viewport frame by frame in a temporary working folder and checks the text area
 * and the reload button. body() wraps the viewport for the fixture's frame() and click(),
 * locate_button() finds where to click, and text_area() and painted() read the result out of
 * ImGui's own windows and vertices. What links them is state.ui.info_text: the tests set it
 * directly or have the button load it from the file, and the next frame draws it. A frame must
 * therefore be drawn before anything is measured.
 */
#include "gui/app/info_text.h"
#include "gui/windows/help/help_window.h"
#include "support/temp_working_folder.h"
#include "support/ui_fixture.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace tavirex {
namespace {

// The help window's content in a working folder of its own, where its button reads "info.txt".
class InfoPanelTest : public testing::UiFixture {
  protected:
    void SetUp() override {
        size = ImVec2(500, 600);
        UiFixture::SetUp();
        folder_.emplace();
        // A copy of the built-in text is the known starting point, so a test can tell an untouched
        // text from a reloaded one.
        state.ui.info_text = std::string(built_in_info_text());
    }
    // Undoes SetUp in reverse: the folder goes first, then the fixture beneath it.
    void TearDown() override {
        folder_.reset();
        UiFixture::TearDown();
    }
    // The lambda captures this and reads state at each frame, so a test may change the text
    // between frames and keep using the same body.
    std::function<void(shell::ViewportContext&)> body() {
        return [this](shell::ViewportContext& ctx) { show_help_viewport(state, ctx); };
    }
    // A point 2 in from the bottom right corner, (498, 598) here, used to draw a frame with the
    // pointer away from the button.
    ImVec2 idle() { return ImVec2(size.x - 2, size.y - 2); }
    static void write(const std::string& bytes) {
        // Binary mode keeps the bytes exactly as given, and the stream closes on return, so the
        // content is on disk before the next click reads it.
        std::ofstream out(kInfoTextFile, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // The scroll area holding the text, as drawn in the last frame.
    static ImGuiWindow* text_area() {
        // ImGui builds a child window's name from its parent's name, its label and its id, hence
        // the search for a part of the name. The result is null until the area has been drawn
        // once.
        for (ImGuiWindow* w : GImGui->Windows)
            if (w->ParentWindow &&
                std::string_view(w->Name).find("info_text_scroll") != std::string_view::npos)
                return w;
        return nullptr;
    }
    // ImGui hashes the whole label, the part after "##" included, so this string must match the
    // window's own exactly.
    ImGuiID button_id() { return item_id("btn_reload_info##reload_info"); }
    std::optional<ImVec2> locate_button() {
        frame(idle(), false, body());
        // Steps down the column x = 40 and stops at the first hit, so the y returned is less than
        // 4 below the button's top: a top at 61 gives 64.
        for (float y = 4; y < size.y; y += 4)
            if (frame(ImVec2(40, y), false, body()) == button_id()) return ImVec2(40, y);
        return std::nullopt;
    }
    bool painted(Rgba8 c) {
        // Vertices hold packed colours, so the match is exact and with full alpha; c.a is not
        // used. Only the host window's list is searched, as a child window draws into its own.
        const ImU32 colour = IM_COL32(c.r, c.g, c.b, 255);
        for (const ImDrawVert& v : ImGui::FindWindowByName("host")->DrawList->VtxBuffer)
            if (v.col == colour) return true;
        return false;
    }

    std::optional<test_support::TempWorkingFolder> folder_;
};

TEST_F(InfoPanelTest, TheButtonReadsTheEditedFileAndNothingElseDoes) {
    const auto button = locate_button();
    ASSERT_TRUE(button);
    write("Mon aide\nà moi\n");
    frame(idle(), false, body());
    EXPECT_EQ(state.ui.info_text, built_in_info_text()); // an edit shows only after the reload
    click(*button, body());
    EXPECT_EQ(state.ui.info_text, "Mon aide\nà moi\n");

    std::filesystem::remove(kInfoTextFile);
    click(*button, body());
    EXPECT_EQ(state.ui.info_text, "Mon aide\nà moi\n");
    EXPECT_FALSE(std::filesystem::exists(kInfoTextFile)); // the window never writes the file

    // In UTF-8 the byte E9 opens a three-byte sequence, and a newline cannot continue it, so the
    // reload refuses the file and keeps the earlier text.
    write("caf\xE9\n");
    click(*button, body());
    EXPECT_EQ(state.ui.info_text, "Mon aide\nà moi\n");
}

TEST_F(InfoPanelTest, AShortTextLeavesNoSpaceBelowIt) {
    state.ui.info_text = "Une ligne";
    // ImGui derives a window's scroll range from the content of the frame before, so the second
    // frame is the first whose ScrollMax belongs to this text.
    frame(idle(), false, body());
    frame(idle(), false, body());
    const ImGuiWindow* area = text_area();
    ASSERT_NE(area, nullptr);
    const float line = testing::SharedFonts::get().registry->get(shell::FontRole::Monospace, 13)->FontSize;
    EXPECT_NEAR(area->Size.y, line, 1.0f);
    EXPECT_EQ(area->ScrollMax.y, 0.0f);
    // The row sits 10 below the area (the scan finds the button's top within its 4-point step).
    const auto button = locate_button();
    ASSERT_TRUE(button);
    const float bottom = area->Pos.y + area->Size.y;
    // A top 10 below the area is found at 10 to 14 below because of the scan's step; the two
    // bounds leave one point more on either side.
    EXPECT_GE(button->y, bottom + 9);
    EXPECT_LE(button->y, bottom + 15);

    state.ui.info_text.clear(); // an empty text: an empty area, one line tall
    frame(idle(), false, body());
    EXPECT_NEAR(text_area()->Size.y, line, 1.0f);
}

TEST_F(InfoPanelTest, ALongTextScrollsInAreaOfAtMost350) {
    std::string text;
    // Sixty lines at 13 points come to about 780, more than twice the area's limit, so the height
    // must be capped and the rest scrolled.
    for (int i = 0; i < 60; ++i)
        text += fmt::format("Ligne {} du texte d'aide\n", i);
    state.ui.info_text = text;
    frame(idle(), false, body());
    frame(idle(), false, body());
    const ImGuiWindow* area = text_area();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->Size.y, kInfoTextMaxHeight);
    EXPECT_GT(area->ScrollMax.y, 0.0f);
}

TEST_F(InfoPanelTest, ALongLineWrapsAtTheAreaWidth) {
    // Two words of 200 letters, each wider than the window. Wrapping at the space alone would give
    // two lines, and the height check asks for more, so a word has to be broken too.
    state.ui.info_text = std::string(400, 'w');
    state.ui.info_text.insert(200, " ");
    frame(idle(), false, body());
    frame(idle(), false, body());
    const ImGuiWindow* area = text_area();
    ASSERT_NE(area, nullptr);
    const float line = testing::SharedFonts::get().registry->get(shell::FontRole::Monospace, 13)->FontSize;
    EXPECT_GT(area->Size.y, 2 * line); // wrapped onto several lines rather than scrolled sideways
    EXPECT_LE(area->Size.x, size.x);
    float rightmost = 0;
    float lowest = 0;
    // The area's size alone would not prove the wrapping, so the drawn vertices are checked as
    // well: none past the right edge, some below the second line.
    for (const ImDrawVert& v : area->DrawList->VtxBuffer) {
        rightmost = std::max(rightmost, v.pos.x);
        lowest = std::max(lowest, v.pos.y);
    }
    EXPECT_LE(rightmost, area->Pos.x + area->Size.x + 1);
    EXPECT_GT(lowest, area->Pos.y + 2 * line); // the glyphs themselves run onto the following lines
}

TEST_F(InfoPanelTest, TheLargestTextDrawsOnlyItsVisibleLines) {
    std::string text;
    // The text ends within 64 bytes of the limit. It goes straight into the state, so the reload's
    // own size check plays no part.
    while (text.size() + 64 < kMaxInfoTextBytes)
        text += "Une ligne d'aide parmi beaucoup d'autres, assez longue pour le test.\n";
    state.ui.info_text = text;
    frame(idle(), false, body());
    frame(idle(), false, body());
    const ImGuiWindow* area = text_area();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->Size.y, kInfoTextMaxHeight);
    // The painter's 16-bit indices hold only what is on screen.
    EXPECT_LT(area->DrawList->VtxBuffer.Size, 65536);
}

TEST_F(InfoPanelTest, TheNoteIsGrey) {
    frame(idle(), false, body());
    frame(idle(), false, body());
    EXPECT_TRUE(painted(Rgba8{160, 160, 160, 255}));
}

} // namespace
} // namespace tavirex
