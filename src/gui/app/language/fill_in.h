#pragma once
// A translated text with fields: each "{}" of the pattern takes the next value, in order. The patterns come
// from "languages.json", which the user may edit: a pattern with fewer fields drops the values left over,
// one with more keeps its extra "{}" as they stand; nothing is read as a format directive.

#include "gui/app/language/language_config.h"

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavirex {

std::string fill_in(std::string_view pattern, std::initializer_list<std::string_view> values);
std::string fill_in(std::string_view pattern, std::span<const std::string> values);

// The translation of `key` with its fields filled.
inline std::string tr_fill(const LanguageConfig& config, std::string_view key,
                           std::initializer_list<std::string_view> values) {
    return fill_in(tr(config, key), values);
}

// The text of `pattern` before its first "{}" and after it (the whole pattern and nothing without one).
struct PatternSides {
    std::string_view before;
    std::string_view after;
};
PatternSides split_at_field(std::string_view pattern);

// The values that fill `pattern`'s fields to give `text`, or none when `text` is not of that pattern. A field
// is "{}" or a format field such as "{0:02X}"; each takes the shortest text that lets the rest match.
std::optional<std::vector<std::string>> match_fields(std::string_view pattern, std::string_view text);

} // namespace tavirex
