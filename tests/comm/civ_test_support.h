#pragma once
// Helpers shared by the CI-V tests: hex byte strings, readable events, a parser driven by hand.

#include "comm/civ_parser.h"
#include "comm/radio_event.h"
#include "platform/clock.h"

#include <cctype>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tavirex {

// gtest prints events through this.
inline void PrintTo(const RadioEvent& event, std::ostream* out) {
    *out << describe_event(event);
}

namespace test {

// "FE FE E0 94 03 FD" -> bytes.
inline std::vector<std::uint8_t> hex(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    std::string digits;
    for (const char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        digits.push_back(c);
        if (digits.size() == 2) {
            bytes.push_back(static_cast<std::uint8_t>(std::stoul(digits, nullptr, 16)));
            digits.clear();
        }
    }
    if (!digits.empty()) throw std::invalid_argument("odd number of hex digits");
    return bytes;
}

inline std::vector<std::uint8_t> concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The parser with its state, fed by hand the way a link loop feeds it.
struct ParserHarness {
    explicit ParserHarness(CivReplyContext context = {}) : context(context) {}

    // Appends the bytes and parses as a link pass does (only when at least 2 bytes wait).
    ParseReport feed(std::span<const std::uint8_t> bytes) {
        buffers.append(bytes);
        return parse();
    }
    ParseReport parse() {
        if (buffers.pending.size() < 2) return {};
        return parse_civ_replies(buffers, context, remembered, activity, clock.now(),
                                 [this](RadioEvent event) { events.push_back(std::move(event)); });
    }

    CivReplyContext context;
    CivReceiveBuffers buffers;
    RememberedLinkState remembered;
    LinkActivity activity;
    ManualClock clock;
    std::vector<RadioEvent> events;
};

} // namespace test
} // namespace tavirex
