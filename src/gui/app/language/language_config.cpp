/*
 * Looks a key up in one language's table and hands back the stored text itself, not a copy, or the
 * caller's own key when no text is found.
 */
#include "gui/app/language/language_config.h"

namespace tavirex {
namespace {

const std::string* find_text(const LanguageConfig& config, std::string_view key) {
    auto table = config.translations.find(std::string_view(config.active_language));
    // The fallback replaces a missing table only: a key absent from an existing active table is
    // not sought in French.
    if (table == config.translations.end()) table = config.translations.find(kFallbackLanguage);
    if (table == config.translations.end()) return nullptr;
    const auto text = table->second.find(key);
    return text == table->second.end() ? nullptr : &text->second;
}

} // namespace

LanguageConfig default_language_config() {
    return LanguageConfig{};
}

std::string_view tr(const LanguageConfig& config, std::string_view key) {
    const std::string* text = find_text(config, key);
    return text != nullptr ? std::string_view(*text) : key;
}

const char* tr(const LanguageConfig& config, const char* key) {
    const std::string* text = find_text(config, key);
    return text != nullptr ? text->c_str() : key;
}

} // namespace tavirex
