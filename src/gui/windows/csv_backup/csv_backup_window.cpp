/*
 * Draws one box for each entry of `kRows` and, below them, a status line rebuilt from the state in
 * every frame. The boxes edit the file names in place and hand a click to `start_csv_backup`.
 * Nothing here waits for a result: `csv_job`, `csv_status_text` and `csv_notice` carry the
 * progress and the outcome to the status line.
 */
#include "gui/windows/csv_backup/csv_backup_window.h"

#include "gui/app/language/language_config.h"
#include "gui/widgets/group_box.h"
#include "gui/widgets/im_colour.h"
#include "gui/widgets/label_colour.h"
#include "gui/widgets/ui_helpers.h"
#include "gui/windows/csv_backup/csv_backup_actions.h"

#include <array>
#include <chrono>
#include <fmt/format.h>
#include <imgui.h>

namespace tavirex {
namespace {

constexpr Rgba8 kStatusColour{255, 255, 0, 255};
constexpr std::chrono::milliseconds kCsvProgressRepaint{200};

struct BackupRow {
    CsvBackup backup;
    std::string_view title_key;
    const char* id; // keeps the rows' widgets apart, their labels being equal
};

// The boxes appear from top to bottom in this order.
constexpr std::array<BackupRow, 3> kRows{{
    {CsvBackup::Settings, "lbl_settings_csv", "settings_csv"},
    {CsvBackup::Memories, "lbl_memories_csv", "memories_csv"},
    {CsvBackup::Eibi, "lbl_eibi_csv", "eibi_csv"},
}};

// The texts every row shows, translated once per frame.
struct RowTexts {
    // Stays a view because it is passed on with its length; the two labels are owned strings
    // because ImGui::Button needs a terminating zero.
    std::string_view file;
    std::string export_label;
    std::string import_label;
};

void backup_buttons(const ConfigUi& ui, const BackupRow& row, const RowTexts& texts) {
    ImGui::PushID(row.id);
    if (ImGui::Button(texts.export_label.c_str())) start_csv_backup(ui.state, row.backup, CsvAction::Export);
    ImGui::SameLine();
    if (ImGui::Button(texts.import_label.c_str())) start_csv_backup(ui.state, row.backup, CsvAction::Import);
    ImGui::PopID();
}

void backup_box(const ConfigUi& ui, const BackupRow& row, const RowTexts& texts) {
    group_box([&] {
        {
            // The inner scope ends the strong font before the field and the buttons are drawn.
            const shell::ScopedFont strong(ui.fonts, shell::FontRole::Strong, shell::kDefaultFontSize);
            const std::string_view title = tr(ui.state.language_config, row.title_key);
            ImGui::TextUnformatted(title.data(), title.data() + title.size());
        }
        // ImGui hides what follows "##" but takes it into the ID. The field lies outside the
        // PushID of `backup_buttons`, so the row's id goes into its name, as in
        // "##settings_csv_file".
        const std::string field_id = fmt::format("##{}_file", row.id);
        labelled_text_field(texts.file, field_id.c_str(), csv_backup_path(ui.state, row.backup));
        backup_buttons(ui, row, texts);
    });
}

} // namespace

void labelled_text_field(std::string_view label_text, const char* id, std::string& text) {
    row_label(label_text);
    (void)text_field(id, text);
}

std::string csv_status_line(const AppState& state) {
    const std::string_view label = tr(state.language_config, std::string_view("lbl_status"));
    // Without a job `csv_notice` is left out, even if it still holds text.
    if (!state.ui.csv_job) return fmt::format("{} : {}", label, state.ui.csv_status_text);
    std::string line = fmt::format("{} : {}", label, csv_progress_text(state.language_config, *state.ui.csv_job));
    if (!state.ui.csv_notice.empty()) line += "\n" + state.ui.csv_notice;
    return line;
}

void csv_backups_panel(const ConfigUi& ui) {
    const LanguageConfig& language = ui.state.language_config;
    const RowTexts texts{tr(language, std::string_view("lbl_file")),
                         std::string(tr(language, std::string_view("btn_export"))),
                         std::string(tr(language, std::string_view("btn_import")))};
    heading(ui, tr(language, std::string_view("lbl_csv_backups_mgmt")));
    add_space(5);
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        if (i > 0) add_space(5);
        backup_box(ui, kRows[i], texts);
    }
    add_space(10);
    ImGui::Separator();
    const shell::ScopedFont italic(ui.fonts, shell::FontRole::Italic, shell::kDefaultFontSize);
    ImGui::PushStyleColor(ImGuiCol_Text, label_im_colour(kStatusColour));
    // Built after the boxes, so what a click changed in the state above already shows in this
    // frame.
    const std::string status = csv_status_line(ui.state);
    // A refusal names the file and the header it expected: the whole text must show at any width.
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(status.data(), status.data() + status.size());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

void show_csv_viewport(AppState& state, shell::ViewportContext& ctx) {
    // Tested after the panel, so a job that a click started in this very frame also gets its
    // repaint.
    csv_backups_panel(ConfigUi{state, ctx.fonts(), ImGui::GetContentRegionAvail().x});
    // The work goes on on the worker: its progress is drawn again every so often while it runs.
    if (state.ui.csv_job) ctx.repaint().request_repaint_after(kCsvProgressRepaint);
}

} // namespace tavirex
