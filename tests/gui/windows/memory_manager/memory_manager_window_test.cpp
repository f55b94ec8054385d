/*
 * Runs the memory manager's window over a database created in a temporary folder, and checks its
 * form, its list by category and the tuning done from a row. Helpers rebuild the ids that ImGui
 * derives from nested labels, look for the item on screen, click it and leave the tests to compare
 * the state. Sections start closed, so the list has to be expanded before a row can be found. Some
 * tests replace the list in memory directly, which leaves the database as it was.
 */
#include "database/database.h"
#include "database/memories.h"
#include "gui/app/window_registry.h"
#include "gui/widgets/im_colour.h"
#include "gui/windows/memory_manager/memory_list_panel.h"
#include "gui/windows/memory_manager/memory_manager_window.h"
#include "support/drawn_text.h"
#include "support/temp_working_folder.h"
#include "support/ui_fixture.h"

#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

namespace tavirex {
namespace {

// Fill colour expected for a row near the tuned frequency. Vertex colours are compared whole, so
// the alpha of 40 has to match as well.
constexpr Rgba8 kLit{14, 50, 16, 40};
// The category a stored entry ends up with when the test chooses none.
constexpr std::string_view kSwl = "📻 RADIODIFFUSION (SWL)";

// The memory manager's content over a real store in a working folder of its own; translations are absent,
// so labels show their keys.
class MemoryManagerWindowTest : public testing::UiFixture {
  protected:
    // The folder must exist before init_database, so that the store is created inside it. The
    // 7.074 MHz set last is the starting point for the checks on tuning and on the lit row.
    void SetUp() override {
        size = ImVec2(640, 600);
        UiFixture::SetUp();
        folder_.emplace("tavirex-memories-");
        state.lists.memory_list = init_database();
        state.radio.active().hz = 7'074'000;
    }
    void TearDown() override {
        folder_.reset();
        UiFixture::TearDown();
    }
    std::function<void(shell::ViewportContext&)> body() {
        return [this](shell::ViewportContext& ctx) { show_memory_manager_viewport(state, ctx); };
    }
    std::optional<ImVec2> locate(ImGuiID id) { return UiFixture::locate(id, body()); }
    // Returns false without clicking when the item is not on screen, so callers can assert on it.
    bool click_item(ImGuiID id) {
        const auto at = locate(id);
        if (at) click(*at, body());
        return at.has_value();
    }
    // ImGui shows only what precedes "##" but hashes the whole label: "btn_cancel" gives the id of
    // "btn_cancel##btn_cancel".
    ImGuiID form_button(std::string_view key) {
        const std::string label = fmt::format("{}##{}", key, key);
        return item_id(label);
    }
    // Items of a memory's row, inside the list's scroll area and its category's section.
    ImGuiID row_seed(const MemoryEntry& memory) {
        // Follows ImGui's id stack by hand: the list's window id seeds the category's hash, which
        // seeds the hash of the memory's id bytes. A frame is drawn first because the list's
        // window exists only once it has been laid out. A change in the nesting of the widgets has
        // to be repeated here.
        ImGuiID area = 0;
        frame(ImVec2(1, 1), false, body());
        for (ImGuiWindow* window : GImGui->Windows)
            if (std::string_view(window->Name).find("##memory_list") != std::string_view::npos)
                area = window->ID;
        const ImGuiID section = ImHashStr(memory.category.c_str(), 0, area);
        return ImHashData(&memory.id, sizeof(memory.id), section);
    }
    // The row itself lies one level deeper than its buttons, under a pushed id of 0.
    ImGuiID row_id(const MemoryEntry& memory) {
        const int zero = 0;
        return ImHashStr("##list_row", 0, ImHashData(&zero, sizeof(zero), row_seed(memory)));
    }
    ImGuiID row_button(const MemoryEntry& memory, std::string_view label) {
        return ImHashStr(label.data(), label.size(), row_seed(memory));
    }
    // A failed ASSERT leaves only this helper, not the test that called it.
    void expand_all() { ASSERT_TRUE(click_item(item_id("btn_expand_all##expand_all"))); }
    // Returns a copy of the first entry of that name, so the result stays valid when the list
    // changes.
    std::optional<MemoryEntry> listed(std::string_view name) {
        for (const MemoryEntry& memory : state.lists.memory_list)
            if (memory.name == name) return memory;
        return std::nullopt;
    }

    std::optional<test_support::TempWorkingFolder> folder_;
};

TEST_F(MemoryManagerWindowTest, StoreButtonAddsOnlyACompleteForm) {
    MemoryForm& form = state.ui.memory_form;
    form.name = "FT8";
    form.frequency_mhz = "7,074";
    form.mode = RadioMode::Usb;
    form.is_data = true;
    // Located once, while the form is complete; the same point is then clicked for the unreadable
    // frequencies too.
    const auto store = locate(form_button("btn_add_to_database"));
    ASSERT_TRUE(store);

    const auto before = state.lists.memory_list;
    // Inner spaces, two separators, a leading space and an exponent are each refused, while a
    // comma is accepted as the decimal separator: "7,074" is stored as 7,074,000 Hz.
    for (const char* unreadable : {"7 074", "7.074.000", " 7.074", "1e13"}) {
        form.frequency_mhz = unreadable; // the button stays inert
        click(*store, body());
        EXPECT_EQ(state.lists.memory_list, before) << unreadable;
        EXPECT_EQ(form.name, "FT8");
    }
    form.frequency_mhz = "7,074";
    click(*store, body());
    const auto added = listed("FT8");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->frequency, 7'074'000u);
    EXPECT_EQ(added->category, kSwl);
    EXPECT_TRUE(added->is_data);
    EXPECT_TRUE(form.name.empty());
    EXPECT_TRUE(form.frequency_mhz.empty());
    EXPECT_EQ(form.mode, RadioMode::Usb); // kept for the next entry
}

TEST_F(MemoryManagerWindowTest, SectionsOpenOnOrderAndRowsActOnTheirMemory) {
    // A copy, since the entry is deleted from the list at the end and its id and name are still
    // needed.
    const MemoryEntry first = state.lists.memory_list.front();
    EXPECT_FALSE(locate(row_id(first))); // sections start closed
    expand_all();
    ASSERT_TRUE(locate(row_id(first))); // and stay open once the order is gone
    EXPECT_FALSE(state.ui.memory_expand_request);

    // The link is brought up so that tuning from the row has somewhere to send its commands.
    link_up();
    ASSERT_TRUE(click_item(row_button(first, "✏##modify")));
    EXPECT_EQ(state.ui.memory_form.editing_id, first.id);
    EXPECT_EQ(state.ui.memory_form.name, first.name);
    EXPECT_EQ(state.radio.active().hz, 7'074'000u); // the button does not tune
    EXPECT_TRUE(locate(form_button("btn_cancel")));

    // A click on the row, unlike one on its buttons, tunes the radio to the memory and sends to
    // the link.
    ASSERT_TRUE(click_item(row_id(first)));
    EXPECT_EQ(state.radio.active().hz, first.frequency);
    EXPECT_FALSE(sent().empty());

    ASSERT_TRUE(click_item(row_button(first, "🗑##delete")));
    EXPECT_FALSE(listed(first.name));
    EXPECT_EQ(state.radio.active().hz, first.frequency);
}

TEST_F(MemoryManagerWindowTest, LastMemoryDeletedBringsTheDefaultsBack) {
    auto connection = open_database();
    ASSERT_TRUE(connection);
    // Removes rows behind the window's back, so the list in memory has to be loaded again. The
    // size check then confirms that exactly the one named entry is left.
    ASSERT_TRUE(
        connection->execute_batch("DELETE FROM memories WHERE name <> 'WWV Colorado USA (Standard)'"));
    state.lists.memory_list = load_memories();
    ASSERT_EQ(state.lists.memory_list.size(), 1u);
    expand_all();
    ASSERT_TRUE(click_item(row_button(state.lists.memory_list[0], "🗑##delete")));
    EXPECT_EQ(state.lists.memory_list.size(), 23u);
}

// In the smallest window the two columns of a form row stand side by side, their fields level, and the
// right-hand field ends inside the window.
TEST_F(MemoryManagerWindowTest, FormColumnsLineUpInTheSmallestWindow) {
    size = ImVec2(window_row(Window::MemoryManager).minimum->width, 600);
    // The base set-up has already run with the old size, so ImGui's display size has to be changed
    // along with it.
    ImGui::GetIO().DisplaySize = size;
    // The item's top edge, to the point: found on the grid, then followed upwards.
    const auto top_of = [&](std::string_view id) -> std::optional<ImVec2> {
        // frame() gives the id under the pointer, so the point climbs by 1 while the next one up
        // still hits the item. The grid alone could land at different depths in two fields that
        // are level.
        auto at = locate(item_id(id));
        while (at && frame(ImVec2(at->x, at->y - 1), false, body()) == item_id(id))
            at->y -= 1;
        return at;
    };
    // The last point inside the window's content, which ends at its padding.
    const float right_edge = size.x - ImGui::GetStyle().WindowPadding.x - 1;
    for (const auto& [left_id, right_id] :
         {std::pair{"##category", "##name"}, std::pair{"##frequency", "##mode"}}) {
        const auto left = top_of(left_id);
        const auto right = top_of(right_id);
        ASSERT_TRUE(left && right) << left_id;
        EXPECT_EQ(left->y, right->y) << right_id;
        EXPECT_GT(right->x, left->x) << right_id;
        // Just inside the right-hand limit the pointer must no longer hit the field; if it did,
        // the field would reach the window's padding or beyond.
        EXPECT_NE(frame(ImVec2(right_edge, right->y + 2), false, body()), item_id(right_id))
            << right_id << " runs out of the window";
    }
}

// A list far longer than its area (the toolkit lays out only the rows in view): it keeps the whole list's
// height, and scrolled to its middle it shows the rows there, each of which tunes to its own memory.
TEST_F(MemoryManagerWindowTest, ALongListShowsAndTunesTheRowsScrolledTo) {
    constexpr int kCount = 100'000;
    std::vector<MemoryEntry> many;
    // The index can be read back from both name and frequency: entry 50,000 is "M50000", with id
    // 50,001 and 10,500,000 Hz.
    for (int i = 0; i < kCount; ++i)
        many.push_back(MemoryEntry{i + 1, "Essai", fmt::format("M{}", i),
                                   10'000'000 + 10 * static_cast<std::uint64_t>(i), RadioMode::Usb, false, 1,
                                   0});
    state.lists.memory_list = many;
    expand_all();
    frame(ImVec2(size.x - 2, size.y - 2), false, body());
    ImGuiWindow* list = nullptr;
    for (ImGuiWindow* window : GImGui->Windows)
        if (std::string_view(window->Name).find("##memory_list") != std::string_view::npos) list = window;
    ASSERT_NE(list, nullptr);
    // ScrollMax is the content's height less the visible part, so it comes out this large only if
    // the rows not laid out are counted too.
    EXPECT_GT(list->ScrollMax.y, kCount * kMemoryRowHeight);
    // ImGui applies a requested scroll when the window next begins, so frames are drawn before the
    // glyphs are read.
    ImGui::SetScrollY(list, list->ScrollMax.y / 2);
    frame(ImVec2(size.x - 2, size.y - 2), false, body());
    frame(ImVec2(size.x - 2, size.y - 2), false, body());
    const std::string shown =
        test_support::glyph_text(test_support::drawn_glyphs(*list->DrawList, *ImGui::GetIO().Fonts));
    std::vector<int> rows;
    // In the drawn text, which has no spaces, the name comes straight after a closing bracket;
    // matching the bracket keeps other M's out.
    const std::regex name(R"(\]M([0-9]+))");
    for (auto it = std::sregex_iterator(shown.begin(), shown.end(), name); it != std::sregex_iterator(); ++it)
        rows.push_back(std::stoi((*it)[1]));
    ASSERT_GE(rows.size(), 3u) << shown;
    EXPECT_LE(rows.size(), 12u) << "rows far out of view were drawn";
    for (const int row : rows)
        EXPECT_NEAR(row, kCount / 2, 20);
    // The middle one of the rows drawn, since those at the ends may be partly cut by the edge of
    // the area.
    const int middle = rows[rows.size() / 2];
    ASSERT_TRUE(click_item(row_id(many[static_cast<std::size_t>(middle)])));
    EXPECT_EQ(state.radio.active().hz, 10'000'000 + 10 * static_cast<std::uint64_t>(middle));
}

TEST_F(MemoryManagerWindowTest, RowNearTheFrequencyIsLit) {
    // 7,075,000 is exactly 1,000 Hz above the tuned 7,074,000 and is still lit; the entry 1 Hz
    // further, used below, is not.
    state.lists.memory_list = {MemoryEntry{1, "A", "near", 7'075'000, RadioMode::Usb, false, 1, 0}};
    expand_all();
    frame(ImVec2(size.x - 2, size.y - 2), false, body());
    // Looks through the vertices of every window, because the list is drawn in a child window with
    // a draw list of its own.
    const auto painted = [](ImU32 colour) {
        for (ImGuiWindow* window : GImGui->Windows)
            for (const ImDrawVert& v : window->DrawList->VtxBuffer)
                if (v.col == colour) return true;
        return false;
    };
    EXPECT_TRUE(painted(im_colour(kLit)));
    state.lists.memory_list = {MemoryEntry{1, "A", "near", 7'075'001, RadioMode::Usb, false, 1, 0}};
    // The category is still "A", so the section keeps its id and needs no second expand order.
    frame(ImVec2(size.x - 2, size.y - 2), false, body());
    EXPECT_FALSE(painted(im_colour(kLit)));
}

} // namespace
} // namespace tavirex
