#pragma once
// How legible a text colour is on its background: WCAG's contrast ratio, and the rule by which a label of a
// fixed colour gives way where it would be hard to read.

#include "gui/theme/colour.h"

namespace tavirex {

// The least contrast WCAG asks of ordinary text.
inline constexpr double kMinimumTextContrast = 4.5;

// WCAG's relative luminance of an sRGB colour (its alpha ignored): 0 for black, 1 for white.
double relative_luminance(Rgba8 colour);

// (L1 + 0.05) / (L2 + 0.05), the lighter over the darker: 1 for equal colours, 21 for black on white.
double contrast_ratio(Rgba8 a, Rgba8 b);

// A label's `fixed` colour where it reads at kMinimumTextContrast on `backdrop`; where it does not, the same
// hue and saturation with the lightness moved, as little as it takes, towards white on a dark backdrop or
// towards black on a light one: a red power reading stays red, a secondary grey stays a grey apart from the
// text's colour, and each reads.
Rgba8 legible_text_colour(Rgba8 fixed, Rgba8 backdrop);

} // namespace tavirex
