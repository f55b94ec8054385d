#include "gui/theme/text_contrast.h"
#include "gui/theme/theme_visuals.h"
#include "gui/windows/vfo/vfo_window.h"
#include "support/ui_fixture.h"

#include <cmath>
#include <vector>

namespace tavirex {
namespace {

using Commands = std::vector<RadioCommand>;

class VfoWindowTest : public testing::UiFixture {
  protected:
    void draw(shell::ViewportContext& ctx) { show_vfo_viewport(state, ctx); }
    std::function<void(shell::ViewportContext&)> body() {
        return [this](shell::ViewportContext& ctx) { draw(ctx); };
    }
    // Scans the window's middle from the top for the item `id`.
    ImVec2 find_down(ImGuiID id, float x = 230) {
        const auto at = find(id, ImVec2(x, 0), ImVec2(0, 3), static_cast<int>(size.y / 3), body());
        EXPECT_TRUE(at) << "item not found";
        return at.value_or(ImVec2(0, 0));
    }
    void key(shell::Key k, shell::KeyAction action) { input.key_events.push_back({k, action}); }
    // Whether the last frame painted anything in this opaque colour.
    bool painted(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        const ImU32 colour = IM_COL32(r, g, b, 255);
        const ImDrawList& draw = *ImGui::FindWindowByName("host")->DrawList;
        for (const ImDrawVert& v : draw.VtxBuffer)
            if (v.col == colour) return true;
        return false;
    }
    // The next frame's toolkit time: `offset` seconds past the next half second (the blink's period).
    void time_next_frame(double offset) {
        const double now = GImGui->Time;
        ImGui::GetIO().DeltaTime = static_cast<float>(std::floor(now * 2) / 2 + 0.5 + offset - now);
    }
};

// The step digit's dim phase on the display's dark green, at the lightness that reads (4.5:1).
const Rgba8 kStepDimmedShown = legible_text_colour(Rgba8{30, 45, 35, 255}, Rgba8{5, 12, 8, 255});

TEST_F(VfoWindowTest, RowsAndStepDigitTakeTheColoursOfTheirState) {
    const Rgba8 dim = kStepDimmedShown;
    ASSERT_GE(contrast_ratio(dim, Rgba8{5, 12, 8, 255}), kMinimumTextContrast);
    const ImVec2 away(3, 3); // the window's margin, outside the panel
    frame(away, false, body());
    frame(away, false, body());
    EXPECT_TRUE(painted(0, 230, 118));  // the active row's border (A)
    EXPECT_TRUE(painted(45, 45, 50));   // the inactive row's border (B)
    EXPECT_TRUE(painted(0, 255, 0));    // "active" on A's row
    EXPECT_TRUE(painted(255, 235, 59)); // the step digit, always bright away from the panel
    EXPECT_FALSE(painted(dim.r, dim.g, dim.b));

    const ImVec2 over(230, 60);
    frame(over, false, body()); // the panel is hovered from the next frame on
    time_next_frame(0.1);       // integer part of time × 4 even: dimmed
    frame(over, false, body());
    EXPECT_TRUE(painted(dim.r, dim.g, dim.b));
    EXPECT_FALSE(painted(255, 235, 59));
    time_next_frame(0.3); // odd: bright
    frame(over, false, body());
    EXPECT_TRUE(painted(255, 235, 59));
    EXPECT_FALSE(painted(dim.r, dim.g, dim.b));
}

TEST_F(VfoWindowTest, MarksThePanelHoveredOnlyOverThePanel) {
    frame(ImVec2(230, 60), false, body()); // the window exists from this frame on
    frame(ImVec2(230, 60), false, body());
    EXPECT_TRUE(state.ui.vfo_area_hovered);
    frame(ImVec2(3, 3), false, body()); // the window's margin, outside the panel
    EXPECT_FALSE(state.ui.vfo_area_hovered);
    const ImVec2 status = find_down(hardware_button_id("status_rx_standby"), 100);
    frame(status, false, body()); // the status row is below the panel
    EXPECT_FALSE(state.ui.vfo_area_hovered);
}

TEST_F(VfoWindowTest, KnobDragTunesOneStepPerFivePoints) {
    const ImVec2 top = find_down(item_id("##tuning_knob"));
    const ImVec2 p(top.x, top.y + 40);
    const std::uint64_t start = state.radio.active().hz;
    frame(p, false, body());
    frame(p, true, body());
    frame(ImVec2(p.x + 12, p.y), true, body());
    frame(ImVec2(p.x + 12, p.y), false, body());
    EXPECT_EQ(state.radio.active().hz, start + 2 * state.radio.vfo_step);
    EXPECT_FLOAT_EQ(state.ui.knob_drag_remainder, 2);
    EXPECT_FLOAT_EQ(state.ui.knob_angle, 0.6f);
}

TEST_F(VfoWindowTest, ModeButtonChangesTheModeAndQueuesItWhenSynchronised) {
    link_up();
    state.radio.active().filter = 2;
    click(find_down(hardware_button_id("FM")), body());
    EXPECT_EQ(state.radio.active().mode, RadioMode::Fm);
    EXPECT_EQ(sent(), (Commands{make_mode_command(2, RadioMode::Fm),
                                make_flag_command(RadioCommandKind::SetDataMode, false)}));
}

TEST_F(VfoWindowTest, ActivatingVfoBSelectsItOnTheRadio) {
    link_up();
    state.radio.vfos[1].hz = 7'074'000;
    state.radio.vfos[1].mode = RadioMode::Lsb;
    const ImGuiID activate = ImHashStr("btn_activate", 0, ImHashData(&(const int&)1, sizeof(int), host_id()));
    const auto at = find(activate, ImVec2(size.x - 70, 0), ImVec2(0, 2), 150, body());
    ASSERT_TRUE(at);
    click(*at, body());
    EXPECT_EQ(state.radio.active_vfo, 1);
    EXPECT_EQ(state.radio.active().hz, 7'074'000u);
    EXPECT_EQ(state.radio.active().mode, RadioMode::Lsb);
    EXPECT_EQ(sent(), (Commands{make_byte_command(RadioCommandKind::SelectVfo, 1)}));
}

TEST_F(VfoWindowTest, ClickOnTheFirstDigitPicksATenMegahertzStep) {
    const ImVec2 knob = find_down(item_id("##tuning_knob"));
    // The digits are the only items above the knob that show the pointing hand.
    std::optional<ImVec2> digit;
    for (float y = 0; y < knob.y && !digit; y += 4) {
        for (float x = 200; x < 262; x += 6) {
            frame(ImVec2(x, y), false, body());
            if (ImGui::GetMouseCursor() == ImGuiMouseCursor_Hand) {
                digit = ImVec2(x, y);
                break;
            }
        }
    }
    ASSERT_TRUE(digit);
    float first_x = digit->x;
    for (float x = digit->x; x > 0; x -= 1) {
        frame(ImVec2(x, digit->y), false, body());
        if (ImGui::GetMouseCursor() == ImGuiMouseCursor_Hand) first_x = x;
    }
    link_up();
    const Instant before = state.link.last_local_change;
    click(ImVec2(first_x + 1, digit->y), body());
    EXPECT_EQ(state.radio.vfo_step, 10'000'000u); // 14.074.000: eight digits
    EXPECT_EQ(state.link.last_local_change, before);
    EXPECT_TRUE(sent().empty());
}

TEST_F(VfoWindowTest, WheelOverThePanelTunesEachNotchOnceSynchronised) {
    const std::uint64_t start = state.radio.active().hz;
    frame(ImVec2(230, 60), false, body());
    input.scroll_delta.y = 3;
    frame(ImVec2(230, 60), false, body());
    EXPECT_EQ(state.radio.active().hz, start); // not synchronised yet
    link_up();
    input.scroll_delta.y = 3;
    frame(ImVec2(230, 60), false, body());
    EXPECT_EQ(state.radio.active().hz, start + 3 * state.radio.vfo_step); // three notches in the frame
    EXPECT_FLOAT_EQ(state.ui.knob_angle, 0.45f);
    EXPECT_FALSE(window_repaint.delays.empty()); // the blink keeps going while hovered
}

TEST_F(VfoWindowTest, HeldSpaceKeysOnceAndTheReleaseUnkeys) {
    link_up();
    input.hovered = true;
    frame(ImVec2(230, 60), false, body());
    key(shell::Key::Space, shell::KeyAction::Press);
    frame(ImVec2(230, 60), false, body());
    for (int i = 0; i < 3; ++i) {
        key(shell::Key::Space, shell::KeyAction::Repeat);
        frame(ImVec2(230, 60), false, body());
    }
    EXPECT_TRUE(state.radio.ptt);
    input.hovered = false;
    key(shell::Key::Space, shell::KeyAction::Release);
    frame(ImVec2(500, 600), false, body());
    EXPECT_FALSE(state.radio.ptt);
    EXPECT_EQ(sent(),
              (Commands{make_window_ptt_command(true), make_flag_command(RadioCommandKind::SetPtt, false)}));
}

// Disconnected, the status button keys nothing and stays unlit; on a synchronised link it keys and says so.
TEST_F(VfoWindowTest, StatusButtonKeysOnlyASynchronisedLink) {
    click(find_down(hardware_button_id("status_rx_standby"), 100), body());
    EXPECT_FALSE(state.radio.ptt);
    find_down(hardware_button_id("status_rx_standby"), 100); // still at rest
    frame(ImVec2(0, 0), false, body());
    click(find_down(hardware_button_id("lbl_lock_off"), size.x - 50), body());
    EXPECT_TRUE(state.radio.tx_lock);
    link_up();
    frame(ImVec2(0, 0), false, body());
    click(find_down(hardware_button_id("status_rx_active"), 100), body());
    EXPECT_TRUE(state.radio.ptt);
    find_down(hardware_button_id("status_tx_active"), 100); // the button now says so
}

TEST_F(VfoWindowTest, ArrowKeysMoveTheStepAndTune) {
    link_up();
    state.radio.vfo_step = 1000;
    const std::uint64_t start = state.radio.active().hz;
    frame(ImVec2(230, 60), false, body());
    key(shell::Key::Left, shell::KeyAction::Press);
    key(shell::Key::Up, shell::KeyAction::Repeat);
    frame(ImVec2(230, 60), false, body());
    EXPECT_EQ(state.radio.vfo_step, 10000u);
    EXPECT_EQ(state.radio.active().hz, start + 10000);
}

} // namespace
} // namespace tavirex
