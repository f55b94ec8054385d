#pragma once
// The help text of the info window: "info.txt" in the working folder, with a built-in text when the file
// cannot be read as UTF-8.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tavirex {

inline constexpr const char* kInfoTextFile = "info.txt";

// Larger files are not a help text; they are left alone and the built-in text is shown.
inline constexpr std::uintmax_t kMaxInfoTextBytes = 4 * 1024 * 1024;

std::string_view built_in_info_text();

// The whole file as UTF-8 text; absent when it is missing, not a regular file, unreadable, larger than
// kMaxInfoTextBytes or not valid UTF-8. Never writes.
std::optional<std::string> read_info_text(const std::filesystem::path& file);

// The file's text; the built-in text when it cannot be read, is too large or is not UTF-8. The built-in text
// is written to the file only when no file exists, so a user's file is never overwritten. Write errors are
// ignored.
std::string load_info_text(const std::filesystem::path& file);

} // namespace tavirex
