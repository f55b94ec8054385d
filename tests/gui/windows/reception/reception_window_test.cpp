#include "gui/theme/text_contrast.h"
#include "gui/theme/theme_visuals.h"
#include "gui/windows/reception/reception_window.h"
#include "support/ui_fixture.h"

#include <vector>

namespace tavirex {
namespace {

using Commands = std::vector<RadioCommand>;
using K = RadioCommandKind;

class ReceptionWindowTest : public testing::UiFixture {
  protected:
    ReceptionWindowTest() { size = ImVec2(360, 520); }
    std::function<void(shell::ViewportContext&)> body() {
        return [this](shell::ViewportContext& ctx) { show_reception_viewport(state, ctx); };
    }
    // Scans the window from the top, along the column at `x`, for the item `id`.
    std::optional<ImVec2> find_down(ImGuiID id, float x) {
        return find(id, ImVec2(x, 0), ImVec2(0, 3), static_cast<int>(size.y / 3), body());
    }
    std::optional<ImVec2> find_button(std::string_view label) {
        for (float x = 30; x < size.x; x += 40)
            if (auto at = find_down(hardware_button_id(label), x)) return at;
        return std::nullopt;
    }
    bool painted(Rgba8 c) {
        const ImU32 colour = IM_COL32(c.r, c.g, c.b, 255);
        for (const ImDrawVert& v : ImGui::FindWindowByName("host")->DrawList->VtxBuffer)
            if (v.col == colour) return true;
        return false;
    }
};

TEST_F(ReceptionWindowTest, FilterOnVfoBIsStoredAndSentWithTheModeAndDataFlag) {
    state.radio.active_vfo = 1;
    state.radio.active().mode = RadioMode::Usb;
    state.radio.vfos[0].filter = 1;
    link_up();
    const auto at = find_button("FIL3");
    ASSERT_TRUE(at);
    click(*at, body());
    EXPECT_EQ(state.radio.active().filter, 3);
    EXPECT_EQ(state.radio.vfos[1].filter, 3);
    EXPECT_EQ(state.radio.vfos[0].filter, 1);
    EXPECT_EQ(sent(),
              (Commands{make_mode_command(3, RadioMode::Usb), make_flag_command(K::SetDataMode, false)}));
}

TEST_F(ReceptionWindowTest, SwitchClickedWhileDisconnectedOnlyChangesTheState) {
    const auto at = find_button("btn_tuner"); // the key itself: the test state has no translations
    ASSERT_TRUE(at);
    click(*at, body());
    EXPECT_TRUE(state.radio.tuner);
    link_up();
    click(*at, body());
    EXPECT_FALSE(state.radio.tuner);
    EXPECT_EQ(sent(), (Commands{make_flag_command(K::SetTuner, false)}));
}

// The IC-9700 has no tuner and its preamp's second choice would power an external mast preamp: both buttons
// stay in place, greyed, and a click on them changes and sends nothing.
TEST_F(ReceptionWindowTest, TheControlsAModelLacksAreGreyedAndInert) {
    const auto tuner = find_button("btn_tuner");
    const auto amp2 = find_button("AMP2");
    const auto amp1 = find_button("AMP1");
    ASSERT_TRUE(tuner && amp2 && amp1);
    link_up();
    state.link.radio_model = RadioModel::Ic9700;
    click(*tuner, body());
    click(*amp2, body());
    EXPECT_FALSE(state.radio.tuner);
    EXPECT_EQ(state.radio.preamp, 0);
    EXPECT_TRUE(sent().empty());
    click(*amp1, body());
    EXPECT_EQ(sent(), (Commands{make_byte_command(K::SetPreamp, 1)}));
}

TEST_F(ReceptionWindowTest, GainsButtonTogglesTheGainsWindowWithoutACommand) {
    link_up();
    const auto at = find_button("menu_settings");
    ASSERT_TRUE(at);
    click(*at, body());
    EXPECT_TRUE(state.settings.shown[Window::Gains]);
    EXPECT_TRUE(sent().empty());
}

// A readout's colour as the meter card shows it: its own, or the same hue at a lightness that reads (the
// full-scale red and the SWR's crimson read under 4.5:1 on the Dark theme's card otherwise).
Rgba8 on_card(Rgba8 readout) {
    const ThemeVisuals& v = theme_visuals(kThemeDark);
    const Rgba8 shown = legible_text_colour(readout, v.noninteractive.bg_fill);
    EXPECT_GE(contrast_ratio(shown, v.noninteractive.bg_fill), kMinimumTextContrast);
    return shown;
}

TEST_F(ReceptionWindowTest, MeterCardShowsTheSMeterOnReceiveAndFourBarsOnTransmit) {
    const std::array<Rgba8, 4> transmit_colours{{on_card({255, 110, 64, 255}), on_card({245, 0, 87, 255}),
                                                 on_card({41, 182, 246, 255}), on_card({255, 235, 59, 255})}};
    const Rgba8 full_scale = on_card({255, 0, 40, 255});
    state.radio.meter_s = 241;
    frame(ImVec2(3, 3), false, body());
    frame(ImVec2(3, 3), false, body());
    EXPECT_TRUE(painted(full_scale));              // the S-meter readout at full scale
    EXPECT_TRUE(painted(Rgba8{255, 40, 40, 255})); // its red segments lit
    for (const Rgba8& c : transmit_colours)
        EXPECT_FALSE(painted(c));

    state.radio.ptt = true;
    state.radio.meter_power = 106;
    frame(ImVec2(3, 3), false, body());
    for (const Rgba8& c : transmit_colours)
        EXPECT_TRUE(painted(c));
    EXPECT_FALSE(painted(full_scale));
}

} // namespace
} // namespace tavirex
