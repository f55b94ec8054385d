#pragma once
// What the CSV backup window's buttons do, free of any window: run one export or import on the GUI thread
// and put its outcome in `csv_status_text`; after an import, bring the running state in step with the table.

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

// Runs the action. Exports leave the state alone. A settings import makes the imported settings the running
// ones (open windows move through `windows`); a memories import reloads `memory_list` (the defaults come
// back when nothing was stored); an EiBi import refreshes both EiBi lists. A failure changes nothing but the
// status.
void run_csv_backup(AppState& state, CsvBackup backup, CsvAction action, WindowCommands& windows);

// "<translated success>  — <translated records label> <count>" for an import, the translated success alone
// for an export.
std::string csv_success_text(const LanguageConfig& language, std::string_view status_key,
                             std::optional<std::size_t> stored = std::nullopt);
// "<translated error>: <error text>".
std::string csv_error_text(const LanguageConfig& language, std::string_view error);

} // namespace tavirex
