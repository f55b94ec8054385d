#pragma once
// Cutting a line of text to a width: what does not fit gives way to an ellipsis at the end.

#include <functional>
#include <string>
#include <string_view>

namespace tavirex {

inline constexpr std::string_view kEllipsis = "…";

// How wide a text is drawn, in the caller's units.
using TextMeasure = std::function<float(std::string_view)>;

// The text itself when it fits in `width`, else its longest start (cut between UTF-8 characters) that fits
// with an ellipsis after it, or the ellipsis alone when nothing more fits.
std::string fit_with_ellipsis(std::string_view text, float width, const TextMeasure& measure);

} // namespace tavirex
