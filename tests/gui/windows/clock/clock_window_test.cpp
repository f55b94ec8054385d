/*
 * Draws the clock window at given Unix seconds and checks the colours that reach the draw list and
 * the repaint it asks for. The second is passed in, so the frames do not depend on the time of the
 * run.
 */
#include "gui/windows/clock/clock_window.h"
#include "support/ui_fixture.h"

namespace tavirex {
namespace {

class ClockWindowTest : public testing::UiFixture {
  protected:
    void SetUp() override {
        size = ImVec2(300, 160);
        UiFixture::SetUp();
    }
    std::function<void(shell::ViewportContext&)> at_second(std::uint64_t second) {
        return [this, second](shell::ViewportContext& ctx) { clock_window_frame(state, ctx, second); };
    }
    // Looks for a vertex with exactly this colour at full opacity, so a blended or faded shade
    // does not count.
    bool painted(Rgba8 colour) {
        const ImU32 packed = IM_COL32(colour.r, colour.g, colour.b, 255);
        for (const ImDrawVert& v : ImGui::FindWindowByName("host")->DrawList->VtxBuffer)
            if (v.col == packed) return true;
        return false;
    }
};

TEST_F(ClockWindowTest, DrawsTheTimesInTheThemesColoursAndRepaintsEveryQuarterSecond) {
    frame(ImVec2(3, 3), false, at_second(1711846800));
    EXPECT_TRUE(painted({100, 200, 255, 255}));
    EXPECT_TRUE(painted({0, 230, 118, 255}));
    EXPECT_FALSE(painted({13, 71, 161, 255}));
    ASSERT_EQ(window_repaint.delays.size(), 1u);
    EXPECT_EQ(window_repaint.delays[0], std::chrono::milliseconds(250));

    state.settings.selected_theme = Theme::Light;
    apply_theme(ImGui::GetStyle(), kThemeLight); // as every frame applies the chosen theme
    frame(ImVec2(3, 3), false, at_second(1711846801));
    EXPECT_TRUE(painted({13, 71, 161, 255}));
    EXPECT_TRUE(painted({46, 125, 50, 255}));
    EXPECT_TRUE(painted({80, 80, 85, 255}));
    EXPECT_FALSE(painted({100, 200, 255, 255}));
    // The list of delays grows by one with each frame: two frames, two requests. Without a new
    // request each time, the clock would stop repainting until other input came.
    EXPECT_EQ(window_repaint.delays.size(), 2u);
}

} // namespace
} // namespace tavirex
