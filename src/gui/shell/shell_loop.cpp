// The event loop: sleep until an event or the earliest repaint request, route the events to their windows,
// run a frame (the root's body, and the bodies of the windows that have something new), draw the windows
// whose picture changed, apply the queued window commands.

#include "gui/shell/fonts/glyph_demand.h"
#include "gui/shell/quit_signals.h"
#include "gui/shell/sdl_keys.h"
#include "gui/shell/shell_impl.h"
#include "gui/shell/x11_display_loss.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <utility>

namespace tavirex::shell {

namespace {

// Events handled before a frame runs; the rest wait for the next pass, so a flood cannot starve the frames.
constexpr int kMaxEventsPerPass = 1000;
// How long after a size change the window is drawn once more, whatever its draw data.
constexpr std::chrono::milliseconds kResizeSettle{150};

std::uint32_t window_id_of(const SDL_Event& e) {
    switch (e.type) {
    case SDL_WINDOWEVENT:
        return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return e.key.windowID;
    case SDL_TEXTEDITING:
        return e.edit.windowID;
    case SDL_TEXTINPUT:
        return e.text.windowID;
    case SDL_MOUSEMOTION:
        return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return e.button.windowID;
    case SDL_MOUSEWHEEL:
        return e.wheel.windowID;
    default:
        return 0;
    }
}

// A pointer button or a key, pressed or released.
bool is_press(const SDL_Event& e) {
    return e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_KEYDOWN ||
           e.type == SDL_KEYUP;
}

// The next event in SDL's queue, without pumping for more.
bool take_queued(SDL_Event& event) {
    return SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
}

int wait_ms(Instant now, Instant until) {
    if (until <= now) return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
    return static_cast<int>(std::min<decltype(ms)>(ms, INT_MAX));
}

} // namespace

Status ShellImpl::run(const AppFactory& make_app) {
    make_root_current();
    ImGui::SetCurrentContext(windows_.front()->imgui_context());
    // From here a repaint request is a write on the loop's own signal (one made before is an SDL event the
    // loop still finds in SDL's queue).
    wake_->watch_display(windows_.front()->sdl_window());
    app_ = make_app(*this);
    if (!app_) return make_error("l'application n'a pas pu être créée");
    on_display_loss([this] { app_->display_lost(); });
    run_frame();
    while (!quit_) {
        bool wanted = false;
        if (!hub_->due()) {
            const std::optional<Instant> until = hub_->start_sleeping();
            wanted |= sleep_until(until);
            hub_->stop_sleeping();
        }
        // One pump a pass (SDL_PollEvent pumps at each call): a pump reads the display connection a few
        // times over, and finds it empty most often.
        SDL_PumpEvents();
        SDL_Event event;
        if (take_quit_signal()) {
            event.type = SDL_QUIT;
            wanted |= dispatch(event);
        }
        for (int n = 0; n < kMaxEventsPerPass && take_queued(event); ++n)
            wanted |= dispatch(event);
        if (wanted || hub_->due()) run_frame();
    }
    // The close has done its work; what follows only takes the windows down.
    stand_down_on_display_loss();
    frame_counts_.write(hub_->clock().now());
    return {};
}

bool ShellImpl::sleep_until(std::optional<Instant> until) {
    std::optional<int> timeout;
    if (until) timeout = wait_ms(hub_->clock().now(), *until);
    if (wake_->watching()) {
        wake_->wait(timeout);
        return false;
    }
    SDL_Event event;
    const int got = timeout ? SDL_WaitEventTimeout(&event, *timeout) : SDL_WaitEvent(&event);
    return got != 0 && dispatch(event);
}

bool ShellImpl::dispatch(const SDL_Event& event) {
    if (event.type == wake_event_) return false; // only there to end the wait
    if (event.type == SDL_QUIT) {
        // A signal or the session asking the program to end: the root window's close request.
        SDL_Event close{};
        close.type = SDL_WINDOWEVENT;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        close.window.windowID = windows_.front()->sdl_id();
        windows_.front()->handle_event(close);
        return true;
    }
    NativeWindow* window = find_sdl(window_id_of(event));
    if (window == nullptr) return false;
    if (event.type == SDL_KEYUP) {
        const Key key = key_from_sdl(event.key.keysym.sym);
        for (auto& other : windows_) {
            if (other.get() != window && other->holds_key(key)) other->release_key(key);
        }
    }
    // The window's body runs in the next frame to see the event (a move, a focus change, a close request).
    window->event_arrived = true;
    if (is_press(event)) press_arrived_ = true;
    switch (window->handle_event(event)) {
    case NativeWindow::EventEffect::Input:
        // What the operator does in one window may change what any other shows: every body runs.
        hub_->note_input();
        hub_->request_repaint();
        input_this_pass_ = true;
        break;
    case NativeWindow::EventEffect::Redraw:
        hub_->request_repaint_of(window->id());
        break;
    case NativeWindow::EventEffect::Resized:
        // The new size is drawn at once. SDL reports a size it asked for before the window manager has
        // applied it, and a shrunk window gets no expose: one more picture once the size has settled, so the
        // window never keeps a picture of its old size cut to the new one.
        hub_->request_repaint_of(window->id());
        window->redraw_at(hub_->clock().now() + kResizeSettle);
        hub_->request_repaint_of_after(window->id(), kResizeSettle);
        break;
    case NativeWindow::EventEffect::None:
        break;
    }
    return true;
}

void ShellImpl::run_frame() {
    hub_->frame_started();
    ++stats_.frames;
    in_frame_ = true;
    press_waiting_ =
        std::exchange(press_arrived_, false) ||
        std::any_of(windows_.begin(), windows_.end(), [](const auto& w) { return w->input_pending(); });
    for (auto& w : windows_) {
        w->shown_this_frame = false;
        w->body_ran = false;
    }
    NativeWindow& root_window = *windows_.front();
    root_window.shown_this_frame = true;
    make_root_current();
    // The application's work runs in every frame, as a body of its own; the root's body only when
    // begin_root_body finds it has something new.
    std::string previous = hub_->body_started(kApplicationFrameId);
    root_window.refresh_input();
    root_body_decided_ = root_body_started_ = false;
    if (root_window.input_pending()) hub_->request_repaint();
    app_->update_frame(*this);
    if (root_body_started_) {
        root_window.end_frame();
        hub_->body_finished(std::move(body_before_root_));
    }
    show_tooltip_window();
    hub_->body_finished(std::move(previous));
    in_frame_ = false;
    hub_->frame_finished();

    close_unshown_windows();
    render_windows();
    update_cursor();
    commands_.replay([this](std::string_view id) -> NativeWindowControl* { return find(id); });
    // A window whose body did not run keeps its input for its next frame.
    for (auto& w : windows_) {
        if (w->body_ran) w->clear_frame_input();
    }
    // Input may change what a window built earlier in this frame shows (a memory clicked in the bands window
    // retunes the VFO window, built before it): every window is built once more.
    if (std::exchange(input_this_pass_, false)) hub_->request_repaint();
    // Characters this frame's texts lacked are baked in at once, and every window is built anew with them.
    if (!glyph_demand().take_new().empty()) {
        rebake_fonts();
        hub_->request_repaint();
    }
    make_root_current();
    frame_counts_.frame_done(hub_->clock().now());
}

void ShellImpl::close_unshown_windows() {
    const auto first_unshown = std::stable_partition(windows_.begin() + 1, windows_.end(),
                                                     [](const auto& w) { return w->shown_this_frame; });
    if (first_unshown == windows_.end()) return;
    windows_.erase(first_unshown, windows_.end());
    make_root_current();
}

void ShellImpl::render_windows() {
    for (auto& w : windows_) {
        if (!w->render(textures_, clear_rgba_, hub_->clock().now())) continue;
        ++stats_.renders;
        frame_counts_.rendered(w->id());
    }
    make_root_current();
}

void ShellImpl::update_cursor() {
    // The window dragging from a held button, else the one under the pointer, as their own events tell.
    auto shown =
        std::find_if(windows_.begin(), windows_.end(), [](const auto& w) { return w->holds_pointer(); });
    if (shown == windows_.end())
        shown =
            std::find_if(windows_.begin(), windows_.end(), [](const auto& w) { return w->pointer_inside(); });
    if (shown != windows_.end()) cursors_->show((*shown)->wanted_cursor());
}

} // namespace tavirex::shell
