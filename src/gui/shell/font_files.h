#pragma once
// Finding font files through fontconfig, by family and style.

#include <optional>
#include <string>
#include <string_view>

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

} // namespace tavirex::shell
