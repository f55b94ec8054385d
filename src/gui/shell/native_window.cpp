#include "gui/shell/native_window.h"

#include "gui/shell/backdrop_fold.h"
#include "gui/shell/draw_data_hash.h"
#include "gui/shell/sdl_keys.h"
#include "gui/shell/shell.h"
#include "gui/shell/x11_raise.h"
#include "gui/shell/x11_window_hints.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <imgui.h>
#include <imgui_impl_sdl2.h>
#include <imgui_internal.h>

namespace tavirex::shell {

namespace {

constexpr Vec2 kDefaultInnerSize{400.0f, 300.0f};

int to_pixels(float v) {
    return std::isfinite(v) ? static_cast<int>(std::lround(v)) : 0;
}

// A single transparent pixel: the window manager then draws no icon of its own for the window.
void set_empty_icon(SDL_Window* window) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return;
    SDL_FillRect(icon, nullptr, 0);
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// Options the window system takes once, before the window is mapped.
void apply_creation_hints(SDL_Window* window, const ViewportOptions& options) {
    if (!options.minimize_button) x11_remove_minimize(window);
    if (options.empty_icon) set_empty_icon(window);
    if (options.tooltip) x11_pass_pointer_through(window);
}

} // namespace

NativeWindow::NativeWindow(std::string id, const ViewportOptions& options)
    : id_(std::move(id)), applied_(applied_at_creation(options)) {}

Result<std::unique_ptr<NativeWindow>> NativeWindow::create(std::string id, const ViewportOptions& options,
                                                           const Shared& shared) {
    std::unique_ptr<NativeWindow> w(new NativeWindow(std::move(id), options));
    Uint32 flags = shared.renderer->window_flags() | SDL_WINDOW_HIDDEN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.always_on_top) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    // Not managed by the window manager: no frame, no focus, no taskbar entry, mapped above every window.
    if (options.tooltip) flags |= SDL_WINDOW_TOOLTIP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR;
    Vec2 size = options.inner_size.value_or(kDefaultInnerSize);
    if (options.min_inner_size) {
        size.x = std::max(size.x, options.min_inner_size->x);
        size.y = std::max(size.y, options.min_inner_size->y);
    }
    // A new window is placed by its outer corner: the window manager puts the frame where the client asks.
    const int x =
        options.position ? to_pixels(options.position->x) : static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
    const int y =
        options.position ? to_pixels(options.position->y) : static_cast<int>(SDL_WINDOWPOS_UNDEFINED);

    w->window_ = SDL_CreateWindow(options.title.c_str(), x, y, std::max(1, to_pixels(size.x)),
                                  std::max(1, to_pixels(size.y)), flags);
    if (w->window_ == nullptr)
        return make_error(fmt::format("impossible de créer la fenêtre : {}", SDL_GetError()));
    w->sdl_id_ = SDL_GetWindowID(w->window_);
    apply_creation_hints(w->window_, options);
    if (options.min_inner_size) w->set_min_inner_size(*options.min_inner_size);

    w->imgui_ = ImGui::CreateContext(shared.atlas);
    ImGui::SetCurrentContext(w->imgui_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // window placement is the program's business, not ImGui's
    io.LogFilename = nullptr;
    io.ConfigInputTextCursorBlink = false; // a blinking caret would need frames while nothing happens
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange; // the shell sets the pointer shape once per frame
    io.FontDefault = shared.default_font;
    Result<std::unique_ptr<WindowSurface>> surface =
        shared.renderer->attach(w->window_, SurfaceAtlases{shared.init_atlas, shared.atlas});
    if (!surface) return make_error(surface.error());
    w->surface_ = std::move(surface.value());
    // The SDL2 backend turns SDL's automatic mouse capture off, to capture from its own frame, which the
    // shell does not run (sdl_frame.h): SDL's own capture while a button is held keeps a drag going outside
    // the window it started in.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");

    SDL_ShowWindow(w->window_);
    return w;
}

NativeWindow::~NativeWindow() {
    if (imgui_) {
        ImGui::SetCurrentContext(imgui_);
        if (surface_) surface_->shutdown_backends();
        ImGui::DestroyContext(imgui_);
    }
    surface_.reset();
    if (window_) SDL_DestroyWindow(window_);
}

void NativeWindow::attach_context(std::unique_ptr<ViewportContext> context) {
    context_ = std::move(context);
    // Code drawing in the window finds its viewport through its ImGui context (current_viewport).
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(imgui_);
    ImGui::GetIO().UserData = context_.get();
    ImGui::SetCurrentContext(previous);
}

void NativeWindow::focus() {
    SDL_RaiseWindow(window_);
}

void NativeWindow::raise() {
    if (!x11_raise_window(window_)) SDL_RaiseWindow(window_);
}

void NativeWindow::minimize() {
    SDL_MinimizeWindow(window_);
}
void NativeWindow::restore() {
    if (!x11_restore_window(window_)) SDL_RestoreWindow(window_);
}

void NativeWindow::set_outer_position(Vec2 p) {
    // SDL places the client area; the frame extents turn the outer corner into the client's.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = 0;
    SDL_SetWindowPosition(window_, to_pixels(p.x) + left, to_pixels(p.y) + top);
}

void NativeWindow::set_inner_size(Vec2 s) {
    SDL_SetWindowSize(window_, std::max(1, to_pixels(s.x)), std::max(1, to_pixels(s.y)));
}

void NativeWindow::set_title(std::string_view title) {
    // A title is given every frame; telling the window system again costs a round trip to it each time.
    if (const char* current = SDL_GetWindowTitle(window_); current != nullptr && title == current) return;
    SDL_SetWindowTitle(window_, std::string(title).c_str());
}

void NativeWindow::set_min_inner_size(Vec2 s) {
    SDL_SetWindowMinimumSize(window_, std::max(1, to_pixels(s.x)), std::max(1, to_pixels(s.y)));
}

void NativeWindow::set_always_on_top(bool on_top) {
    SDL_SetWindowAlwaysOnTop(window_, on_top ? SDL_TRUE : SDL_FALSE);
}
void NativeWindow::set_resizable(bool resizable) {
    SDL_SetWindowResizable(window_, resizable ? SDL_TRUE : SDL_FALSE);
}

PointerNews NativeWindow::take_pointer_event(const SDL_Event& e) {
    const auto at = [](int x, int y) { return Vec2{static_cast<float>(x), static_cast<float>(y)}; };
    switch (e.type) {
    case SDL_MOUSEMOTION:
        return pointer_.moved(at(e.motion.x, e.motion.y));
    case SDL_MOUSEBUTTONDOWN:
        return pointer_.pressed(e.button.button - 1, at(e.button.x, e.button.y));
    case SDL_MOUSEBUTTONUP:
        return pointer_.released(e.button.button - 1, at(e.button.x, e.button.y));
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_ENTER) return pointer_.entered();
        if (e.window.event == SDL_WINDOWEVENT_LEAVE) return pointer_.left();
        return {};
    default:
        return {};
    }
}

void NativeWindow::tell_pointer(const std::optional<Vec2>& place) {
    if (place) ImGui::GetIO().AddMousePosEvent(place->x, place->y);
}

void NativeWindow::give_toolkit(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) chords_.add(key_note(e.key));
    // The toolkit learns the pointer's place from this window's own events only (pointer_tracker.h).
    const PointerNews pointer = take_pointer_event(e);
    tell_pointer(pointer.before);
    ImGui_ImplSDL2_ProcessEvent(&e);
    tell_pointer(pointer.after);
}

bool NativeWindow::must_wait(const SDL_Event& e) const {
    if (held_.size() >= kMaxHeldEvents) return false; // a flood: the toolkit takes it as it comes
    if (!held_.empty()) return true;                  // behind one that waits, in order
    return (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && !chords_.fits(key_note(e.key));
}

void NativeWindow::give_held_events() {
    // Only once the toolkit has taken all it was given: the held events then start a frame of their own.
    if (held_.empty() || imgui_->InputEventsQueue.Size > 0) return;
    chords_.start();
    while (!held_.empty()) {
        const SDL_Event& e = held_.front();
        if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && !chords_.fits(key_note(e.key))) break;
        give_toolkit(e);
        held_.pop_front();
    }
}

NativeWindow::EventEffect NativeWindow::handle_event(const SDL_Event& e) {
    ImGui::SetCurrentContext(imgui_);
    if (must_wait(e))
        held_.push_back(e);
    else
        give_toolkit(e);
    switch (e.type) {
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            close_requested_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            keys_.focus_lost();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            force_redraw_ = true;
            return EventEffect::Redraw;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            force_redraw_ = true;
            return EventEffect::Resized;
        default:
            break;
        }
        return EventEffect::None;
    case SDL_MOUSEMOTION:
        pointer_moved_ = true;
        return EventEffect::Input;
    case SDL_MOUSEWHEEL: {
        // Positive y is the wheel turned away from the user, whatever the system's "natural scrolling".
        const float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        wheel_.x += sign * e.wheel.preciseX;
        wheel_.y += sign * e.wheel.preciseY;
        return EventEffect::Input;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return EventEffect::Input;
    case SDL_KEYDOWN:
        keys_.key_down(key_from_sdl(e.key.keysym.sym), e.key.repeat != 0);
        return EventEffect::Input;
    case SDL_KEYUP:
        keys_.key_up(key_from_sdl(e.key.keysym.sym));
        return EventEffect::Input;
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
        return EventEffect::Input;
    default:
        return EventEffect::None;
    }
}

void NativeWindow::begin_frame(const ImGuiStyle& style) {
    ImGui::SetCurrentContext(imgui_);
    ImGui::GetStyle() = style;
    ImGuiIO& io = ImGui::GetIO();
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    surface_->new_frame();
    // Not the SDL2 back end's NewFrame: it feeds the focused window SDL's cached global pointer
    // (sdl_frame.h).
    frame_.start(window_, io);
    give_held_events();
    // SDL's buttons follow the events of every window: all up, a release this window never saw.
    if (SDL_GetMouseState(nullptr, nullptr) == 0) tell_pointer(pointer_.released_unseen().after);
    ImGui::NewFrame();
    // The frame took every event it was given: the next ones may form a frame of their own.
    if (imgui_->InputEventsQueue.Size == 0) chords_.start();
    frame_running = true;
    fill_input();
}

void NativeWindow::refresh_input() {
    ImGui::SetCurrentContext(imgui_);
    fill_input();
}

void NativeWindow::fill_input() {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    input_.close_requested = close_requested_;
    input_.focused = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
    input_.minimized = (flags & SDL_WINDOW_MINIMIZED) != 0;
    input_.hovered = pointer_.inside();
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    const auto f = [](int v) { return static_cast<float>(v); };
    input_.inner_rect = Rect{{f(x), f(y)}, {f(x + w), f(y + h)}};
    input_.outer_rect = Rect{{f(x - left), f(y - top)}, {f(x + w + right), f(y + h + bottom)}};
    input_.pointer_moved = pointer_moved_;
    input_.pointer_button_down = pointer_.buttons_held();
    input_.scroll_delta = wheel_;
    input_.text_input_active = ImGui::GetIO().WantTextInput;
    input_.key_events = keys_.events();
    input_.keys_down = keys_.held();
}

bool NativeWindow::input_pending() const {
    return imgui_->InputEventsQueue.Size > 0 || !held_.empty();
}

void NativeWindow::end_frame() {
    ImGui::SetCurrentContext(imgui_);
    ImGui::Render();
    frame_running = false;
}

bool NativeWindow::render(const TextureVersions& textures, const float clear_rgba[4], Instant now) {
    ImGui::SetCurrentContext(imgui_);
    ImDrawData* data = ImGui::GetDrawData();
    if (data == nullptr || (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0) return false;
    if (redraw_at_ && now >= *redraw_at_) {
        force_redraw_ = true;
        redraw_at_.reset();
    }
    if (!body_ran && !force_redraw_) return false;
    // A surface that finds what changed by itself would only repeat the comparison.
    const bool compare = !surface_->finds_changes();
    const std::uint64_t hash = compare ? hash_draw_data(*data, textures) : 0;
    if (compare && !force_redraw_ && last_hash_ == hash) return false;
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    const BackdropFold fold(*data, clear_rgba, atlas.TexUvWhitePixel, atlas.TexID);
    const bool shown = surface_->draw(*data, fold.clear_rgba(), force_redraw_);
    last_hash_ = hash;
    force_redraw_ = false;
    return shown;
}

void NativeWindow::clear_frame_input() {
    event_arrived = false;
    close_requested_ = false;
    pointer_moved_ = false;
    wheel_ = {};
    keys_.end_frame();
}

int NativeWindow::wanted_cursor() const {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(imgui_);
    const int cursor = ImGui::GetMouseCursor();
    ImGui::SetCurrentContext(previous);
    return cursor;
}

} // namespace tavirex::shell
