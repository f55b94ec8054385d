#include "gui/window_frame/floating_windows.h"

#include "gui/app/settings/persist_settings.h"
#include "gui/widgets/fill_panel.h"
#include "gui/window_frame/window_bodies.h"
#include "gui/window_frame/window_flags.h"
#include "gui/window_frame/window_lifecycle.h"
#include "gui/window_frame/window_rules.h"
#include "gui/window_frame/window_size_vec.h"
#include "gui/window_frame/work_area_fit.h"
#include "platform/app_version.h"
#include "platform/console.h"

#include <algorithm>

namespace tavirex {
namespace {

shell::ViewportOptions viewport_options(const WindowBuildOptions& options) {
    shell::ViewportOptions out;
    out.title = options.title;
    out.position = options.position;
    out.inner_size = options.inner_size;
    out.min_inner_size = options.min_inner_size;
    return out;
}

WindowFrameInput frame_input(const WindowRow& window, const shell::WindowInput& in, const AppState& state,
                             bool root_close_requested, bool forced) {
    WindowFrameInput out;
    out.minimized = in.minimized;
    out.focused = in.focused;
    out.outer_rect = in.outer_rect;
    out.inner_rect = in.inner_rect;
    out.close_requested = in.close_requested;
    out.root_close_requested = window.gets_root_close && root_close_requested;
    out.forced_repaint = forced;
    out.now = state.now();
    out.last_local_change = state.link.last_local_change;
    return out;
}

// The frame limiter of an operating window, with the no-sleep choice of its own input.
bool pace_operating_window(const WindowRow& window, AppState& state, FramePacer& pacer,
                           const shell::WindowInput& in, RepaintHandle& repaint, bool press_waiting) {
    PacingFrame pacing;
    pacing.dynamic_profile = skips_frame_sleep(state.settings.performance_profile);
    pacing.press_waiting = press_waiting;
    pacing.vfo_area_hovered = state.ui.vfo_area_hovered;
    pacing.window_hovered = in.hovered;
    pacing.any_key_down = in.any_key_down();
    pacing.wheel_y = in.scroll_delta.y;
    return pacer.pace(window.name, pacing_no_sleep(window.window, pacing), repaint);
}

// The displays and the main bar's place in this frame: where each window is fitted.
struct FloatingAreas {
    std::vector<shell::DisplayArea> displays;
    std::optional<shell::Rect> bar_outer;
    std::optional<shell::Rect> bar_inner;

    // The display a window whose outer rectangle is `window` is fitted into (the bar's without one).
    std::optional<shell::DisplayArea> display(const std::optional<shell::Rect>& window) const {
        return display_for(window, bar_outer, displays);
    }
    // That display's usable area below the main bar.
    std::optional<PlacementArea> around(const std::optional<shell::Rect>& window) const {
        const std::optional<shell::DisplayArea> on = display(window);
        return placement_area(on ? std::optional(on->usable) : std::nullopt, bar_outer, bar_inner);
    }
    bool has(const shell::Rect& bounds) const {
        return std::any_of(displays.begin(), displays.end(),
                           [&](const auto& d) { return d.bounds == bounds; });
    }
};

FloatingAreas floating_areas(shell::Shell& shell) {
    const shell::WindowInput& bar = shell.root().input();
    return {shell.displays(), bar.outer_rect, bar.inner_rect};
}

// The area as it stands for `window`: with the window's own frame once the window manager has put one
// around it (a resizable window's frame may differ from the main bar's).
std::optional<PlacementArea> with_own_frame(const WindowRow& window, const std::optional<PlacementArea>& area,
                                            const WindowFrameShared& shared) {
    if (!area) return area;
    const std::optional<FrameExtents>& frame = shared.window_frames[window_index(window.window)];
    return PlacementArea{area->area, frame.value_or(area->frame)};
}

// The area a window opening with `built` is fitted into: on the display of its carried place, else of where
// it lies now, else the main bar's.
std::optional<PlacementArea> opening_area(const WindowRow& window, const WindowBuildOptions& built,
                                          const FloatingAreas& areas, const WindowFrameShared& shared) {
    const std::size_t i = window_index(window.window);
    const std::optional<PlacementArea> bar_display =
        with_own_frame(window, areas.around(std::nullopt), shared);
    std::optional<shell::Rect> place = opening_rect(built, bar_display ? bar_display->frame : FrameExtents{});
    if (!place) place = shared.last_outer[i];
    return with_own_frame(window, areas.around(place), shared);
}

// A window put back after a minimise goes where it was saved, brought inside its display's area like an
// opening.
std::vector<WindowFrameCommand> fitted(const WindowRow& window, std::vector<WindowFrameCommand> commands,
                                       const FloatingAreas& areas, const WindowFrameShared& shared) {
    if (commands.empty()) return commands;
    WindowBuildOptions place;
    for (const WindowFrameCommand& command : commands)
        (command.kind == WindowFrameCommand::Kind::OuterPosition ? place.position : place.inner_size) =
            command.value;
    const std::optional<PlacementArea> area = opening_area(window, place, areas, shared);
    if (!area) return commands;
    place = fit_to_area(place, *area);
    for (WindowFrameCommand& command : commands)
        command.value =
            *(command.kind == WindowFrameCommand::Kind::OuterPosition ? place.position : place.inner_size);
    return commands;
}

void apply_outcome(const WindowRow& window, const WindowFrameOutcome& outcome, AppState& state,
                   shell::ViewportContext& ctx, const FloatingAreas& areas, const WindowFrameShared& shared) {
    for (const std::string& line : outcome.console)
        StdConsole::instance().out(line + "\n");
    if (outcome.persist) persist_settings(state);
    for (const WindowFrameCommand& command : fitted(window, outcome.commands, areas, shared)) {
        if (command.kind == WindowFrameCommand::Kind::OuterPosition)
            ctx.commands().set_outer_position(command.value);
        else
            ctx.commands().set_inner_size(command.value);
    }
    if (outcome.focused) state.ui.focused_window = std::string(window.name);
}

// A window placed while the area or its frame was not yet known as it is (the main bar not yet framed by the
// window manager in the first frames, the window's own frame not yet measured) is brought inside once it is.
// A window the operator took to another display keeps the place he gave it there.
void keep_inside(const WindowRow& window, shell::ViewportContext& ctx, WindowFrameShared& shared,
                 const FloatingAreas& areas) {
    const shell::WindowInput& in = ctx.input();
    if (!in.outer_rect || !in.inner_rect || in.minimized.value_or(false)) return;
    const std::size_t i = window_index(window.window);
    shared.last_outer[i] = in.outer_rect;
    const std::optional<shell::DisplayArea> display = areas.display(in.outer_rect);
    const std::optional<PlacementArea> area = areas.around(in.outer_rect);
    if (!display || !area) return;
    // No frame yet while the main bar has one: the window manager has not framed this window yet.
    const FrameExtents frame = frame_between(*in.outer_rect, *in.inner_rect);
    if (frame == FrameExtents{} && area->frame != FrameExtents{}) return;
    shared.window_frames[i] = frame;
    const PlacementArea own{area->area, frame};
    if (shared.placed_in[i] == own) return;
    const bool moved_by_hand =
        shared.placed_on[i] && *shared.placed_on[i] != display->bounds && areas.has(*shared.placed_on[i]);
    shared.placed_in[i] = own;
    shared.placed_on[i] = display->bounds;
    if (moved_by_hand) return;
    const auto minimum = fit_to_area({"", {}, {}, size_vec(window.minimum)}, own).min_inner_size;
    const auto fitted = bring_inside(*in.outer_rect, *in.inner_rect, minimum, own);
    if (!fitted) return;
    if (minimum) ctx.commands().set_min_inner_size(*minimum); // it may have been given for another frame
    ctx.commands().set_outer_position(*fitted->position);
    ctx.commands().set_inner_size(*fitted->inner_size);
}

void close_window(const WindowRow& window, AppState& state) {
    state.settings.shown[window.window] = false;
    if (window.geometry) state.ui.alive[window.window] = false;
    if (window.window == Window::Keyer) state.keyer.window_shown = false;
}

void run_window(const WindowRow& window, const FloatingWindowsFrame& frame, shell::ViewportContext& ctx,
                const FloatingAreas& areas) {
    AppState& state = frame.state;
    const shell::WindowInput& in = ctx.input();
    const bool forced =
        window.variant == FrameVariant::Operating &&
        pace_operating_window(window, state, frame.pacer, in, ctx.repaint(), frame.shell.press_waiting());
    if (window.geometry) state.ui.alive[window.window] = true;
    WindowGeometry* geometry =
        window.geometry ? &state.settings.window_geometry[window_index(window.window)] : nullptr;
    const WindowFrameOutcome outcome = run_window_frame(
        window, frame_input(window, in, state, frame.root_close_requested, forced), geometry, frame.shared);
    apply_outcome(window, outcome, state, ctx, areas, frame.shared);
    keep_inside(window, ctx, frame.shared, areas);
    {
        // A window smaller than its body (a display too small for it) scrolls it.
        FillPanel panel(window.name.data(), ImGui::GetStyle().WindowPadding, 0, PanelScroll::Vertical);
        draw_window_content(window.window, state, ctx);
    }
    if (outcome.closed) close_window(window, state);
}

// Whether the window is shown this frame; the keyer and menu rows apply their own rules first.
bool wanted(const WindowRow& window, const FloatingWindowsFrame& frame) {
    AppState& state = frame.state;
    switch (window.window) {
    case Window::Keyer:
        return keyer_window_wanted(frame.shared.take_keyer_first_frame(), state.settings.shown[Window::Keyer],
                                   state.keyer.window_shown);
    case Window::Menu:
        if (!state.settings.shown[Window::Menu]) {
            state.ui.alive[Window::Menu] = false;
            frame.shared.reset_menu_frames();
        }
        return state.settings.shown[Window::Menu];
    default:
        return state.settings.shown[window.window];
    }
}

std::string title_of(const WindowRow& window, const AppState& state) {
    return window_title(
        window, [&](std::string_view key) { return std::string(tr(state.language_config, key)); },
        version_text());
}

// Without native windows of their own nothing floating is drawn; the operating windows are still paced.
void pace_without_windows(const FloatingWindowsFrame& frame) {
    const shell::WindowInput& root = frame.shell.root().input();
    for (const WindowRow& window : kWindowRegistry) {
        if (window.variant != FrameVariant::Operating || !frame.state.settings.shown[window.window]) continue;
        pace_operating_window(window, frame.state, frame.pacer, root, frame.shell.root().repaint(),
                              frame.shell.press_waiting());
    }
}

// At start the windows open in the table's order, each above the last, the VFO window over the main menu.
// Once the window manager has framed every shown one, they are raised once as a click on the main bar raises
// them: the windows whose switch is lit in the bar and the menu come out above the operating windows, so a
// click on a switch never hides a window the operator cannot see.
void raise_at_start(const FloatingWindowsFrame& frame) {
    WindowFrameShared& shared = frame.shared;
    if (shared.raised_at_start) return;
    std::vector<std::string_view> names;
    for (Window window : kRaiseOrder) {
        if (!frame.state.settings.shown[window]) continue;
        if (!shared.window_frames[window_index(window)]) return; // not framed yet
        names.push_back(window_row(window).name);
    }
    shared.raised_at_start = true;
    for (std::string_view name : names)
        frame.shell.commands_for(name).focus();
    frame.shell.root().commands().focus();
}

} // namespace

void show_floating_windows(const FloatingWindowsFrame& frame) {
    if (!frame.shell.viewports_available()) {
        pace_without_windows(frame);
        return;
    }
    AppState& state = frame.state;
    const FloatingAreas areas = floating_areas(frame.shell);
    for (const WindowRow& window : kWindowRegistry) {
        if (!wanted(window, frame)) continue;
        const std::size_t i = window_index(window.window);
        const bool alive = !window.geometry || state.ui.alive[window.window];
        const WindowGeometry saved = window.geometry ? state.settings.window_geometry[i] : WindowGeometry{};
        WindowBuildOptions built = build_window_options(window, title_of(window, state), alive, saved);
        const std::optional<PlacementArea> own = opening_area(window, built, areas, frame.shared);
        if (own) built = fit_to_area(std::move(built), *own);
        if (built.position) {
            frame.shared.placed_in[i] = own;
            const std::optional<shell::DisplayArea> on =
                areas.display(opening_rect(built, own ? own->frame : FrameExtents{}));
            frame.shared.placed_on[i] = on ? std::optional(on->bounds) : std::nullopt;
        }
        frame.shell.show_viewport(window.name, viewport_options(built), [&](shell::ViewportContext& ctx) {
            run_window(window, frame, ctx, areas);
        });
    }
    raise_at_start(frame);
}

void apply_focus_rule(AppState& state, shell::Shell& shell) {
    const auto to_focus = focus_rule(state.ui.focused_window, state.ui.previous_focused_window,
                                     [&](Window window) { return state.settings.shown[window]; });
    for (std::string_view name : to_focus) {
        if (name == kRootFocusName)
            shell.root().commands().focus();
        else
            shell.commands_for(name).focus();
    }
}

} // namespace tavirex
