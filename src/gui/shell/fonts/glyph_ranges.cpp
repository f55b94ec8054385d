#include "gui/shell/fonts/glyph_ranges.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tavirex::shell {

namespace {

// The symbols of the windows' labels, console lines, messages and default memories, and a few of the same
// families that translations commonly add.
constexpr std::u32string_view kSymbols =
    U"←↑→↓↔⇄−∞≈≤≥⌊⌋⌚⌛⏩⏪⏫⏬⏰⏱⏲⏳⏸⏹⏺■□▲►"
    U"▶▼◀◄○●◉☀☎★☆☑☢☰♪♫⚙⚠⚡⚪⚫⛔✅✈✉✋✎✏✓✔"
    U"✕✖✗✘❌❓❗➕➖➡⬅⬆⬇⬛⬜⭐🌍🌐🌙🎙🎚🎛🎧🎤🎨🎵👤💡💻"
    U"💾"
    U"📁📂📄📈📉📊📋📌📕📖📝📡📢📥📤📶📻🔄🔇🔈🔊🔌🔍🔒🔓🔔🔧🔴🔵🕐"
    U"🖥🗑🛑🛠🟢🟠🟡🟣🟤🟥🟩";

constexpr std::array<char32_t, 4> kZeroWidth{U'\u200B', U'\u200C', U'\u200D', U'\uFE0F'};

} // namespace

GlyphRanges ranges_from_code_points(std::span<const char32_t> code_points) {
    std::vector<char32_t> sorted(code_points.begin(), code_points.end());
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    GlyphRanges ranges;
    for (char32_t c : sorted) {
        if (c == 0) continue;
        if (!ranges.empty() && ranges.back() + 1 == c)
            ranges.back() = c;
        else
            ranges.insert(ranges.end(), {static_cast<unsigned int>(c), static_cast<unsigned int>(c)});
    }
    ranges.push_back(0);
    return ranges;
}

const GlyphRanges& text_ranges() {
    static const GlyphRanges ranges{0x0020, 0x00FF, // Basic Latin, Latin-1 Supplement
                                    0x0100, 0x017F, // Latin Extended-A
                                    0x0400, 0x045F, // Cyrillic
                                    0x2010, 0x2027, // dashes, quotes, bullets, ellipsis
                                    0x2030, 0x203A, // per mille, primes, angle quotes
                                    0x20AC, 0x20AC, // euro sign
                                    0x2100, 0x2122, // letterlike symbols up to the trade mark sign
                                    0x2139, 0x2139, // information source
                                    0};
    return ranges;
}

const GlyphRanges& symbol_ranges() {
    static const GlyphRanges ranges =
        ranges_from_code_points(std::span<const char32_t>(kSymbols.data(), kSymbols.size()));
    return ranges;
}

std::span<const char32_t> zero_width_code_points() {
    return kZeroWidth;
}

} // namespace tavirex::shell
