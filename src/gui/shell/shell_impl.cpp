#include "gui/shell/shell_impl.h"

#include "gui/shell/fonts/font_atlas_cache.h"
#include "gui/shell/fonts/font_bake.h"
#include "gui/shell/fonts/glyph_demand.h"
#include "gui/shell/painter/drawing_choice.h"
#include "gui/shell/painter/gl_driver_probe.h"
#include "gui/shell/quit_signals.h"
#include "platform/clock.h"

#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>

namespace tavirex::shell {

namespace {

DrawingChoice drawing_choice() {
    return drawing_choice_from(std::getenv("TAVIREX_SOFTWARE_DRAWING"));
}

} // namespace

ShellImpl::ShellImpl() = default;

Result<std::unique_ptr<ShellImpl>> ShellImpl::create(const ViewportOptions& root, RendererKind renderer) {
    std::unique_ptr<ShellImpl> shell(new ShellImpl());
    // Mesa's software rasteriser (no graphics card, or a remote display) otherwise starts one thread per core
    // for each window's context and wakes them all for every picture; the windows are small and drawn a few
    // dozen times a second, so two threads draw them as fast for less. A value already set is kept.
    setenv("LP_NUM_THREADS", "2", 0);
    IMGUI_CHECKVERSION();
    // The driver is asked in a process of its own while the fonts bake.
    if (renderer == RendererKind::OpenGl && drawing_choice() == DrawingChoice::AskDriver)
        shell->gl_probe_ = GlDriverProbe::start();
    FontBake bake(shell->atlas_); // after the environment is set; the atlas is untouched here until taken
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0"); // the program decides when the root window closes
    // X11 (XWayland under a Wayland session) is the platform the windows are made for; without this SDL would
    // fall back to its off-screen driver and run with no window on any screen.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // The program's own handlers take every ending signal, SIGINT and SIGTERM included (quit_signals.h).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    catch_quit_signals();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        const char* display = SDL_getenv("DISPLAY");
        return make_error(fmt::format("impossible d'ouvrir l'affichage X11 (DISPLAY={}) : {}. Lancez tavirex "
                                      "depuis une session de bureau, ou donnez son affichage dans DISPLAY "
                                      "(par exemple DISPLAY=:0).",
                                      display ? display : "", SDL_GetError()));
    }
    shell->sdl_ready_ = true;
    const Uint32 wake = SDL_RegisterEvents(1);
    if (wake == static_cast<Uint32>(-1))
        return make_error(fmt::format("impossible de réserver un événement SDL : {}", SDL_GetError()));
    shell->wake_event_ = wake;
    shell->wake_ = std::make_shared<LoopWake>(wake);
    // A repaint request from any thread wakes the sleeping loop.
    shell->hub_ = std::make_shared<RepaintHub>(SystemClock::instance(), [w = shell->wake_] { w->raise(); });

    // The driver loads while the fonts bake; the root window's creation then finds it ready.
    // (Only where it is sure to draw: a software driver would stay resident for nothing.)
    if (renderer == RendererKind::OpenGl && drawing_choice() == DrawingChoice::Driver)
        shell->gl_preloaded_ = SDL_GL_LoadLibrary(nullptr) == 0;

    std::vector<std::string> warnings;
    Result<FontRegistry> fonts = bake.take(warnings);
    for (const std::string& w : warnings)
        std::fprintf(stderr, "⚠️ Polices : %s\n", w.c_str());
    if (!fonts) return make_error(fonts.error());
    shell->fonts_ = std::move(fonts.value());
    glyph_demand().add_asked(bake.extra());
    ImGui::StyleColorsDark(&shell->style_);

    Status started = shell->start_renderer(renderer, root);
    if (!started && renderer == RendererKind::Vulkan) {
        std::fprintf(stderr, "⚠️ Rendu Vulkan impossible (%s) : rendu OpenGL utilisé.\n",
                     started.error().c_str());
        started = shell->start_renderer(RendererKind::OpenGl, root);
    }
    if (!started) return make_error(started.error());
    std::printf("Moteur de rendu : %s\n", shell->renderer_->name().c_str());
    std::fflush(stdout);
    shell->cursors_ = std::make_unique<CursorSet>();
    return shell;
}

namespace {

// OpenGL's drawing is left to the program itself where the driver is only a software rasteriser.
// A probe that hangs (a broken driver) delays the start by this much at most; the driver then draws.
constexpr std::chrono::milliseconds kProbeLimit = std::chrono::seconds(3);

std::unique_ptr<Renderer> make_opengl_or_painter(std::optional<GlDriverProbe>& probe) {
    switch (drawing_choice()) {
    case DrawingChoice::Driver:
        return make_gl_renderer();
    case DrawingChoice::Program:
        return make_software_renderer("");
    case DrawingChoice::AskDriver:
        break;
    }
    if (!probe) probe = GlDriverProbe::start();
    const std::optional<std::string> driver = probe->renderer(kProbeLimit);
    probe.reset();
    if (driver && is_software_gl_renderer(*driver)) return make_software_renderer(*driver);
    return make_gl_renderer();
}

} // namespace

Status ShellImpl::start_renderer(RendererKind kind, const ViewportOptions& root) {
    if (kind == RendererKind::Vulkan) return start_with(make_vulkan_renderer(), root);
    std::unique_ptr<Renderer> chosen = make_opengl_or_painter(gl_probe_);
    const bool painter = (chosen->window_flags() & SDL_WINDOW_OPENGL) == 0;
    Status started = start_with(std::move(chosen), root);
    if (!started && painter) {
        std::fprintf(stderr, "⚠️ Dessin par le programme impossible (%s) : pilote OpenGL utilisé.\n",
                     started.error().c_str());
        started = start_with(make_gl_renderer(), root);
    }
    return started;
}

Status ShellImpl::start_with(std::unique_ptr<Renderer> renderer, const ViewportOptions& root) {
    font_texture_.reset();
    windows_.clear();
    renderer_ = std::move(renderer);
    if (Status opened = open_root(root); !opened) return opened;
    return upload_font_texture();
}

ShellImpl::~ShellImpl() {
    if (hub_) hub_->shut_down();
    if (!windows_.empty()) {
        make_root_current(); // the application may hold textures: delete them while the renderer is there
        app_.reset();
        while (windows_.size() > 1)
            windows_.pop_back();
        make_root_current();
        font_texture_.reset();
        windows_.clear();
    }
    renderer_.reset();
    app_.reset();
    cursors_.reset();
    ImGui::SetCurrentContext(nullptr);
    if (gl_preloaded_) SDL_GL_UnloadLibrary();
    if (sdl_ready_) SDL_Quit();
}

Status ShellImpl::open_root(const ViewportOptions& options) {
    Result<NativeWindow*> root = open_window(kRootViewportId, options);
    if (!root) return make_error(root.error());
    return {};
}

Status ShellImpl::upload_font_texture() {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // The glyphs are coverage only: one byte a pixel, never an RGBA copy of the atlas.
    atlas_.GetTexDataAsAlpha8(&pixels, &width, &height);
    if (pixels == nullptr || width <= 0 || height <= 0) return make_error("atlas des polices vide");
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    make_root_current();
    font_texture_ = renderer_->make_alpha_texture(width, height, {pixels, bytes});
    if (!font_texture_) return make_error("impossible de créer la texture des polices");
    atlas_.SetTexID(font_texture_->imgui_id());
    atlas_.ClearTexData(); // the pixels live on the GPU now
    return {};
}

void ShellImpl::rebake_fonts() {
    const std::vector<char32_t> asked = glyph_demand().asked();
    const std::optional<std::filesystem::path> cache = font_atlas_cache_path();
    std::vector<std::string> warnings;
    make_root_current();
    Result<FontRegistry> fonts = FontRegistry::load_or_build(atlas_, warnings, cache, asked);
    for (const std::string& w : warnings)
        std::fprintf(stderr, "⚠️ Polices : %s\n", w.c_str());
    if (!fonts) {
        std::fprintf(stderr, "⚠️ Polices : %s\n", fonts.error().c_str());
        return;
    }
    fonts_ = std::move(fonts.value());
    if (cache) write_asked_characters(asked_characters_path(*cache), asked);
    if (Status uploaded = upload_font_texture(); !uploaded)
        std::fprintf(stderr, "⚠️ Polices : %s\n", uploaded.error().c_str());
    ImGuiContext* previous = ImGui::GetCurrentContext();
    for (auto& w : windows_) {
        ImGui::SetCurrentContext(w->imgui_context());
        ImGui::GetIO().FontDefault = fonts_.default_font();
    }
    ImGui::SetCurrentContext(previous);
    std::printf("Polices : atlas refait avec %zu caractères des textes affichés.\n", asked.size());
    std::fflush(stdout);
}

Result<NativeWindow*> ShellImpl::open_window(std::string_view id, const ViewportOptions& options) {
    NativeWindow::Shared shared;
    shared.renderer = renderer_.get();
    shared.atlas = &atlas_;
    shared.init_atlas = &init_atlas_;
    shared.default_font = fonts_.default_font();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    Result<std::unique_ptr<NativeWindow>> created = NativeWindow::create(std::string(id), options, shared);
    ImGui::SetCurrentContext(previous);
    if (!created) return make_error(created.error());
    NativeWindow* window = created.value().get();
    windows_.push_back(std::move(created.value()));
    attach_context(*window);
    make_root_current();
    return window;
}

void ShellImpl::attach_context(NativeWindow& window) {
    ViewportContext::Parts parts{window.id(),
                                 &window.input(),
                                 &commands_.for_window(window.id()),
                                 hub_.get(),
                                 &fonts_,
                                 this,
                                 &window.force_redraw_flag()};
    window.attach_context(std::make_unique<ViewportContext>(parts));
}

void ShellImpl::make_root_current() {
    if (renderer_) renderer_->make_current();
}

NativeWindow* ShellImpl::find(std::string_view id) {
    for (auto& w : windows_) {
        if (w->id() == id) return w.get();
    }
    return nullptr;
}

NativeWindow* ShellImpl::find_context(const ImGuiContext* context) {
    for (auto& w : windows_) {
        if (w->imgui_context() == context) return w.get();
    }
    return nullptr;
}

NativeWindow* ShellImpl::find_sdl(std::uint32_t sdl_id) {
    for (auto& w : windows_) {
        if (w->sdl_id() == sdl_id) return w.get();
    }
    return nullptr;
}

void ShellImpl::show_viewport(std::string_view id, const ViewportOptions& options,
                              FunctionRef<void(ViewportContext&)> body) {
    if (!in_frame_) return;
    NativeWindow* window = find(id);
    if (window != nullptr && window->shown_this_frame) return; // once per frame: its ImGui frame is over
    const bool opened_now = window == nullptr;
    if (window == nullptr) {
        Result<NativeWindow*> opened = open_window(id, options);
        if (!opened) {
            if (failed_.insert(std::string(id)).second)
                std::fprintf(stderr, "⚠️ Fenêtre %.*s non créée : %s\n", static_cast<int>(id.size()),
                             id.data(), opened.error().c_str());
            return;
        }
        window = opened.value();
    } else {
        apply_option_changes(options, window->applied(), *window);
    }
    window->shown_this_frame = true;
    // A window with no request, no event and nothing queued keeps its last picture.
    if (!opened_now && !window->event_arrived && !window->input_pending() && !hub_->runs_this_frame(id)) {
        // A request for it later in this frame (a store result applied after the bodies) wants the next
        // frame; otherwise it would be left to this one, which is past it, and wait for the next input.
        hub_->body_passed(id);
        return;
    }
    window->body_ran = true;
    frame_counts_.body_ran(window->id());
    ImGuiContext* previous = ImGui::GetCurrentContext();
    std::string previous_body = hub_->body_started(id);
    window->begin_frame(style_);
    if (window->input_pending()) hub_->request_repaint();
    body(window->context());
    window->end_frame();
    hub_->body_finished(std::move(previous_body));
    ImGui::SetCurrentContext(previous);
}

bool ShellImpl::begin_root_body() {
    if (!in_frame_ || root_body_decided_) return root_body_started_;
    root_body_decided_ = true;
    NativeWindow& root = *windows_.front();
    const bool first_frame = stats_.frames == 1;
    if (!first_frame && !root.event_arrived && !root.input_pending() && !hub_->runs_this_frame(root.id())) {
        hub_->body_passed(root.id()); // a request for it from now on wants the next frame
        return false;
    }
    root_body_started_ = true;
    root.body_ran = true;
    frame_counts_.body_ran(root.id());
    body_before_root_ = hub_->body_started(root.id());
    root.begin_frame(style_);
    return true;
}

void ShellImpl::set_style(const ImGuiStyle& style) {
    style_ = style;
    if (ImGui::GetCurrentContext() != nullptr) ImGui::GetStyle() = style;
}

std::vector<DisplayArea> ShellImpl::displays() const {
    const auto rect = [](const SDL_Rect& r) {
        const auto f = [](int v) { return static_cast<float>(v); };
        return Rect::from_pos_size({f(r.x), f(r.y)}, {f(r.w), f(r.h)});
    };
    std::vector<DisplayArea> out;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(i, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) continue;
        // Without a usable part (no desktop work area), the whole display.
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(i, &usable) != 0 || usable.w <= 0 || usable.h <= 0) usable = bounds;
        out.push_back({rect(bounds), rect(usable)});
    }
    return out;
}

std::unique_ptr<Texture> ShellImpl::make_texture(int width, int height, std::span<const std::uint8_t> rgba) {
    make_root_current();
    return renderer_->make_texture(width, height, rgba, &textures_);
}

ViewportContext* current_viewport() {
    if (ImGui::GetCurrentContext() == nullptr) return nullptr;
    return static_cast<ViewportContext*>(ImGui::GetIO().UserData);
}

Status run_shell(const ViewportOptions& root, RendererKind renderer, const AppFactory& make_app) {
    Result<std::unique_ptr<ShellImpl>> shell = ShellImpl::create(root, renderer);
    if (!shell) return make_error(shell.error());
    return shell.value()->run(make_app);
}

} // namespace tavirex::shell
