/*
 * Draws the CSV backup window in a test host, clicks its buttons and checks the painted colours,
 * the layout, the status text and the files written. Widgets are found by recomputing their
 * toolkit identities and probing for them with the pointer, so the row and label keys used here
 * must match those the window draws with.
 */
#include "database/database.h"
#include "gui/theme/text_contrast.h"
#include "gui/theme/theme_visuals.h"
#include "gui/windows/csv_backup/csv_backup_window.h"
#include "support/file_bytes.h"
#include "support/temp_working_folder.h"
#include "support/ui_fixture.h"

#include <filesystem>
#include <optional>

namespace tavirex {
namespace {

// The CSV backup window's content in a working folder of its own, where its buttons write and read.
class CsvBackupPanelTest : public testing::UiFixture {
  protected:
    // The size is set before the base fixture starts, and the folder is entered before
    // init_database, so the database is set up inside it. TearDown undoes this in reverse.
    void SetUp() override {
        size = ImVec2(420, 360);
        UiFixture::SetUp();
        folder_.emplace();
        state.lists.memory_list = init_database();
    }
    void TearDown() override {
        folder_.reset();
        UiFixture::TearDown();
    }
    std::function<void(shell::ViewportContext&)> body() {
        return [this](shell::ViewportContext& ctx) { show_csv_viewport(state, ctx); };
    }
    // Parks the pointer near the lower right corner, at (418, 358) in this window.
    ImVec2 idle() { return ImVec2(size.x - 2, size.y - 2); }
    // A row's button, as the toolkit names it under the row's own identity.
    ImGuiID button_id(std::string_view row, std::string_view label) {
        // The hashes are nested as the toolkit nests identities: host, then row, then label. The
        // row is needed because the same label, such as btn_export, appears in several rows.
        return ImHashStr(label.data(), label.size(), ImHashStr(row.data(), row.size(), host_id()));
    }
    std::optional<ImVec2> locate(ImGuiID id) { return UiFixture::locate(id, body(), ImVec2(12, 4)); }
    // Looks for a vertex of exactly this opaque colour in what the host window last drew, so a
    // frame must have run first.
    bool painted(Rgba8 c) {
        const ImU32 colour = IM_COL32(c.r, c.g, c.b, 255);
        for (const ImDrawVert& v : ImGui::FindWindowByName("host")->DrawList->VtxBuffer)
            if (v.col == colour) return true;
        return false;
    }

    std::optional<test_support::TempWorkingFolder> folder_;
};

TEST_F(CsvBackupPanelTest, StatusLineWaitsInYellowInEveryTheme) {
    EXPECT_EQ(csv_status_line(state), "lbl_status : En attente...");
    for (const Theme theme : {Theme::Dark, Theme::Light}) {
        state.settings.selected_theme = theme;
        apply_theme(ImGui::GetStyle(), static_cast<std::size_t>(theme)); // as every frame does
        frame(idle(), false, body());
        // On the Light theme's near-white the yellow is darkened to read (the same hue).
        const ThemeVisuals& v = theme_visuals(static_cast<std::size_t>(theme));
        EXPECT_TRUE(painted(legible_text_colour(Rgba8{255, 255, 0, 255}, v.panel_fill)));
    }
    // The loop ended on the Light theme, so its last frame is the one searched here.
    EXPECT_TRUE(painted(Rgba8{13, 71, 161, 255})); // the Light theme's heading
    state.settings.selected_theme = Theme::Dark;
    apply_theme(ImGui::GetStyle(), kThemeDark);
    frame(idle(), false, body());
    EXPECT_TRUE(painted(Rgba8{100, 200, 255, 255}));
}

TEST_F(CsvBackupPanelTest, ALongStatusIsWrappedToTheWindow) {
    state.ui.csv_status_text =
        "status_error: « memories_backup.csv » n'est pas la bonne sauvegarde : première ligne "
        "« category;name;frequency;mode;is_data;filter;preamp » attendue";
    frame(idle(), false, body());
    // The toolkit works out ContentSize from the previous frame's layout, so the long text is
    // measured only when a second frame begins.
    frame(idle(), false, body());
    const ImGuiWindow* host = ImGui::FindWindowByName("host");
    ASSERT_NE(host, nullptr);
    EXPECT_LE(host->ContentSize.x, size.x) << "the status line runs past the window's right edge";
}

TEST_F(CsvBackupPanelTest, ButtonsRunTheirOwnRowsBackup) {
    const auto settings_export = locate(button_id("settings_csv", "btn_export"));
    ASSERT_TRUE(settings_export);
    click(*settings_export, body());
    EXPECT_TRUE(std::filesystem::exists("settings_backup.csv"));
    EXPECT_FALSE(std::filesystem::exists("memories_backup.csv"));
    EXPECT_EQ(state.ui.csv_status_text, "status_settings_exported");

    // A settings header in the memories file makes the import fail, which must leave the 23
    // memories in place.
    testing::write_file("memories_backup.csv", "key;value\n");
    const auto memories_import = locate(button_id("memories_csv", "btn_import"));
    ASSERT_TRUE(memories_import);
    // The heights also fix the order of the rows from the top: settings, memories, eibi.
    ASSERT_GT(memories_import->y, settings_export->y);
    click(*memories_import, body());
    EXPECT_TRUE(state.ui.csv_status_text.starts_with("status_error: ")) << state.ui.csv_status_text;
    EXPECT_EQ(state.lists.memory_list.size(), 23u);

    const auto eibi_export = locate(button_id("eibi_csv", "btn_export"));
    ASSERT_TRUE(eibi_export);
    EXPECT_GT(eibi_export->y, memories_import->y);
    click(*eibi_export, body());
    EXPECT_EQ(state.ui.csv_status_text, "status_eibi_exported");
}

} // namespace
} // namespace tavirex
