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

// `colour` with its hue and saturation kept and its lightness moved, as little as it takes, towards white on
// a dark `backdrop` or towards black on a light one, until it reads at kMinimumTextContrast. A colour that
// already reads comes back unchanged.
Rgba8 lightness_for_contrast(Rgba8 colour, Rgba8 backdrop);

// A label's `fixed` colour where it reads well enough on `backdrop`. Where it does not, a colour that means
// something by its hue (a red power reading, a blue level) keeps that hue at a lightness that reads; a grey,
// black or white one takes the theme's `text` colour, unless that too is faint there.
Rgba8 legible_text_colour(Rgba8 fixed, Rgba8 backdrop, Rgba8 text);

} // namespace tavirex
