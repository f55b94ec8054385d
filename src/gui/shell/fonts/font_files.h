#pragma once
// Finding font files through fontconfig, by family and style, or by the characters they draw.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavirex::shell {

struct FontFile {
    std::string path;
    int face_index = 0;
    std::string family;
    std::string style;
};

// The file fontconfig picks for `pattern` (for example "DejaVu Sans:bold"), only when its family is
// `family` (compared without regard to case or spaces): fontconfig always answers something, and a
// substitute face must not be merged silently in place of a missing one.
std::optional<FontFile> find_font_file(std::string_view pattern, std::string_view family);

// Outline fonts (no colour ones, which FreeType cannot draw at our sizes) that together draw the characters
// of `wanted` the fonts at `merged_paths` lack, in fontconfig's order for a sans-serif face, at most
// `max_fonts` of them; each taken only for a character no earlier one has.
std::vector<FontFile> fonts_covering(std::span<const char32_t> wanted,
                                     std::span<const std::string> merged_paths, std::size_t max_fonts);

} // namespace tavirex::shell
