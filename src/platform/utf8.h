#pragma once
// UTF-8 checks shared by every reader of outside text (database columns, the translation file, typed
// searches).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavirex {

struct DecodedCodePoint {
    char32_t code_point;
    std::size_t length; // bytes taken from the text
};

// The code point at the start of a non-empty text, or none when the bytes there are not well-formed UTF-8
// (overlong forms, surrogates and values above U+10FFFF are refused).
constexpr std::optional<DecodedCodePoint> decode_utf8(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) return DecodedCodePoint{lead, 1};
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return DecodedCodePoint{value, length};
}

constexpr bool is_valid_utf8(std::string_view text) {
    while (!text.empty()) {
        const auto decoded = decode_utf8(text);
        if (!decoded) return false;
        text.remove_prefix(decoded->length);
    }
    return true;
}

// The Unicode White_Space property.
constexpr bool is_unicode_whitespace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Whether a text holds nothing but Unicode white space (an empty text does); malformed bytes are not space.
constexpr bool is_blank_text(std::string_view text) {
    while (!text.empty()) {
        const auto decoded = decode_utf8(text);
        if (!decoded || !is_unicode_whitespace(decoded->code_point)) return false;
        text.remove_prefix(decoded->length);
    }
    return true;
}

// The text with each ill-formed part replaced by U+FFFD: one replacement per maximal part that could have
// begun a well-formed sequence, or per stray byte (the rule the Unicode standard recommends).
std::string replace_invalid_utf8(std::string_view bytes);

// The text without its leading and trailing Unicode white space; malformed bytes are not space.
std::string_view trim_unicode_whitespace(std::string_view text);

} // namespace tavirex
