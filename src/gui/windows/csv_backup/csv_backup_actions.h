#pragma once
// What the CSV backup window's buttons do, free of any window: run one export or import on the store's
// worker (the window thread never waits for a file or the store), show how far it has come, and put its
// outcome in `csv_status_text` when its result arrives; after an import, bring the running state in step with
// the table.

#include "gui/app/app_state.h"
#include "gui/app/window_commands.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavirex {

enum class CsvBackup : std::uint8_t { Settings, Memories, Eibi };
enum class CsvAction : std::uint8_t { Export, Import };

// The file name typed for a backup (a bare name is in the working folder).
std::string& csv_backup_path(AppState& state, CsvBackup backup);

// Starts the action on the store's worker; one at a time: while one runs, another is refused with
// `csv_notice`. When its result is taken (take_store_results): exports leave the state alone; a settings
// import makes the imported settings the running ones (open windows move through the window commands); a
// memories import reloads `memory_list`; an EiBi import refreshes both EiBi lists. A failure, a file without
// records among them, changes nothing but the status.
void start_csv_backup(AppState& state, CsvBackup backup, CsvAction action);

// Whether an export or import runs.
bool csv_backup_running(const AppState& state);

// What the window shows while one runs: the file, and for an import the records read and the share of the
// file read.
std::string csv_progress_text(const LanguageConfig& language, const CsvJobInProgress& job);

// The refusal of a second action while one runs.
std::string csv_busy_text(const LanguageConfig& language, const CsvJobInProgress& job);

// "<translated success>  — <translated records label> <count>" for an import, the translated success alone
// for an export.
std::string csv_success_text(const LanguageConfig& language, std::string_view status_key,
                             std::optional<std::size_t> stored = std::nullopt);
// "<translated error>: <error text>".
std::string csv_error_text(const LanguageConfig& language, std::string_view error);

} // namespace tavirex
