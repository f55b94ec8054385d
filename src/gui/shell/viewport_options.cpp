/*
 * Compares the options a window wants with the record of what it was last given, sends a command
 * for each difference and brings the record up to date.
 */
#include "gui/shell/viewport_options.h"

namespace tavirex::shell {

AppliedOptions applied_at_creation(const ViewportOptions& options) {
    return AppliedOptions{options.title,          options.position,      options.inner_size,
                          options.min_inner_size, options.always_on_top, options.resizable};
}

void apply_option_changes(const ViewportOptions& wanted, AppliedOptions& applied, WindowCommands& target) {
    if (wanted.title != applied.title) {
        target.set_title(wanted.title);
        applied.title = wanted.title;
    }
    if (wanted.resizable != applied.resizable) {
        target.set_resizable(wanted.resizable);
        applied.resizable = wanted.resizable;
    }
    if (wanted.min_inner_size != applied.min_inner_size) {
        // An absent minimum is sent as a default Vec2, so that dropping the limit reaches the
        // window too.
        target.set_min_inner_size(wanted.min_inner_size.value_or(Vec2{}));
        applied.min_inner_size = wanted.min_inner_size;
    }
    if (wanted.inner_size && wanted.inner_size != applied.inner_size)
        target.set_inner_size(*wanted.inner_size);
    // Recorded even when empty, without a command: 800x600, nothing, then 800x600 sends the size
    // twice, while two frames running with 800x600 send it once.
    applied.inner_size = wanted.inner_size;
    if (wanted.position && wanted.position != applied.position) target.set_outer_position(*wanted.position);
    applied.position = wanted.position;
    if (wanted.always_on_top != applied.always_on_top) {
        target.set_always_on_top(wanted.always_on_top);
        applied.always_on_top = wanted.always_on_top;
    }
}

} // namespace tavirex::shell
