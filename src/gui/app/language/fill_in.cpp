#include "gui/app/language/fill_in.h"

namespace tavirex {

namespace {
constexpr std::string_view kField = "{}";
} // namespace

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

PatternSides split_at_field(std::string_view pattern) {
    const std::size_t at = pattern.find(kField);
    if (at == std::string_view::npos) return {pattern, {}};
    return {pattern.substr(0, at), pattern.substr(at + kField.size())};
}

} // namespace tavirex
