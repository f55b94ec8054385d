/*
 * Finds the smallest lightness change that makes a text colour readable on a backdrop. The colour
 * goes from bytes to HSL, its lightness is searched by halving, and each candidate is turned back
 * into bytes before its contrast is measured, so rounding is part of the test. Hue, saturation and
 * alpha are carried through; alpha takes no part in the contrast.
 */
#include "gui/theme/text_contrast.h"

#include <algorithm>
#include <cmath>

namespace tavirex {
namespace {

// Undoes the sRGB curve, giving linear light from 0 to 1. Channel 10 is 0.0392 and takes the
// straight segment (about 0.003); channel 11 is 0.0431 and takes the power.
double linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

struct Hsl {
    double h = 0; // 0..6, in sixths of the colour wheel
    double s = 0;
    double l = 0;
};

Hsl to_hsl(Rgba8 c) {
    const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b}), chroma = hi - lo;
    Hsl out;
    out.l = (hi + lo) / 2;
    // Greys leave here with hue and saturation 0: the hue divides by chroma, and for black or
    // white the saturation's divisor is 0 as well.
    if (chroma <= 0) return out;
    out.s = chroma / (1 - std::fabs(2 * out.l - 1));
    // Adding 6 before the remainder keeps reds that lean to blue positive: (255, 0, 128) gives
    // -0.5 + 6 = 5.5.
    if (hi == r)
        out.h = std::fmod((g - b) / chroma + 6, 6);
    else if (hi == g)
        out.h = (b - r) / chroma + 2;
    else
        out.h = (r - g) / chroma + 4;
    return out;
}

std::uint8_t byte(double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

Rgba8 from_hsl(const Hsl& c, std::uint8_t alpha) {
    const double chroma = (1 - std::fabs(2 * c.l - 1)) * c.s;
    const double x = chroma * (1 - std::fabs(std::fmod(c.h, 2) - 1));
    const double m = c.l - chroma / 2;
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(c.h) % 6) {
    case 0:
        r = chroma, g = x;
        break;
    case 1:
        r = x, g = chroma;
        break;
    case 2:
        g = chroma, b = x;
        break;
    case 3:
        g = x, b = chroma;
        break;
    case 4:
        r = x, b = chroma;
        break;
    default:
        r = chroma, b = x;
        break;
    }
    return Rgba8{byte(r + m), byte(g + m), byte(b + m), alpha};
}

bool reads(Rgba8 text, Rgba8 backdrop) {
    return contrast_ratio(text, backdrop) >= kMinimumTextContrast;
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

Rgba8 legible_text_colour(Rgba8 colour, Rgba8 backdrop) {
    if (reads(colour, backdrop)) return colour;
    const Rgba8 white{255, 255, 255, 255}, black{0, 0, 0, 255};
    // Towards the end of the lightness scale that stands out more from the backdrop; every channel grows
    // with the lightness, so the luminance does too and the least change that reads is found by halving.
    const bool lighter = contrast_ratio(white, backdrop) >= contrast_ratio(black, backdrop);
    Hsl hsl = to_hsl(colour);
    // The far end reads on every backdrop: the contrasts of white and black with it multiply to
    // 1.05 / 0.05 = 21, so the better one is at least 4.58. The loop keeps near on the failing
    // side and far on the reading side.
    double near = hsl.l, far = lighter ? 1.0 : 0.0;
    for (int i = 0; i < 24; ++i) {
        const double mid = (near + far) / 2;
        hsl.l = mid;
        (reads(from_hsl(hsl, colour.a), backdrop) ? far : near) = mid;
    }
    // The last midpoint tried may have failed; far is the closest one that passed.
    hsl.l = far;
    Rgba8 out = from_hsl(hsl, colour.a);
    // The bytes' rounding may fall just short: one more step of lightness then.
    for (int step = 0; step < 8 && !reads(out, backdrop); ++step) {
        hsl.l = std::clamp(hsl.l + (lighter ? 1.0 : -1.0) / 255, 0.0, 1.0);
        out = from_hsl(hsl, colour.a);
    }
    return out;
}

} // namespace tavirex
