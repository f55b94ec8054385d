/*
 * Drives the gains window with a simulated pointer and checks three effects of a level change: the
 * running radio state, the commands queued for the radio and the settings saved in the database.
 * find_bar locates a slider by probing for its identity, then drag or click moves it, and sent()
 * hands over the commands gathered since its previous call. The link is set up first where
 * commands are expected.
 */
#include "database/database.h"
#include "database/settings_store.h"
#include "gui/app/gain_sliders.h"
#include "gui/windows/gains/gain_levels.h"
#include "gui/windows/gains/gains_window.h"
#include "support/temp_working_folder.h"
#include "support/ui_fixture.h"

#include <array>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace tavirex {
namespace {

using Commands = std::vector<RadioCommand>;

// The window in a working folder of its own: every level change saves the settings there.
class GainsWindowTest : public testing::UiFixture {
  protected:
    // The folder must be entered before init_database so that the tables are made there, and
    // TearDown leaves it before the base fixture ends.
    void SetUp() override {
        size = ImVec2(320, 540);
        UiFixture::SetUp();
        folder_.emplace();
        (void)init_database(); // the tables, as at start
    }
    void TearDown() override {
        folder_.reset();
        UiFixture::TearDown();
    }
    std::function<void(shell::ViewportContext&)> body() {
        return [this](shell::ViewportContext& ctx) { show_gains_viewport(state, ctx); };
    }
    ImGuiID bar_id(int index) {
        // Repeats the toolkit's own hashing: the slider's index is pushed as an integer under the
        // host, then the label is hashed on top. A size of 0 means the text ends at its null
        // character.
        return ImHashStr("##gain_bar", 0, ImHashData(&index, sizeof(int), host_id()));
    }

    struct Bar {
        float left = 0;
        float right = 0;
        float y = 0;
        float middle() const { return (left + right) / 2; }
    };
    // Finds the bar of slider `index`: its row from the top, then its ends along that row.
    Bar find_bar(int index) {
        const ImGuiID id = bar_id(index);
        // Probes down the middle of the window in steps of 2 points; half the height in steps, 270
        // of them, covers all 540 points.
        const auto row = find(id, ImVec2(size.x / 2, 0), ImVec2(0, 2), static_cast<int>(size.y / 2), body());
        // Not a fatal assertion, because those cannot be used in a function that returns a value.
        EXPECT_TRUE(row) << "bar " << index << " not found";
        if (!row) return {};
        Bar bar{0, 0, row->y + 1};
        bar.left = find(id, ImVec2(0, bar.y), ImVec2(1, 0), static_cast<int>(size.x), body())->x;
        // The last point that hovers it lies one point inside the bar's right edge.
        bar.right =
            find(id, ImVec2(size.x - 1, bar.y), ImVec2(-1, 0), static_cast<int>(size.x), body())->x + 1;
        return bar;
    }
    // Hovers first, then presses, visits each x with the button held, and releases at the last
    // one. `xs` must hold at least one position, since its last element is read.
    void drag(ImVec2 from, std::initializer_list<float> xs) {
        frame(from, false, body());
        frame(from, true, body());
        for (float x : xs)
            frame(ImVec2(x, from.y), true, body());
        frame(ImVec2(*(xs.end() - 1), from.y), false, body());
    }
    // The saved value of a setting, empty when it was never saved.
    static std::string saved(const std::string& key) {
        const SettingsMap settings = load_settings();
        const auto it = settings.find(key);
        return it == settings.end() ? std::string() : it->second;
    }

    std::optional<test_support::TempWorkingFolder> folder_;
};

TEST_F(GainsWindowTest, EachSliderSendsItsOwnLevelCommand) {
    struct Expected {
        std::uint8_t RadioState::*level;
        RadioCommandKind command;
        bool red;
    };
    // The order must be that of kGainSliders, as index i picks the bar, the expected command and
    // the colour together.
    const std::array<Expected, 11> expected{{
        {&RadioState::af_gain, RadioCommandKind::SetAfGain, false},
        {&RadioState::rf_gain, RadioCommandKind::SetRfGain, false},
        {&RadioState::squelch, RadioCommandKind::SetSquelch, false},
        {&RadioState::noise_blanker_level, RadioCommandKind::SetNoiseBlankerLevel, false},
        {&RadioState::noise_reduction_level, RadioCommandKind::SetNoiseReductionLevel, false},
        {&RadioState::mic_gain, RadioCommandKind::SetMicGain, false},
        {&RadioState::comp_level, RadioCommandKind::SetCompLevel, false},
        {&RadioState::monitor_level, RadioCommandKind::SetMonitorLevel, false},
        {&RadioState::rf_power, RadioCommandKind::SetRfPower, true},
        {&RadioState::usb_rx_level, RadioCommandKind::SetUsbRxLevel, false},
        {&RadioState::usb_tx_level, RadioCommandKind::SetUsbTxLevel, true},
    }};
    link_up();
    for (const Expected& e : expected)
        state.radio.*e.level = 10;
    for (int i = 0; i < 11; ++i) {
        const Bar bar = find_bar(i);
        // The drag ends 40 points beyond the window's right edge, so the level must stop at 255.
        // The press in the middle can send a command of its own, which is why only the last one is
        // compared.
        drag(ImVec2(bar.middle(), bar.y), {size.x + 40});
        EXPECT_EQ(state.radio.*expected[i].level, 255) << i;
        const Commands commands = sent();
        ASSERT_FALSE(commands.empty()) << i;
        EXPECT_EQ(commands.back(), make_byte_command(expected[i].command, 255)) << i;
        EXPECT_EQ(gain_colour(kGainSliders[i].side), expected[i].red ? kGainRed : kGainBlue) << i;
    }
}

// No reference gives the IC-7100's USB AF item: its slider stays in place, greyed, and moves nothing.
TEST_F(GainsWindowTest, ASliderTheModelLacksIsGreyedAndSendsNothing) {
    link_up();
    state.link.radio_model = RadioModel::Ic7100;
    state.radio.usb_rx_level = 10;
    const Bar above = find_bar(8);
    const Bar below = find_bar(10);
    // The greyed slider is not looked up by identity; its row is taken as halfway between bars 8
    // and 10.
    drag(ImVec2(above.middle(), (above.y + below.y) / 2), {size.x + 40});
    EXPECT_EQ(state.radio.usb_rx_level, 10);
    EXPECT_TRUE(sent().empty());
    state.link.radio_model = RadioModel::Ic7300;
    const Bar usb = find_bar(9);
    drag(ImVec2(usb.middle(), usb.y), {size.x + 40});
    EXPECT_EQ(state.radio.usb_rx_level, 255);
    EXPECT_EQ(sent().back(), make_byte_command(RadioCommandKind::SetUsbRxLevel, 255));
}

TEST_F(GainsWindowTest, DragBeyondTheEndsStopsAtZeroAndFull) {
    link_up(false); // connected, not yet synchronised: the levels already go out
    const Bar bar = find_bar(0);
    drag(ImVec2(bar.middle(), bar.y), {-60, -10});
    EXPECT_EQ(state.radio.af_gain, 0);
    drag(ImVec2(bar.middle(), bar.y), {size.x + 60});
    EXPECT_EQ(state.radio.af_gain, 255);
    // Each drag gives two commands: 128 from the press in the middle, then the end reached. Moving
    // from -60 to -10 stays at 0 and sends nothing more.
    EXPECT_EQ(sent(), (Commands{make_byte_command(RadioCommandKind::SetAfGain, 128),
                                make_byte_command(RadioCommandKind::SetAfGain, 0),
                                make_byte_command(RadioCommandKind::SetAfGain, 128),
                                make_byte_command(RadioCommandKind::SetAfGain, 255)}));
    EXPECT_EQ(saved("af_gain"), "255");
}

TEST_F(GainsWindowTest, TheSameLevelAgainNeitherSendsNorSaves) {
    link_up();
    const Bar bar = find_bar(1);
    const Instant before = state.link.last_local_change;
    click(ImVec2(bar.middle(), bar.y), body());
    EXPECT_EQ(state.radio.rf_gain, 128);
    EXPECT_EQ(sent(), (Commands{make_byte_command(RadioCommandKind::SetRfGain, 128)}));
    EXPECT_NE(state.link.last_local_change, before);
    EXPECT_EQ(saved("rf_gain"), "128");
    // A marker for an unwanted save: the first click's save stored squelch as 0, so a second save
    // would turn that into 77.
    state.radio.squelch = 77; // not saved unless a slider changes
    click(ImVec2(bar.middle(), bar.y), body());
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(saved("squelch"), "0");
}

TEST_F(GainsWindowTest, WithoutALinkTheLevelIsKeptAndSavedOnly) {
    link_up();
    // Having a channel is not enough: commands must depend on `connected`, or they would pile up
    // here.
    state.link.connected = false; // a channel left over, but no link thread
    const Bar bar = find_bar(8);
    click(ImVec2(bar.left, bar.y), body());
    EXPECT_EQ(state.radio.rf_power, 0);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(saved("rf_power"), "0");
}

TEST_F(GainsWindowTest, CloseButtonHidesTheWindowWithoutSaving) {
    state.settings.shown[Window::Gains] = true;
    const std::uint8_t level = state.radio.af_gain;
    const ImGuiID close = item_id(tr(state.language_config, "btn_close"));
    // Probes upwards from the bottom edge, 135 steps of 2 points, which covers the lower half of
    // the window.
    const auto at =
        find(close, ImVec2(size.x / 2, size.y - 1), ImVec2(0, -2), static_cast<int>(size.y / 4), body());
    ASSERT_TRUE(at);
    click(*at, body());
    EXPECT_FALSE(state.settings.shown[Window::Gains]);
    // An empty table shows that closing saved nothing at all, not merely that the levels are
    // unchanged.
    EXPECT_TRUE(load_settings().empty());
    EXPECT_EQ(state.radio.af_gain, level);
}

} // namespace
} // namespace tavirex
