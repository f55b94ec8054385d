#pragma once
// Frame pacing of the operating windows: Standard sleeps between frames, Dynamic does not.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavirex {

enum class PerformanceProfile : std::uint8_t { Standard = 0, Dynamic = 1 };

struct PerformanceProfileInfo {
    PerformanceProfile profile;
    std::string_view settings_text;
    std::string_view label_key; // translation key of the profile's name
};

inline constexpr std::array<PerformanceProfileInfo, 2> kPerformanceProfiles{{
    {PerformanceProfile::Standard, "Standard", "lbl_profile_standard"},
    {PerformanceProfile::Dynamic, "Dynamic", "lbl_profile_dynamic"},
}};

constexpr const PerformanceProfileInfo& performance_profile_info(PerformanceProfile profile) {
    return kPerformanceProfiles[static_cast<std::size_t>(profile)];
}

constexpr std::optional<PerformanceProfile> performance_profile_from_settings_text(std::string_view text) {
    for (const auto& info : kPerformanceProfiles)
        if (info.settings_text == text) return info.profile;
    return std::nullopt;
}

// Whether the per-window frame limiter skips its sleeps.
constexpr bool skips_frame_sleep(PerformanceProfile profile) {
    return profile == PerformanceProfile::Dynamic;
}

} // namespace tavirex
