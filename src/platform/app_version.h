#pragma once
// The program's version: the numbers the update check compares and the text every title shows.

#include <cstdint>
#include <string_view>

namespace tavirex {

struct AppVersion {
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t patch;
};

inline constexpr AppVersion kAppVersion{18, 1, 2};

// "18.1.2": the three numbers joined by dots, formed once.
std::string_view version_text();

} // namespace tavirex
