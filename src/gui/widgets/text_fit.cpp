#include "gui/widgets/text_fit.h"

#include <vector>

namespace tavirex {
namespace {

bool continues_character(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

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
