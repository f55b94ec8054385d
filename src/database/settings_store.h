#pragma once
// The `settings` table as a whole: every row read into a map, and a list of pairs written in one transaction.
// Keys and values are opaque texts here; what they mean is the settings schema's business.

#include "platform/result.h"

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tavirex {

using SettingsMap = std::unordered_map<std::string, std::string>;
using SettingPair = std::pair<std::string, std::string>;
using SettingPairs = std::vector<SettingPair>;

// Inserts a key or replaces its value.
inline constexpr std::string_view kUpsertSettingSql =
    "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

// Every row whose key and value are both texts; empty when the database or the table cannot be read.
SettingsMap load_settings();
// The same rows, but a database that cannot be opened or read is an error (a backup must not pass an
// unreadable table for an empty one).
Result<SettingsMap> read_settings_table();

// Inserts or replaces every pair, in order, all in one transaction: on any error nothing of the list is
// stored and the engine's error is returned. Rows not in the list are left alone.
Status save_settings(std::span<const SettingPair> pairs);

} // namespace tavirex
