#include "gui/windows/main_bar/main_bar_sizing.h"

#include <fmt/format.h>

namespace tavirex {

MainBarActions size_main_bar(MainBarSizing& sizing, const MainBarFrame& frame) {
    MainBarActions actions;
    actions.restore_and_focus = frame.minimized.value_or(false);
    // An alert that was not there before is brought to the operator's eyes as a touch of the pointer would.
    const bool new_alert = frame.alert != 0 && frame.alert != sizing.alert;
    sizing.alert = frame.alert;
    if (frame.pointer_active || new_alert) {
        sizing.last_input = frame.now;
        if (sizing.compact) {
            sizing.compact = false;
            actions.inner_size = kMainBarSize;
        }
    } else if (!sizing.compact) {
        // A clock reading earlier than the last input counts as less than the limit.
        if (frame.now >= sizing.last_input && frame.now - sizing.last_input >= kMainBarIdleLimit) {
            sizing.compact = true;
            actions.inner_size = kCompactMainBarSize;
        } else {
            actions.repaint_later = true;
        }
    }
    return actions;
}

std::string main_bar_title(std::string_view translated_title, std::string_view version) {
    return fmt::format("{} - v{}", translated_title, version);
}

} // namespace tavirex
