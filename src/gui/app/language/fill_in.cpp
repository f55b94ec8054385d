/*
 * Fills "{}" fields of a text pattern with values, and does the reverse: recovers the field values
 * from a finished text. Filling walks the pattern once from left to right, while matching tries
 * field ends recursively and backtracks.
 */
#include "gui/app/language/fill_in.h"

namespace tavirex {

namespace {
constexpr std::string_view kField = "{}";
} // namespace

// Surplus values are dropped and surplus fields stay as written: "{} of {}" with only "3" gives "3
// of {}". A "{}" inside a value is not filled, since the search continues in the pattern alone.
std::string fill_in(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(pattern.size() + 32);
    const std::string_view* value = values.begin();
    while (value != values.end()) {
        const std::size_t at = pattern.find(kField);
        if (at == std::string_view::npos) break;
        out.append(pattern.substr(0, at)).append(*value++);
        pattern.remove_prefix(at + kField.size());
    }
    out.append(pattern);
    return out;
}

std::string fill_in(std::string_view pattern, std::span<const std::string> values) {
    std::string out;
    out.reserve(pattern.size() + 32);
    for (const std::string& value : values) {
        const std::size_t at = pattern.find(kField);
        if (at == std::string_view::npos) break;
        out.append(pattern.substr(0, at)).append(value);
        pattern.remove_prefix(at + kField.size());
    }
    out.append(pattern);
    return out;
}

namespace {

// The literal text of `pattern` before its next field, and the rest after that field (none: no field left).
struct NextField {
    std::string_view literal;
    std::optional<std::string_view> rest;
};

// Any braced text counts as a field here, not just "{}"; an opening brace that is never closed is
// plain text.
NextField next_field(std::string_view pattern) {
    const std::size_t open = pattern.find('{');
    if (open == std::string_view::npos) return {pattern, std::nullopt};
    const std::size_t close = pattern.find('}', open);
    if (close == std::string_view::npos) return {pattern, std::nullopt};
    return {pattern.substr(0, open), pattern.substr(close + 1)};
}

// Takes the shortest field first and lengthens it when the rest fails. For "{} Hz" and "5 Hz Hz",
// the field "5" leaves " Hz" over, so the next try, "5 Hz", matches. On failure, `fields` is left
// as it was found.
bool match_from(std::string_view pattern, std::string_view text, std::vector<std::string>& fields) {
    const NextField first = next_field(pattern);
    if (!text.starts_with(first.literal)) return false;
    text.remove_prefix(first.literal.size());
    if (!first.rest) return text.empty();
    // Only looked up here; the recursive call consumes this literal. Of two adjacent fields, the
    // first takes everything and the second is empty.
    const std::string_view after = next_field(*first.rest).literal;
    // The field ends where the next literal is found; with none after it, it takes what remains.
    for (std::size_t end = after.empty() ? text.size() : text.find(after); end != std::string_view::npos;
         end = text.find(after, end + 1)) {
        fields.emplace_back(text.substr(0, end));
        if (match_from(*first.rest, text.substr(end), fields)) return true;
        fields.pop_back();
        if (after.empty()) break;
    }
    return false;
}

} // namespace

// The whole text must match. A pattern without fields gives an empty list on a match, not an
// absent one.
std::optional<std::vector<std::string>> match_fields(std::string_view pattern, std::string_view text) {
    std::vector<std::string> fields;
    if (!match_from(pattern, text, fields)) return std::nullopt;
    return fields;
}

// Both sides are views into `pattern`, which must outlive them; without a field, the whole pattern
// is the first side.
PatternSides split_at_field(std::string_view pattern) {
    const std::size_t at = pattern.find(kField);
    if (at == std::string_view::npos) return {pattern, {}};
    return {pattern.substr(0, at), pattern.substr(at + kField.size())};
}

} // namespace tavirex
