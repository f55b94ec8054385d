/*
 * Drives the scope window headless through clicks, wheel and keys, then compares the radio state,
 * the scope state and the commands sent. Helpers locate widgets by scanning the window for their
 * Dear ImGui id, so the tests hold no exact layout. Tuning only changes the active VFO's frequency
 * here, whereas the span and the stream button send a command when the link is up. Tests that need
 * a link call link_up first; its false argument leaves the synchronisation undone.
 */
#include "gui/windows/scope/scope_window.h"
#include "support/ui_fixture.h"

#include <vector>

namespace tavirex {
namespace {

using Commands = std::vector<RadioCommand>;
using K = RadioCommandKind;

class ScopeWindowTest : public testing::UiFixture {
  protected:
    ScopeWindowTest() {
        size = ImVec2(460, 420);
        // With a 50 kHz span around this centre the trace runs from 14,049,000 to 14,099,000 Hz,
        // which the expected frequencies below rest on.
        state.radio.active().hz = 14'074'000;
        state.radio.vfos[0].hz = 14'074'000;
        state.scope.span = 50'000;
    }
    std::function<void(shell::ViewportContext&)> body() {
        return [this](shell::ViewportContext& ctx) { show_scope_viewport(state, ctx); };
    }
    std::optional<ImVec2> find_down(ImGuiID id, float x) {
        return find(id, ImVec2(x, 0), ImVec2(0, 3), static_cast<int>(size.y / 3), body());
    }
    // The spectrum area's row and its left and right edges.
    struct Span {
        float y, left, right;
    };
    std::optional<Span> spectrum() {
        const ImGuiID id = item_id("##scope_spectrum");
        const auto at = find_down(id, size.x / 2);
        if (!at) return std::nullopt;
        // The edge scans run 10 pixels below the first hit, to be well inside the area and not on
        // its upper border.
        const auto left = find(id, ImVec2(0, at->y + 10), ImVec2(1, 0), static_cast<int>(size.x), body());
        const auto right =
            find(id, ImVec2(size.x - 1, at->y + 10), ImVec2(-1, 0), static_cast<int>(size.x), body());
        if (!left || !right) return std::nullopt;
        // The scan from the right stops on the last pixel inside, so 1 is added to make right −
        // left the full width.
        return Span{at->y + 10, left->x, right->x + 1};
    }
    // Opens the span box and finds the entry `text` in its list.
    std::optional<ImVec2> span_entry(std::string_view text) {
        std::optional<ImVec2> box;
        // Only the column is unknown, so several are tried until one meets the box.
        for (float x = 40; x < 240 && !box; x += 20)
            box = find_down(item_id("##scope_span"), x);
        if (!box) return std::nullopt;
        click(*box, body());
        // Dear ImGui opens the list of a combo that is not nested in a window named ##Combo_00,
        // and that name's hash is the seed of the entries' ids. The box must have been clicked
        // first, or the list does not exist.
        const ImGuiID entry = ImHashStr(text.data(), text.size(), ImHashStr("##Combo_00"));
        // Searches downwards from the box, 150 steps of 2 pixels, so a list opening upwards would
        // not be found.
        return find(entry, ImVec2(box->x, box->y), ImVec2(0, 2), 150, body());
    }
    // Opens the colour settings and the palette box, and finds the palette entry `name`.
    std::optional<ImVec2> palette_entry(std::string_view name) {
        auto find_box = [this] {
            std::optional<ImVec2> box;
            for (float x = 40; x < 300 && !box; x += 20)
                box = find_down(item_id("##scope_palette"), x);
            return box;
        };
        // The box is looked for before the header is touched: on a second call the section is
        // already open, and a click on the header would close it.
        auto box = find_box();
        if (!box) {
            const auto header = find_down(item_id("###scope_colour_settings"), 100);
            if (!header) return std::nullopt;
            click(*header, body());
            box = find_box();
        }
        if (!box) return std::nullopt;
        click(*box, body());
        const ImGuiID entry = ImHashStr(name.data(), name.size(), ImHashStr("##Combo_00"));
        return find(entry, ImVec2(box->x, box->y), ImVec2(0, 2), 150, body());
    }
    // Only queues the key; the window sees it in the next frame.
    void press(shell::Key key) { input.key_events.push_back({key, shell::KeyAction::Press}); }
};

TEST_F(ScopeWindowTest, ClickInTheTraceTunesToThePointsFrequency) {
    const auto area = spectrum();
    ASSERT_TRUE(area);
    // The window is 460 wide, so a pixel is worth at least 50,000 / 460, about 109 Hz, and the
    // exact frequency cannot be hit.
    const float x = area->left + 0.75f * (area->right - area->left);
    click(ImVec2(x, area->y), body());
    // Three quarters of a 50 kHz span above the centre, give or take the pixel grid.
    EXPECT_NEAR(static_cast<double>(state.radio.active().hz), 14'086'500.0, 200.0);
    EXPECT_EQ(state.radio.active().hz % 100, 0u);
    EXPECT_TRUE(sent().empty()); // the per-frame push sends it, not the window
}

TEST_F(ScopeWindowTest, WheelOverTheTraceTunesOneStepAndTheCursorFollowsThePointer) {
    const auto area = spectrum();
    ASSERT_TRUE(area);
    state.radio.vfo_step = 1000;
    // A delta of 7 must still tune by a single step of 1,000 Hz: the sign counts, not the size.
    input.scroll_delta.y = 7;
    frame(ImVec2(area->left + 5, area->y), false, body());
    EXPECT_EQ(state.radio.active().hz, 14'075'000u);
    ASSERT_TRUE(state.scope.cursor);
    EXPECT_LT(*state.scope.cursor, 0.05f);
    input.scroll_delta.y = -1;
    frame(ImVec2(area->left + 5, area->y), false, body());
    EXPECT_EQ(state.radio.active().hz, 14'074'000u);
    // Away from the trace the cursor must be cleared, not left at its last place.
    frame(ImVec2(3, 3), false, body());
    EXPECT_FALSE(state.scope.cursor);
}

TEST_F(ScopeWindowTest, SpanChoiceIsStoredAndSentWhenConnected) {
    link_up(false); // the span goes out without waiting for the synchronisation
    const Instant before = state.link.last_local_change;
    const auto entry = span_entry("±50 kHz");
    ASSERT_TRUE(entry);
    // The entry names half the width, so ±50 kHz is stored and sent as 100,000 Hz.
    click(*entry, body());
    EXPECT_EQ(state.scope.span, 100'000u);
    EXPECT_EQ(sent(), (Commands{make_scope_span_command(100'000)}));
    (void)before;
}

TEST_F(ScopeWindowTest, ChoosingTheCurrentSpanSendsNothing) {
    link_up();
    const auto entry = span_entry("±25 kHz");
    ASSERT_TRUE(entry);
    // A click on the entry already selected closes the list but must not repeat the command to the
    // radio.
    click(*entry, body());
    EXPECT_EQ(state.scope.span, 50'000u);
    EXPECT_TRUE(sent().empty());
}

TEST_F(ScopeWindowTest, StreamButtonFlipsTheStreamAndSendsOnlyWhenConnected) {
    std::optional<ImVec2> at;
    // The button sits near the right edge, so the columns are tried from there towards the left.
    for (float x = size.x - 20; x > size.x - 160 && !at; x -= 30)
        at = find_down(hardware_button_id("btn_enable_stream"), x);
    ASSERT_TRUE(at);
    // Still disconnected: the state flips but nothing is sent, so the single command checked at
    // the end belongs to the second click.
    click(*at, body());
    EXPECT_TRUE(state.scope.enabled);
    link_up(false);
    click(*at, body()); // the same place now shows btn_disable_stream
    EXPECT_FALSE(state.scope.enabled);
    EXPECT_EQ(sent(), (Commands{make_flag_command(K::SetScopeEnabled, false)}));
}

TEST_F(ScopeWindowTest, ArrowKeysTuneOnlyWhenSyncedAndFocused) {
    state.radio.vfo_step = 1000;
    input.focused = true;
    press(shell::Key::Up);
    frame(ImVec2(3, 3), false, body());
    EXPECT_EQ(state.radio.active().hz, 14'074'000u); // not synchronised

    link_up();
    // The link is now synchronised, so the focus alone holds the key back.
    input.focused = false;
    press(shell::Key::Up);
    frame(ImVec2(3, 3), false, body());
    EXPECT_EQ(state.radio.active().hz, 14'074'000u); // another window holds the keyboard

    input.focused = true;
    input.text_input_active = true;
    press(shell::Key::Up);
    frame(ImVec2(3, 3), false, body());
    EXPECT_EQ(state.radio.active().hz, 14'074'000u); // a widget of this window holds it
    input.text_input_active = false;

    // Four keys in one frame: Right first lowers the step from 1,000 to 100, then Up tunes by the
    // new step, once despite two presses, giving 14,074,100. One repaint is asked for the whole
    // frame.
    const int repaints = window_repaint.now;
    press(shell::Key::Left);
    press(shell::Key::Right);
    press(shell::Key::Up);
    press(shell::Key::Up);
    frame(ImVec2(3, 3), false, body());
    EXPECT_EQ(state.radio.vfo_step, 100u); // Right wins over Left
    EXPECT_EQ(state.radio.active().hz, 14'074'100u);
    EXPECT_EQ(window_repaint.now, repaints + 1);

    state.radio.vfo_step = 12'500; // a custom step: Left does nothing, Down still tunes
    press(shell::Key::Left);
    press(shell::Key::Down);
    // Down subtracts the custom step as it is, without rounding: 14,074,100 − 12,500 = 14,061,600.
    frame(ImVec2(3, 3), false, body());
    EXPECT_EQ(state.radio.vfo_step, 12'500u);
    EXPECT_EQ(state.radio.active().hz, 14'061'600u);
}

TEST_F(ScopeWindowTest, PickingAPaletteRecoloursEvenTheCurrentOne) {
    state.scope.waterfall_history = {ScopeRow(475, 0)};
    // Cleared by hand so that a set flag afterwards can only come from the pick.
    state.scope.waterfall_dirty = false;
    const std::uint64_t generation = state.scope.picture_generation;
    // The id is hashed from the whole label, including the part after ## that is not displayed.
    const auto current = palette_entry("palette_rainbow##palette0");
    ASSERT_TRUE(current);
    click(*current, body());
    EXPECT_EQ(state.scope.waterfall_palette, 0);
    // Choosing the palette already in use still counts as a new picture, unlike choosing the
    // current span, which does nothing.
    EXPECT_EQ(state.scope.picture_generation, generation + 1);
    EXPECT_TRUE(state.scope.waterfall_dirty);

    const auto magma = palette_entry("palette_magma##palette3");
    ASSERT_TRUE(magma);
    click(*magma, body());
    EXPECT_EQ(state.scope.waterfall_palette, 3);
    EXPECT_EQ(state.scope.waterfall_pixels.front(), (Rgba{0, 0, 4, 255})); // level 0 in Magma
    EXPECT_TRUE(sent().empty());
}

TEST_F(ScopeWindowTest, TraceIsDrawnInItsSegmentColours) {
    // All levels are 0, below the point where the colour leaves green, so no red vertex may
    // appear.
    state.scope.spectrum_line.assign(475, 0);
    frame(ImVec2(3, 3), false, body());
    frame(ImVec2(3, 3), false, body());
    bool green = false;
    bool red = false;
    for (const ImDrawVert& v : ImGui::FindWindowByName("host")->DrawList->VtxBuffer) {
        green |= v.col == IM_COL32(0, 220, 80, 255);
        red |= v.col == IM_COL32(255, 30, 0, 255);
    }
    EXPECT_TRUE(green);
    EXPECT_FALSE(red);
    // 160 is past 104, where the trace colour has reached full red.
    state.scope.spectrum_line.assign(475, 160);
    frame(ImVec2(3, 3), false, body());
    // Reset before the second look, since the loop only ever sets it; the vertices read next are
    // those of the new frame.
    red = false;
    for (const ImDrawVert& v : ImGui::FindWindowByName("host")->DrawList->VtxBuffer)
        red |= v.col == IM_COL32(255, 30, 0, 255);
    EXPECT_TRUE(red);
}

} // namespace
} // namespace tavirex
