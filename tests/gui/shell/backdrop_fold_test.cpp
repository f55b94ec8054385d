/*
 * Checks an optimisation of drawing: an opaque background covering the whole window is taken out
 * of the draw data and its colour used to clear the window instead. Each test renders one headless
 * ImGui frame, builds a BackdropFold over it and looks at the clear colour and at the first
 * command's index count. The fold edits the draw data only while it lives, so the count is read
 * before it, during it and after it.
 */
#include "gui/shell/backdrop_fold.h"
#include "headless_imgui.h"

#include <gtest/gtest.h>

namespace tavirex::shell {
namespace {

// Differs from the panel colour in every channel, so a folded result cannot be mistaken for the
// untouched one.
constexpr float kClear[4] = {0.1f, 0.2f, 0.3f, 0.4f};

struct BackdropFoldTest : ::testing::Test {
    testing::HeadlessImGui imgui;
    ImFontAtlas& atlas() { return *ImGui::GetIO().Fonts; }

    // One frame of the test window with this background colour and rounding.
    ImDrawData& frame(ImU32 background, float rounding = 0.0f) {
        // The style outlives the frame, so both values are set every time and no case inherits the
        // previous one's.
        ImGui::GetStyle().WindowRounding = rounding;
        ImGui::GetStyle().Colors[ImGuiCol_WindowBg] = ImGui::ColorConvertU32ToFloat4(background);
        return imgui.frame([] { ImGui::TextUnformatted("73"); });
    }
    static unsigned first_count(const ImDrawData& data) { return data.CmdLists[0]->CmdBuffer[0].ElemCount; }
};

TEST_F(BackdropFoldTest, AnOpaquePanelOverTheWholeWindowBecomesTheClearColour) {
    ImDrawData& data = frame(IM_COL32(18, 52, 86, 255));
    const unsigned before = first_count(data);
    {
        // The inner scope ends the fold's life, and its destructor puts the removed indices back
        // before the last check.
        const BackdropFold fold(data, kClear, atlas().TexUvWhitePixel, atlas().TexID);
        ASSERT_TRUE(fold.folded());
        EXPECT_FLOAT_EQ(fold.clear_rgba()[0], 18 / 255.0f);
        EXPECT_FLOAT_EQ(fold.clear_rgba()[1], 52 / 255.0f);
        EXPECT_FLOAT_EQ(fold.clear_rgba()[2], 86 / 255.0f);
        EXPECT_FLOAT_EQ(fold.clear_rgba()[3], 1.0f);
        EXPECT_EQ(first_count(data), before - 6); // the two triangles are not drawn
    }
    EXPECT_EQ(first_count(data), before) << "the draw data is whole again for the next picture";
}

TEST_F(BackdropFoldTest, WhatCouldShowThroughOrLeaveAGapIsDrawnAsItIs) {
    // Each case changes one condition of the foldable setup above.
    struct Case {
        const char* name;
        ImU32 background;
        float rounding;
        ImVec2 display;
        bool other_texture;
    } const cases[] = {
        {"translucent panel", IM_COL32(18, 52, 86, 240), 0, {400, 300}, false},
        {"rounded corners", IM_COL32(18, 52, 86, 255), 8, {400, 300}, false},
        {"panel smaller than the window", IM_COL32(18, 52, 86, 255), 0, {500, 300}, false},
        {"drawn from another texture", IM_COL32(18, 52, 86, 255), 0, {400, 300}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImGui::GetIO().DisplaySize = c.display;
        ImDrawData& data = frame(c.background, c.rounding);
        const unsigned before = first_count(data);
        // Only the id given to the fold differs; the frame itself was drawn with the real atlas.
        ImTextureID atlas_id = c.other_texture ? reinterpret_cast<ImTextureID>(0x5150) : atlas().TexID;
        const BackdropFold fold(data, kClear, atlas().TexUvWhitePixel, atlas_id);
        EXPECT_FALSE(fold.folded());
        EXPECT_EQ(first_count(data), before);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(fold.clear_rgba()[i], kClear[i]);
    }
}

} // namespace
} // namespace tavirex::shell
