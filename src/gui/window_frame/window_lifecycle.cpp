/*
 * Runs one frame of a window as a short-lived object over the caller's input, geometry and shared
 * state. The window's variant picks the steps: where it has them, a minimise or restore change
 * comes first, then the snapshot for a closing main bar, then position and size tracking, and the
 * window's own close comes last. The steps write the saved geometry in place and gather console
 * lines, commands and flags in one outcome. Minimised names and the menu's count sit in the shared
 * state, so they carry over between frames.
 */
#include "gui/window_frame/window_lifecycle.h"

#include "gui/window_frame/window_size_vec.h"

#include <cmath>
#include <fmt/format.h>

namespace tavirex {
namespace {

using shell::Rect;
using shell::Vec2;

// The window system parks minimised windows far off screen; such a place is no position to keep.
constexpr float kParkedCoordinate = -10000.0f;
// Smaller rectangles are transient (a window being created or minimised) and are not kept.
constexpr float kSmallestKept = 100.0f;
// Moves and resizes of this much or less are rounding noise of the window system.
constexpr float kSlack = 2.0f;
// The menu window settles during this many frames after it opens; its geometry is left alone meanwhile.
constexpr std::uint32_t kMenuSettlingFrames = 10;

bool finite(const Rect& r) {
    return std::isfinite(r.min.x) && std::isfinite(r.min.y) && std::isfinite(r.max.x) &&
           std::isfinite(r.max.y);
}

// A rectangle with a coordinate that is not a number was not really reported.
std::optional<Rect> reported(const std::optional<Rect>& rect) {
    if (rect && finite(*rect)) return rect;
    return std::nullopt;
}

// Either axis can refuse the place: {-32000, 0} counts as parked, while {-1920, 0} on a monitor to
// the left is kept.
bool on_screen(const Rect& r) {
    return r.min.x > kParkedCoordinate && r.min.y > kParkedCoordinate;
}
bool large_enough(const Rect& r) {
    return r.width() >= kSmallestKept && r.height() >= kSmallestKept;
}

// The first comparison refuses a `now` that lies before the last change. With a change at 5.0 s,
// tracking resumes at 6.0 s.
bool whole_second_since(Instant now, Instant last_local_change) {
    return now >= last_local_change && now - last_local_change >= std::chrono::seconds(1);
}

// One axis beyond the slack is enough: 100 to 102 is no change, 100 to 103 is one. Callers compare
// with the saved value and not with the previous frame, so a slow drag adds up until it is stored.
bool differs(float a_x, float a_y, float b_x, float b_y) {
    return std::fabs(a_x - b_x) > kSlack || std::fabs(a_y - b_y) > kSlack;
}

// Each axis is raised on its own: {300, 500} with a minimum of {400, 200} gives {400, 500}.
Vec2 at_least(Vec2 size, Vec2 minimum) {
    return {std::fmax(size.x, minimum.x), std::fmax(size.y, minimum.y)};
}

void store_position(WindowGeometry& g, Vec2 p) {
    g.x = p.x;
    g.y = p.y;
}

void store_size(WindowGeometry& g, Vec2 s) {
    g.width = s.x;
    g.height = s.y;
}

std::string resize_line(std::string_view label, Vec2 size) {
    return fmt::format("Resize {} -> L: {:.1f}, H: {:.1f}", label, size.x, size.y);
}

// Keeps references to the caller's objects, so it must not outlive the call that makes it.
// Rectangles are filtered once on construction, and the steps then see finite coordinates or
// nothing. A minimised state that was not reported counts as not minimised.
class FrameRun {
  public:
    FrameRun(const WindowRow& window, const WindowFrameInput& input, WindowGeometry& geometry,
             WindowFrameShared& shared)
        : window_(window), input_(input), geometry_(geometry), shared_(shared),
          outer_(reported(input.outer_rect)), inner_(reported(input.inner_rect)),
          minimized_(input.minimized.value_or(false)),
          minimum_(size_vec(window.minimum.value_or(WindowSize{}))) {}

    WindowFrameOutcome run() {
        switch (window_.variant) {
        case FrameVariant::Dialog:
            dialog();
            break;
        case FrameVariant::Menu:
            menu();
            break;
        case FrameVariant::Keyer:
            keyer();
            break;
        case FrameVariant::Operating:
            operating();
            break;
        // No step touches the geometry for this variant, which is why its caller may pass null.
        case FrameVariant::Gains:
            break;
        }
        // Closing follows the variant's steps, so for the menu the reset also wipes out the count
        // this frame has just added.
        if (input_.close_requested) close();
        // The outcome is moved out, so an instance is good for a single run.
        return std::move(out_);
    }

  private:
    void dialog() {
        // Goes before tracking, so the restore commands carry the saved geometry and not what this
        // frame's rectangles may write over it.
        minimise_and_restore(false);
        if (input_.root_close_requested) snapshot(true);
        track_position();
        track_size();
    }

    void menu() {
        // The count before this frame decides: 0 to 9 are settling, and the eleventh frame is the
        // first whose geometry is tracked.
        const bool settling = shared_.count_menu_frame() < kMenuSettlingFrames;
        // In a silent frame the set of names still changes, but no line, command or save follows,
        // and the change is not announced later either.
        minimise_and_restore(settling);
        if (settling) return;
        if (input_.root_close_requested) snapshot(false);
        track_position();
        track_size();
    }

    void keyer() {
        out_.focused = input_.focused;
        // Position is stored only here and on the window's own close, as this variant does not
        // track it. Size below is taken with no minimum and no one-second wait.
        if (input_.root_close_requested) snapshot_as_reported();
        if (inner_) {
            const Vec2 size = inner_->size();
            if (differs(size.x, size.y, geometry_.width, geometry_.height)) {
                store_size(geometry_, size);
                out_.console.push_back(resize_line(window_.resize_label, size));
            }
        }
    }

    void operating() {
        out_.focused = input_.focused;
        minimise_and_restore(false);
        // A forced frame still notices minimise and restore above, but leaves the saved geometry
        // alone.
        if (input_.forced_repaint) return;
        track_position();
        track_size();
    }

    void minimise_and_restore(bool silent) {
        if (minimized_) {
            // The insert has to stand before the test of `silent`, or silent frames would not be
            // recorded. It is true for the first minimised frame only, so the line and the save
            // come once.
            if (shared_.minimized_windows.insert(window_.name) && !silent) {
                out_.console.emplace_back(window_.minimised_line);
                out_.persist = true;
            }
        } else if (shared_.minimized_windows.remove(window_.name) && !silent) {
            out_.console.emplace_back(window_.restored_line);
            out_.commands.push_back({WindowFrameCommand::Kind::OuterPosition, {geometry_.x, geometry_.y}});
            out_.commands.push_back(
                {WindowFrameCommand::Kind::InnerSize, {geometry_.width, geometry_.height}});
        }
    }

    // The close-time snapshot of the dialog windows; the menu keeps its size as reported.
    void snapshot(bool with_minimum) {
        // Stores at once, without the one-second wait of tracking. Position and size are judged
        // apart: a parked window keeps its old position but can still store a large enough size.
        if (outer_ && on_screen(*outer_) && large_enough(*outer_)) store_position(geometry_, outer_->min);
        if (inner_ && large_enough(*inner_))
            store_size(geometry_, with_minimum ? at_least(inner_->size(), minimum_) : inner_->size());
    }

    // The keyer's snapshot takes what the window reports; only a parked position is refused, or the window
    // would open off screen at the next start.
    void snapshot_as_reported() {
        if (outer_ && on_screen(*outer_)) store_position(geometry_, outer_->min);
        if (inner_) store_size(geometry_, inner_->size());
    }

    bool tracking_allowed() const {
        return !minimized_ && whole_second_since(input_.now, input_.last_local_change);
    }

    void track_position() {
        if (!outer_ || !on_screen(*outer_) || !large_enough(*outer_) || !tracking_allowed()) return;
        if (differs(outer_->min.x, outer_->min.y, geometry_.x, geometry_.y))
            store_position(geometry_, outer_->min);
    }

    void track_size() {
        if (!inner_ || !large_enough(*inner_) || !tracking_allowed()) return;
        // Raised to the minimum before the comparison, so a width reported as 300 under a minimum
        // of 400 is stored as 400 once and then no longer differs, instead of logging a resize
        // every frame.
        const Vec2 candidate = at_least(inner_->size(), minimum_);
        if (differs(candidate.x, candidate.y, geometry_.width, geometry_.height)) {
            store_size(geometry_, candidate);
            out_.console.push_back(resize_line(window_.resize_label, candidate));
        }
    }

    void close() {
        if (window_.variant == FrameVariant::Keyer) snapshot_as_reported();
        if (window_.variant == FrameVariant::Menu) shared_.reset_menu_frames();
        out_.closed = true;
        out_.alive = false;
    }

    const WindowRow& window_;
    const WindowFrameInput& input_;
    WindowGeometry& geometry_;
    WindowFrameShared& shared_;
    const std::optional<Rect> outer_;
    const std::optional<Rect> inner_;
    const bool minimized_;
    const Vec2 minimum_;
    WindowFrameOutcome out_;
};

} // namespace

WindowFrameOutcome run_window_frame(const WindowRow& window, const WindowFrameInput& input,
                                    WindowGeometry* geometry, WindowFrameShared& shared) {
    WindowGeometry scratch; // the gains window keeps no geometry
    return FrameRun(window, input, geometry != nullptr ? *geometry : scratch, shared).run();
}

} // namespace tavirex
