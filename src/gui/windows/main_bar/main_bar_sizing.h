#pragma once
// The main bar as a window, decided each frame: it never stays minimised, it shrinks to a small tab after 10
// s without pointer activity and comes back at the first activity, or when it has a new alert to show (the
// tab has room for the lamp only), and it carries the translated title.

#include "gui/shell/geometry.h"
#include "platform/clock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavirex {

inline constexpr shell::Vec2 kMainBarSize{900, 45};
inline constexpr shell::Vec2 kCompactMainBarSize{75, 45};
inline constexpr Duration kMainBarIdleLimit = std::chrono::seconds(10);
inline constexpr std::chrono::milliseconds kMainBarIdleCheck{500};

struct MainBarSizing {
    Instant last_input{}; // last frame with pointer activity, or with a new alert
    bool compact = false;
    std::uint64_t alert = 0; // the print of the alert the bar shows, 0 for none
};

struct MainBarFrame {
    std::optional<bool> minimized;
    bool pointer_active = false; // over the bar, moving, or a button held; keys do not count
    Instant now{};
    std::uint64_t alert = 0; // a print of the alert in the status line, 0 for none
};

struct MainBarActions {
    bool restore_and_focus = false;
    std::optional<shell::Vec2> inner_size;
    bool repaint_later = false; // ask for a frame in 500 ms, so the idle limit is noticed
    bool operator==(const MainBarActions&) const = default;
};

MainBarActions size_main_bar(MainBarSizing& sizing, const MainBarFrame& frame);

// "{translated window_title} - v{version}".
std::string main_bar_title(std::string_view translated_title, std::string_view version);

} // namespace tavirex
