#pragma once
// Reading "languages.json": the active language and the tables of every language.

#include "gui/app/language/language_config.h"
#include "platform/result.h"

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace tavirex {

inline constexpr const char* kLanguageFileName = "languages.json";

// A translation file larger than this is refused rather than read into memory.
inline constexpr std::size_t kMaxLanguageFileBytes = 16u * 1024 * 1024;

// Replaces the configuration's language and tables with the file's. On any error the configuration is left
// as it was and the error's French text is returned.
Status load_language_file(LanguageConfig& config, const std::filesystem::path& path);

// The JSON text of a translation file: an object with "active_language" (a string) and "translations"
// (language code to an object of key to text), or the same two values as an array of exactly two elements.
// A member given twice is an error; other members are ignored; a key twice in one table keeps its last text.
// Errors describe what was wrong and end with the line and column where it was found.
Result<LanguageConfig> parse_language_json(std::string_view text);

} // namespace tavirex
