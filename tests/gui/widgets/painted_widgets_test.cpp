/*
 * Runs the painted button and lamps through real ImGui frames and checks the space they take and
 * the clicks they report. A test passes frame() a pointer position, a button state and a body that
 * submits one widget. The ImGui context lasts for the whole test, so a press in one call and a
 * release in the next add up to a click.
 */
#include "gui/theme/theme_style.h"
#include "gui/theme/theme_visuals.h"
#include "gui/widgets/hardware_button.h"
#include "gui/widgets/lamps.h"

#include <functional>
#include <gtest/gtest.h>
#include <imgui.h>

namespace tavirex {
namespace {

// A toolkit context without a display: frames are built and ended, nothing is rendered.
class HeadlessUi : public ::testing::Test {
  protected:
    void SetUp() override {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(400, 300);
        io.DeltaTime = 1.0f / 60.0f;
        // Without a file name ImGui neither loads nor saves window settings, so runs do not affect
        // each other.
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int w = 0;
        int h = 0;
        // Asking for the pixels builds the font atlas, which has to exist before NewFrame when no
        // renderer takes care of it. The pixels themselves are not used.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        apply_theme(ImGui::GetStyle(), kThemeDark);
    }
    void TearDown() override { ImGui::DestroyContext(context_); }

    // One frame with the pointer at `pointer`, the primary button down or not; returns what `body` returned.
    bool frame(ImVec2 pointer, bool down, const std::function<bool()>& body) {
        ImGuiIO& io = ImGui::GetIO();
        // Input is queued before NewFrame, which takes it in; queued later, it would count only
        // for the next frame.
        io.AddMousePosEvent(pointer.x, pointer.y);
        io.AddMouseButtonEvent(0, down);
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 300));
        ImGui::Begin("body", nullptr, ImGuiWindowFlags_NoDecoration);
        // Puts the widget at a known place: a button of 85 by 22 covers 20, 20 to 105, 42, so a
        // pointer at 40, 30 is over it and one at 300, 250 is not.
        ImGui::SetCursorScreenPos(ImVec2(20, 20));
        const bool result = body();
        // These calls refer to the last item submitted, so they have to come right after the body
        // and before End.
        last_rect_min_ = ImGui::GetItemRectMin();
        last_rect_max_ = ImGui::GetItemRectMax();
        ImGui::End();
        ImGui::EndFrame();
        return result;
    }

    ImGuiContext* context_ = nullptr;
    ImVec2 last_rect_min_;
    ImVec2 last_rect_max_;
};

TEST_F(HeadlessUi, HardwareButtonTakesItsSizeAndReportsAClick) {
    auto button = [] { return hardware_button("SPLIT", false, 85, 22); };
    // The first frame keeps the pointer away and the next one only hovers, so neither may report a
    // click. The last call repeats the hover to show that a click is reported just once.
    EXPECT_FALSE(frame(ImVec2(300, 250), false, button));
    EXPECT_FLOAT_EQ(last_rect_max_.x - last_rect_min_.x, 85);
    EXPECT_FLOAT_EQ(last_rect_max_.y - last_rect_min_.y, 22);
    EXPECT_FALSE(frame(ImVec2(40, 30), false, button));
    EXPECT_FALSE(frame(ImVec2(40, 30), true, button)); // held down: not yet a click
    EXPECT_TRUE(frame(ImVec2(40, 30), false, button)); // released over it
    EXPECT_FALSE(frame(ImVec2(40, 30), false, button));
}

TEST_F(HeadlessUi, ASqueezedButtonStillDraws) {
    // The negative width and zero height stand for a layout with no room left; the item must still
    // be at least one point wide.
    EXPECT_FALSE(frame(ImVec2(0, 0), false, [] { return hardware_button("A / B", true, -4, 0); }));
    EXPECT_GE(last_rect_max_.x - last_rect_min_.x, 1);
}

TEST_F(HeadlessUi, LampsTakeTheirSquare) {
    // The lamps report nothing, so the body returns false only to fit the signature that frame()
    // expects.
    frame(ImVec2(0, 0), false, [] {
        draw_status_lamp(true);
        return false;
    });
    EXPECT_FLOAT_EQ(last_rect_max_.x - last_rect_min_.x, 14);
    frame(ImVec2(0, 0), false, [] {
        draw_small_lamp(false);
        return false;
    });
    EXPECT_FLOAT_EQ(last_rect_max_.y - last_rect_min_.y, 12);
}

} // namespace
} // namespace tavirex
