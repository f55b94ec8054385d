#pragma once
// The characters baked into the font atlas: only what the program's texts use (Latin, Cyrillic, punctuation
// and the symbols and emoji of the labels, console-style texts and default memories), so every face and size
// fits one texture.

#include <span>
#include <vector>

namespace tavirex::shell {

// Zero-terminated (first, last) pairs, the form the font atlas takes.
using GlyphRanges = std::vector<unsigned int>;

// Code points (any order, duplicates allowed) as sorted, merged ranges.
GlyphRanges ranges_from_code_points(std::span<const char32_t> code_points);

// Text: Latin-1, Latin Extended-A, Cyrillic, general punctuation, the euro sign, letterlike symbols.
const GlyphRanges& text_ranges();
// Symbols and emoji (taken from the text face when it has them, else from the symbol fonts).
const GlyphRanges& symbol_ranges();

// Joiners and variation selectors drawn as nothing (an emoji's U+FE0F would otherwise show as a box).
std::span<const char32_t> zero_width_code_points();

} // namespace tavirex::shell
