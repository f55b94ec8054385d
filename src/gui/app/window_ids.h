#pragma once
// Names of the windows the per-frame logic asks to repaint (the toolkit derives window ids from them).

#include <string_view>

namespace tavirex {

inline constexpr std::string_view kVfoWindowId = "vfo_window";
inline constexpr std::string_view kMidWindowId = "mid_window";
inline constexpr std::string_view kGainsWindowId = "gains_window";
inline constexpr std::string_view kScopeWindowId = "scope_window";
inline constexpr std::string_view kRootWindowName = "root";

} // namespace tavirex
