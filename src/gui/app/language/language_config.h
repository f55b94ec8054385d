#pragma once
// The translation tables of the user interface and the lookup every window makes for its labels.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tavirex {

// Lets the tables be searched with a string_view, so a lookup copies nothing.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

// Translation key to translated text.
using TranslationTable = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;
// Language code ("fr", "en", ...) to its table.
using TranslationTables = std::unordered_map<std::string, TranslationTable, TextHash, std::equal_to<>>;

// The language whose table serves lookups when the active one has none.
inline constexpr std::string_view kFallbackLanguage = "fr";

struct LanguageConfig {
    std::string active_language = "fr"; // compared as written, byte for byte
    TranslationTables translations;
};

// French active, no tables: every lookup shows its key until a file is loaded.
LanguageConfig default_language_config();

// The active language's text for the key (French's when the active language has no table), else the key
// itself. Never allocates; the text stays valid while
// neither the configuration nor the key changes.
std::string_view tr(const LanguageConfig& config, std::string_view key);
// The same for a key given as a C string, returning a C string (labels of the GUI toolkit need one).
const char* tr(const LanguageConfig& config, const char* key);

} // namespace tavirex
