#include "gui/theme/text_contrast.h"

#include <cmath>

namespace tavirex {
namespace {

double linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double relative_luminance(Rgba8 colour) {
    return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
}

double contrast_ratio(Rgba8 a, Rgba8 b) {
    const double la = relative_luminance(a);
    const double lb = relative_luminance(b);
    return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

Rgba8 legible_text_colour(Rgba8 fixed, Rgba8 backdrop, Rgba8 text) {
    return contrast_ratio(fixed, backdrop) >= kMinimumTextContrast ? fixed : text;
}

} // namespace tavirex
