#include "platform/utf8.h"

#include <algorithm>
#include <cstdint>

namespace tavirex {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

struct LeadRule {
    std::size_t length;          // bytes of the whole sequence
    std::uint8_t second_low = 0; // the second byte's allowed range, narrower after some leads
    std::uint8_t second_high = 0;
};

// What a lead byte announces; length 0 for a byte that can begin no sequence.
constexpr LeadRule lead_rule(std::uint8_t lead) {
    if (lead < 0x80) return {1};
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    return {0};
}

// Bytes at the start of `text` that form a well-formed sequence (returned as `complete`) or, failing
// that, the longest start of one (at least 1, the part to replace).
struct SequenceScan {
    std::size_t length;
    bool complete;
};

SequenceScan scan_sequence(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const LeadRule rule = lead_rule(byte(0));
    if (rule.length == 0) return {1, false};
    for (std::size_t i = 1; i < rule.length; ++i) {
        if (i >= text.size()) return {i, false};
        const std::uint8_t low = i == 1 ? rule.second_low : 0x80;
        const std::uint8_t high = i == 1 ? rule.second_high : 0xBF;
        if (byte(i) < low || byte(i) > high) return {i, false};
    }
    return {rule.length, true};
}

} // namespace

std::string replace_invalid_utf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        // Runs of ASCII, most of any text, are copied at once.
        const std::size_t ascii = static_cast<std::size_t>(
            std::find_if(bytes.begin(), bytes.end(),
                         [](char c) { return static_cast<std::uint8_t>(c) >= 0x80; }) -
            bytes.begin());
        text.append(bytes.substr(0, ascii));
        bytes.remove_prefix(ascii);
        if (bytes.empty()) break;
        const SequenceScan scan = scan_sequence(bytes);
        if (scan.complete)
            text.append(bytes.substr(0, scan.length));
        else
            text.append(kReplacementCharacter);
        bytes.remove_prefix(scan.length);
    }
    return text;
}

std::string_view trim_unicode_whitespace(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = 0; // just past the last code point that is not white space
    bool leading = true;
    for (std::size_t i = 0; i < text.size();) {
        const auto decoded = decode_utf8(text.substr(i));
        const std::size_t length = decoded ? decoded->length : 1;
        const bool space = decoded && is_unicode_whitespace(decoded->code_point);
        if (!space) {
            if (leading) begin = i;
            leading = false;
            end = i + length;
        }
        i += length;
    }
    return leading ? std::string_view{} : text.substr(begin, end - begin);
}

} // namespace tavirex
