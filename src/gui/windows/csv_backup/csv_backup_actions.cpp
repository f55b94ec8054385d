#include "gui/windows/csv_backup/csv_backup_actions.h"

#include "database/database.h"
#include "database/eibi_csv.h"
#include "database/memories_csv.h"
#include "database/settings_csv.h"
#include "gui/app/imported_settings.h"
#include "gui/app/language/language_config.h"
#include "gui/app/settings/settings_binding.h"
#include "gui/app/tuning.h"

#include <fmt/format.h>
#include <string>
#include <unordered_set>

namespace tavirex {
namespace {

struct BackupTexts {
    std::string_view exported;
    std::string_view imported;
};

constexpr BackupTexts texts_of(CsvBackup backup) {
    switch (backup) {
    case CsvBackup::Settings:
        return {"status_settings_exported", "status_settings_imported"};
    case CsvBackup::Memories:
        return {"status_memories_exported", "status_memories_restored"};
    case CsvBackup::Eibi:
        break;
    }
    return {"status_eibi_exported", "status_eibi_imported"};
}

Status export_backup(CsvBackup backup, const std::string& path) {
    switch (backup) {
    case CsvBackup::Settings:
        return export_settings_csv(path);
    case CsvBackup::Memories:
        return export_memories_csv(path);
    case CsvBackup::Eibi:
        break;
    }
    return export_eibi_csv(path);
}

// The program's own settings keys: the only ones an import applies to the running state.
bool is_setting_key(std::string_view key) {
    static const std::unordered_set<std::string> keys = [] {
        const auto list = setting_keys();
        return std::unordered_set<std::string>(list.begin(), list.end());
    }();
    return keys.contains(std::string(key));
}

// Imports the file; the running state follows the table that was just replaced or updated (a settings import
// applies the settings the file held, and only those).
Result<std::size_t> import_backup(AppState& state, CsvBackup backup, const std::string& path,
                                  WindowCommands& windows) {
    switch (backup) {
    case CsvBackup::Settings: {
        auto imported = import_settings_csv(path, is_setting_key);
        if (!imported) return make_error(imported.error());
        apply_imported_settings(state, imported->values, windows);
        return imported->stored;
    }
    case CsvBackup::Memories: {
        auto stored = import_memories_csv(path);
        if (stored) state.lists.memory_list = init_database();
        return stored;
    }
    case CsvBackup::Eibi:
        break;
    }
    auto stored = import_eibi_csv(path);
    if (stored) refresh_eibi_lists(state);
    return stored;
}

} // namespace

std::string& csv_backup_path(AppState& state, CsvBackup backup) {
    switch (backup) {
    case CsvBackup::Settings:
        return state.ui.settings_csv_path;
    case CsvBackup::Memories:
        return state.ui.memories_csv_path;
    case CsvBackup::Eibi:
        break;
    }
    return state.ui.eibi_csv_path;
}

std::string csv_success_text(const LanguageConfig& language, std::string_view status_key,
                             std::optional<std::size_t> stored) {
    const std::string_view status = tr(language, status_key);
    if (!stored) return std::string(status);
    return fmt::format("{} — {} {}", status, tr(language, std::string_view("lbl_records_stored")), *stored);
}

std::string csv_error_text(const LanguageConfig& language, std::string_view error) {
    return fmt::format("{}: {}", tr(language, std::string_view("status_error")), error);
}

void run_csv_backup(AppState& state, CsvBackup backup, CsvAction action, WindowCommands& windows) {
    const std::string path = csv_backup_path(state, backup);
    const BackupTexts texts = texts_of(backup);
    if (action == CsvAction::Export) {
        const Status exported = export_backup(backup, path);
        state.ui.csv_status_text = exported ? csv_success_text(state.language_config, texts.exported)
                                            : csv_error_text(state.language_config, exported.error());
        return;
    }
    const auto stored = import_backup(state, backup, path, windows);
    if (!stored) {
        state.ui.csv_status_text = csv_error_text(state.language_config, stored.error());
        return;
    }
    // After the settings import the language may have changed: the status speaks the new one.
    state.ui.csv_status_text = csv_success_text(state.language_config, texts.imported, *stored);
}

} // namespace tavirex
