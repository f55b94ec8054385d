// The keyer window's body without a display: the slot list, the start/stop button and the slot editor's
// switch, found by scanning the window for their items and clicked as an operator would.

#include "database/database.h"
#include "database/settings_store.h"
#include "gui/app/keyer_loop.h"
#include "gui/windows/keyer/keyer_colours.h"
#include "gui/windows/keyer/keyer_window.h"
#include "support/temp_working_folder.h"
#include "support/ui_fixture.h"

#include <fmt/format.h>
#include <optional>

namespace tavirex {
namespace {

// Draws the keyer viewport on a 717 by 412 surface. Items are found by their ImGui id rather than
// by fixed coordinates, so the tests survive a change of layout as long as the items stay in the
// scanned columns.
class KeyerWindowTest : public testing::UiFixture {
  protected:
    void SetUp() override {
        size = ImVec2(717, 412);
        UiFixture::SetUp();
        folder_.emplace();
        (void)init_database();
        // A row's id includes its label, so this one is set before any row is looked up. Index 6
        // is shown as row 07.
        state.keyer.slots[6].label = "CQ contest";
    }
    void TearDown() override {
        folder_.reset();
        UiFixture::TearDown();
    }
    std::function<void(shell::ViewportContext&)> body() {
        return [this](shell::ViewportContext& ctx) { show_keyer_viewport(state, ctx); };
    }
    // Rebuilds the id ImGui gives a row: the child's id comes from its label within the host, the
    // child's window name from that id in eight hex digits, and the row's id from its text, seeded
    // with the hash of that name. Index 6 gives "07. CQ contest##keyer_slot_6". A change to the
    // row's text format in the window must be repeated here.
    ImGuiID slot_row_id(std::size_t index) {
        // The rows live in a child window, whose items hash from the child's own name.
        const ImGuiID list_id = ImHashStr("##keyer_slots", 0, host_id());
        const ImGuiID list = ImHashStr(fmt::format("host/##keyer_slots_{:08X}", list_id).c_str());
        const std::string row =
            fmt::format("{:02}. {}##keyer_slot_{}", index + 1, state.keyer.slots[index].label, index);
        return ImHashStr(row.c_str(), 0, list);
    }
    // Scans down the slot list's column for a row.
    std::optional<ImVec2> find_slot_row(std::size_t index) {
        // 206 steps of 2 points cover the full height of 412 at x = 60.
        return find(slot_row_id(index), ImVec2(60, 0), ImVec2(0, 2), static_cast<int>(size.y / 2), body());
    }
    // Scans the right column, row by row, for an item.
    std::optional<ImVec2> find_in_right_column(ImGuiID id) {
        // Each row is tried at 60 points 8 apart, from x = 200 to 672. The 4-point step between
        // rows must stay below the height of the items sought.
        for (float y = 0; y < size.y; y += 4)
            if (auto p = find(id, ImVec2(200, y), ImVec2(8, 0), 60, body())) return p;
        return std::nullopt;
    }
    // The caption follows loop_running at the moment of the call, so it has to be asked for again
    // once the loop has started or stopped.
    std::string loop_caption() const {
        return std::string(tr(state.language_config, state.keyer.loop_running
                                                         ? std::string_view("btn_stop_loop")
                                                         : std::string_view("btn_start_loop")));
    }
    std::optional<test_support::TempWorkingFolder> folder_;
};

TEST_F(KeyerWindowTest, ASlotIsChosenOnlyWhileTheLoopIsStopped) {
    // The row is located while the loop is stopped, and the same point serves both clicks, so only
    // loop_running differs between them.
    const auto row = find_slot_row(6);
    ASSERT_TRUE(row);
    state.keyer.loop_running = true;
    state.keyer.keyer_error = "Fichier audio introuvable: x";
    click(*row, body());
    // A click during the loop must change nothing: neither the slot nor the error on show. The
    // same click once stopped selects the slot and clears the error.
    EXPECT_EQ(state.keyer.current_slot, 0u);
    EXPECT_TRUE(state.keyer.keyer_error);

    state.keyer.loop_running = false;
    click(*row, body());
    EXPECT_EQ(state.keyer.current_slot, 6u);
    EXPECT_FALSE(state.keyer.keyer_error);
}

TEST_F(KeyerWindowTest, TheLoopButtonStartsAndStops) {
    link_up(false);
    const auto button = find_in_right_column(hardware_button_id(loop_caption()));
    ASSERT_TRUE(button);
    click(*button, body());
    EXPECT_TRUE(state.keyer.loop_running);
    EXPECT_EQ(state.keyer.phase, KeyerPhase::Starting);
    EXPECT_TRUE(sent().empty()); // the next frame's tick keys, not the button

    // The button now carries the stop caption, so it is searched for again under its new id.
    const auto stop = find_in_right_column(hardware_button_id(loop_caption()));
    ASSERT_TRUE(stop);
    click(*stop, body());
    EXPECT_FALSE(state.keyer.loop_running);
    // Comparing whole vectors fixes the order as well as the content: the transmitter is released
    // first, then data mode is switched off, and nothing else is sent.
    EXPECT_EQ(sent(), (std::vector{make_flag_command(RadioCommandKind::SetPtt, false),
                                   make_flag_command(RadioCommandKind::SetDataMode, false)}));
}

TEST_F(KeyerWindowTest, TheEditorIsInertWhileTheLoopRuns) {
    const std::string caption = fmt::format(
        "{}##keyer_datamode", tr(state.language_config, std::string_view("chk_mandatory_data_mode")));
    const auto box = find_in_right_column(item_id(caption));
    ASSERT_TRUE(box);
    // The box is clicked at the same point in both states. Slot 0 is the one being edited and
    // starts with datamode on, so the first click must leave it on and the second turn it off.
    state.keyer.loop_running = true;
    click(*box, body());
    EXPECT_TRUE(state.keyer.slots[0].datamode);

    state.keyer.loop_running = false;
    click(*box, body());
    EXPECT_FALSE(state.keyer.slots[0].datamode);
    // The key ends in the slot's index, and off is stored as the text "0".
    EXPECT_EQ(load_settings().at("keyer_datamode_0"), "0"); // a switch is saved at once
}

TEST(KeyerColours, RowsAndThemes) {
    const KeyerColours light = keyer_colours(Theme::Light);
    const KeyerColours dark = keyer_colours(Theme::Colorful);
    // With equal numbers, the flag gives green when set; when it is not, the colour depends on the
    // theme, white in Light and black in Colorful. With 2 against 3, Colorful gives white.
    EXPECT_EQ(keyer_slot_colour(light, 3, 3, true), (Rgba8{0, 150, 60, 255}));
    EXPECT_EQ(keyer_slot_colour(light, 3, 3, false), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(keyer_slot_colour(dark, 2, 3, false), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(keyer_slot_colour(dark, 3, 3, false), (Rgba8{0, 0, 0, 255}));
    EXPECT_EQ(light.transmit_label, (Rgba8{183, 28, 28, 255}));
    EXPECT_EQ(dark.wait_label, (Rgba8{102, 187, 106, 255}));
    EXPECT_EQ(dark.routing_other, (Rgba8{255, 152, 0, 255}));
    EXPECT_EQ(light.routing_other, (Rgba8{220, 100, 0, 255}));
}

} // namespace
} // namespace tavirex
