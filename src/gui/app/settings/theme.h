#pragma once
// The four colour themes of the windows, with the text each is stored under and the key of its label.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavirex {

enum class Theme : std::uint8_t { Dark = 0, MediumDark = 1, Colorful = 2, Light = 3 };

struct ThemeInfo {
    Theme theme;
    std::string_view settings_text;
    std::string_view label_key; // translation key of the theme's name
};

inline constexpr std::array<ThemeInfo, 4> kThemes{{
    {Theme::Dark, "Dark", "theme_dark"},
    {Theme::MediumDark, "MediumDark", "theme_medium_dark"},
    {Theme::Colorful, "Colorful", "theme_colorful"},
    {Theme::Light, "Light", "theme_light"},
}};

constexpr const ThemeInfo& theme_info(Theme theme) {
    return kThemes[static_cast<std::size_t>(theme)];
}

// Exact, case-sensitive comparison with the stored texts.
constexpr std::optional<Theme> theme_from_settings_text(std::string_view text) {
    for (const auto& info : kThemes)
        if (info.settings_text == text) return info.theme;
    return std::nullopt;
}

} // namespace tavirex
