#include "gui/widgets/text_fit.h"

#include <algorithm>
#include <vector>

namespace tavirex {
namespace {

bool continues_character(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The offsets at which a character of `text` starts, and its end.
std::vector<std::size_t> character_starts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!continues_character(text[i])) starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

// `part` with only `kept` of its characters: two thirds from its start, the rest from its end.
std::string keep_ends(std::string_view part, const std::vector<std::size_t>& starts, std::size_t kept) {
    const std::size_t count = starts.size() - 1;
    if (kept >= count) return std::string(part);
    const std::size_t head = (kept * 2 + 2) / 3;
    const std::size_t tail = kept - head;
    return std::string(part.substr(0, starts[head])) + std::string(kEllipsis) +
           std::string(part.substr(starts[count - tail]));
}

} // namespace

std::string fit_giving_way(std::string_view text, std::size_t offset, std::size_t length, float width,
                           const TextMeasure& measure) {
    if (text.empty() || measure(text) <= width) return std::string(text);
    offset = std::min(offset, text.size());
    length = std::min(length, text.size() - offset);
    const std::string_view before = text.substr(0, offset), part = text.substr(offset, length),
                           after = text.substr(offset + length);
    const std::vector<std::size_t> starts = character_starts(part);
    const auto line_keeping = [&](std::size_t kept) {
        return std::string(before) + keep_ends(part, starts, kept) + std::string(after);
    };
    // The most characters of the part that fit, found by halving; none kept leaves the ellipsis alone.
    std::size_t low = 0, high = starts.size() - 1;
    if (measure(line_keeping(0)) > width) return fit_with_ellipsis(line_keeping(0), width, measure);
    while (low + 1 < high) {
        const std::size_t middle = (low + high) / 2;
        if (measure(line_keeping(middle)) <= width)
            low = middle;
        else
            high = middle;
    }
    return line_keeping(low);
}

std::string fit_with_ellipsis(std::string_view text, float width, const TextMeasure& measure) {
    if (text.empty() || measure(text) <= width) return std::string(text);
    // The lengths at which a character starts; the longest one that fits is found by halving.
    std::vector<std::size_t> cuts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!continues_character(text[i])) cuts.push_back(i);
    std::size_t low = 0;
    std::size_t high = cuts.size(); // cuts[0] is 0: the ellipsis alone
    const auto fits = [&](std::size_t index) {
        return measure(std::string(text.substr(0, cuts[index])) + std::string(kEllipsis)) <= width;
    };
    while (low + 1 < high) {
        const std::size_t middle = (low + high) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle;
    }
    return std::string(text.substr(0, cuts.empty() ? 0 : cuts[low])) + std::string(kEllipsis);
}

} // namespace tavirex
