#include "gui/windows/csv_backup/csv_backup_actions.h"

#include "database/database.h"
#include "database/eibi.h"
#include "database/eibi_csv.h"
#include "database/memories_csv.h"
#include "database/settings_csv.h"
#include "gui/app/imported_settings.h"
#include "gui/app/language/fill_in.h"
#include "gui/app/language/language_config.h"
#include "gui/app/settings/settings_binding.h"
#include "gui/app/tuning.h"

#include <algorithm>
#include <cstdio>
#include <fmt/format.h>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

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

// The job has ended: its outcome replaces the progress in the status line.
void end_job(AppState& state, std::string status) {
    state.ui.csv_job.reset();
    state.ui.csv_notice.clear();
    state.ui.csv_status_text = std::move(status);
}

// An import's outcome. After a settings import the language may have changed: the status speaks the new one.
void report(AppState& state, std::string_view success_key, const Result<std::size_t>& outcome) {
    end_job(state, outcome ? csv_success_text(state.language_config, success_key, *outcome)
                           : csv_error_text(state.language_config, outcome.error()));
}

StoreResult export_result(const Status& exported, std::string_view success_key) {
    return [exported, success_key](AppState& state, WindowCommands&) {
        end_job(state, exported ? csv_success_text(state.language_config, success_key)
                                : csv_error_text(state.language_config, exported.error()));
    };
}

// The EiBi lists' question when the import started: the worker reads the new table's answers.
struct EibiQuery {
    std::string search_text;
    std::uint64_t hz = 0;
};

// An import the close came upon: its result is never shown, so the console says which table stays, the
// old one (rolled back) or the whole new one (the commit came first).
void say_close_outcome(const std::string& path, const Result<std::size_t>& outcome) {
    const std::string head = fmt::format("Fermeture pendant l'importation de « {} »", path);
    if (outcome)
        fmt::print(stderr, "{} : importation terminée avant, {} enregistrements.\n", head, *outcome);
    else if (outcome.error() == kCsvImportCancelledText)
        fmt::print(stderr, "⚠️ {} : importation annulée, table inchangée.\n", head);
    else
        fmt::print(stderr, "⚠️ {} : table inchangée ({}).\n", head, outcome.error());
    std::fflush(stderr);
}

// True when the program closes: the outcome is said on the console and nothing more is read.
bool closing(const CsvProgress& progress, const std::string& path, const Result<std::size_t>& outcome) {
    if (progress.cancel == nullptr || !progress.cancel->load()) return false;
    say_close_outcome(path, outcome);
    return true;
}

StoreResult import_eibi(const std::string& path, CsvProgress& progress, const EibiQuery& query) {
    const std::string_view key = texts_of(CsvBackup::Eibi).imported;
    auto stored = import_eibi_csv(path, &progress);
    if (closing(progress, path, stored)) return {};
    if (!stored) return [stored, key](AppState& state, WindowCommands&) { report(state, key, stored); };
    StationLists lists;
    lists.eibi_results = search_eibi(query.search_text, query.hz);
    lists.nearby_stations = eibi_near_frequency(query.hz);
    return [stored, lists = std::move(lists), query, key](AppState& state, WindowCommands&) mutable {
        // Tuned or typed meanwhile: the lists are read again for what is asked now.
        if (state.ui.eibi_search_text == query.search_text && state.radio.active().hz == query.hz) {
            state.lists.eibi_results = std::move(lists.eibi_results);
            state.lists.nearby_stations = std::move(lists.nearby_stations);
        } else {
            refresh_eibi_lists(state);
        }
        report(state, key, stored);
    };
}

// Imports the file on the worker; the result brings the running state in step with the table that was just
// replaced or updated (a settings import applies the settings the file held, and only those).
StoreResult import_backup(CsvBackup backup, const std::string& path, CsvProgress& progress,
                          const EibiQuery& query, SettingsImportLog& settings_imports) {
    const std::string_view key = texts_of(backup).imported;
    switch (backup) {
    case CsvBackup::Settings: {
        auto imported = import_settings_csv(path, is_setting_key, &progress);
        // Noted before anything else: a save queued behind this job, the close's too, keeps these keys.
        const std::uint64_t number = imported ? settings_imports.note(imported->values) : 0;
        if (closing(progress, path,
                    imported ? Result<std::size_t>(imported->stored) : make_error(imported.error())))
            return {};
        return [imported = std::move(imported), key, number](AppState& state, WindowCommands& windows) {
            if (imported) {
                state.store->settings_imports().applied(number);
                apply_imported_settings(state, imported->values, windows);
            }
            report(state, key,
                   imported ? Result<std::size_t>(imported->stored) : make_error(imported.error()));
        };
    }
    case CsvBackup::Memories: {
        auto stored = import_memories_csv(path, &progress);
        if (closing(progress, path, stored)) return {};
        std::optional<MemoryList> list; // grouped here, on the worker, not in a frame
        if (stored) list = MemoryList(init_database());
        return [stored, list = std::move(list), key](AppState& state, WindowCommands&) mutable {
            if (list) state.lists.memory_list = std::move(*list);
            report(state, key, stored);
        };
    }
    case CsvBackup::Eibi:
        break;
    }
    return import_eibi(path, progress, query);
}

std::uint64_t percent_of(std::uint64_t part, std::uint64_t whole) {
    return whole == 0 ? 0 : std::min<std::uint64_t>(100, part * 100 / whole);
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

bool csv_backup_running(const AppState& state) {
    return state.ui.csv_job.has_value();
}

std::string csv_progress_text(const LanguageConfig& language, const CsvJobInProgress& job) {
    if (!job.import) return tr_fill(language, "msg_csv_exporting", {job.path});
    const std::uint64_t records = job.progress->records.load(std::memory_order_relaxed);
    const std::uint64_t percent = percent_of(job.progress->bytes_read.load(std::memory_order_relaxed),
                                             job.progress->file_bytes.load(std::memory_order_relaxed));
    return tr_fill(language, "msg_csv_importing",
                   {job.path, fmt::format("{}", records), fmt::format("{}", percent)});
}

std::string csv_busy_text(const LanguageConfig& language, const CsvJobInProgress& job) {
    return tr_fill(language, job.import ? "msg_csv_busy_import" : "msg_csv_busy_export", {job.path});
}

void start_csv_backup(AppState& state, CsvBackup backup, CsvAction action) {
    if (state.ui.csv_job) {
        state.ui.csv_notice = csv_busy_text(state.language_config, *state.ui.csv_job);
        return;
    }
    const std::string path = csv_backup_path(state, backup);
    auto progress = std::make_shared<CsvProgress>();
    state.ui.csv_job = CsvJobInProgress{action == CsvAction::Import, path, progress};
    state.ui.csv_notice.clear();
    const EibiQuery query{state.ui.eibi_search_text, state.radio.active().hz};
    SettingsImportLog& imports = state.store->settings_imports();
    const Status started = state.store->submit(
        [backup, action, path, progress, query, &imports](const std::atomic<bool>& stopping) {
            progress->cancel = &stopping;
            if (action == CsvAction::Export)
                return export_result(export_backup(backup, path), texts_of(backup).exported);
            return import_backup(backup, path, *progress, query, imports);
        });
    if (!started) {
        state.ui.csv_job.reset();
        state.ui.csv_status_text = csv_error_text(state.language_config, started.error());
    }
}

} // namespace tavirex
