#pragma once
// Cutting a line of text to a width: what does not fit gives way to an ellipsis, at the end or first inside a
// part that matters less (a long name), so that what matters stays whole.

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

// The text itself when it fits; else the bytes [offset, offset + length) (whole UTF-8 characters) give way
// first: their start and end are kept around an ellipsis, as much as fits, down to the ellipsis alone. When
// even that is too long, the end of the line gives way too (fit_with_ellipsis).
std::string fit_giving_way(std::string_view text, std::size_t offset, std::size_t length, float width,
                           const TextMeasure& measure);

} // namespace tavirex
