#pragma once
// "waterfall_history.bin": the kept scope lines, newest first, each exactly `width` bytes, no header.

#include "gui/app/scope_state.h"
#include "platform/result.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <span>

namespace tavirex {

inline constexpr const char* kWaterfallHistoryFile = "waterfall_history.bin";

// Cuts bytes into whole rows of `width` in order, at most `max_rows` of them; a shorter tail is dropped.
std::deque<ScopeRow> cut_history_rows(std::span<const std::uint8_t> bytes, std::uint64_t width,
                                      std::uint64_t max_rows);

// Reads at most width x max_rows bytes of the file and cuts them into rows. Absent when the file cannot be
// opened or read, or when the width is 0.
std::optional<std::deque<ScopeRow>> read_waterfall_history(const std::filesystem::path& file,
                                                           std::uint64_t width, std::uint64_t max_rows);

// Writes every row whole, in order, into a new file that then replaces the old one (as the CSV exports do):
// when anything fails the old file stays as it was.
Status write_waterfall_history(const std::filesystem::path& file, const std::deque<ScopeRow>& history);

} // namespace tavirex
