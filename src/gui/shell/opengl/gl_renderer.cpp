// The OpenGL 3.3 core renderer: a context per window, each sharing the first (the root's) objects, so one
// font texture and one waterfall texture serve every window.

#include "gui/shell/opengl/gl_texture.h"
#include "gui/shell/renderer.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <fmt/format.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl2.h>

namespace tavirex::shell {

namespace {

constexpr const char* kGlslVersion = "#version 330 core";

class GlRenderer;

class GlSurface final : public WindowSurface {
  public:
    GlSurface(GlRenderer& renderer, SDL_Window* window, SDL_GLContext context)
        : renderer_(renderer), window_(window), context_(context) {}
    ~GlSurface() override;
    GlSurface(const GlSurface&) = delete;
    GlSurface& operator=(const GlSurface&) = delete;

    void new_frame() override { ImGui_ImplOpenGL3_NewFrame(); }
    bool draw(ImDrawData& data, const float clear_rgba[4], bool whole) override;
    void shutdown_backends() override;

  private:
    GlRenderer& renderer_;
    SDL_Window* window_;
    SDL_GLContext context_;
};

class GlRenderer final : public Renderer {
  public:
    std::string name() const override { return "OpenGL"; }
    std::uint32_t window_flags() const override { return SDL_WINDOW_OPENGL; }
    Result<std::unique_ptr<WindowSurface>> attach(SDL_Window* window, const SurfaceAtlases& atlases) override;
    void make_current() override {
        if (share_context_) SDL_GL_MakeCurrent(share_window_, share_context_);
    }
    std::unique_ptr<Texture> make_texture(int width, int height, std::span<const std::uint8_t> rgba,
                                          TextureVersions* versions) override {
        make_current();
        auto texture = std::make_unique<GlTexture>(width, height, rgba, versions);
        if (!*texture) return nullptr;
        return texture;
    }
    std::unique_ptr<Texture> make_alpha_texture(int width, int height,
                                                std::span<const std::uint8_t> alpha) override {
        make_current();
        auto texture = std::make_unique<GlTexture>(GlTexture::white_with_alpha(width, height, alpha));
        if (!*texture) return nullptr;
        return texture;
    }
    // A context going away: when it is the one the others share with, nothing is left to make current.
    void forget(SDL_GLContext context) {
        if (context != share_context_) return;
        share_window_ = nullptr;
        share_context_ = nullptr;
    }

  private:
    SDL_Window* share_window_ = nullptr;
    SDL_GLContext share_context_ = nullptr;
};

// The backend only knows the atlas of the current context: give it the throw-away one while it sets up, so it
// uploads and then deletes a texture of its own and never touches the shell's shared one.
void init_backends(SDL_Window* window, SDL_GLContext gl, const SurfaceAtlases& atlases) {
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts = atlases.init_atlas;
    ImGui_ImplSDL2_InitForOpenGL(window, gl);
    ImGui_ImplOpenGL3_Init(kGlslVersion);
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    io.Fonts = atlases.atlas;
}

Result<std::unique_ptr<WindowSurface>> GlRenderer::attach(SDL_Window* window, const SurfaceAtlases& atlases) {
    make_current();
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, share_context_ ? 1 : 0);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr)
        return make_error(fmt::format("impossible de créer le contexte OpenGL 3.3 : {}", SDL_GetError()));
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(0); // frames are paced by the program; a swap must not wait for the screen
    if (share_context_ == nullptr) {
        share_window_ = window;
        share_context_ = context;
    }
    auto surface = std::make_unique<GlSurface>(*this, window, context);
    init_backends(window, context, atlases);
    return std::unique_ptr<WindowSurface>(std::move(surface));
}

GlSurface::~GlSurface() {
    renderer_.forget(context_);
    SDL_GL_DeleteContext(context_);
}

bool GlSurface::draw(ImDrawData& data, const float clear_rgba[4],
                     bool /*whole: every picture is shown whole*/) {
    SDL_GL_MakeCurrent(window_, context_);
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    glViewport(0, 0, width, height);
    glClearColor(clear_rgba[0], clear_rgba[1], clear_rgba[2], clear_rgba[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(&data);
    SDL_GL_SwapWindow(window_);
    return true;
}

void GlSurface::shutdown_backends() {
    SDL_GL_MakeCurrent(window_, context_);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
}

} // namespace

std::unique_ptr<Renderer> make_gl_renderer() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    return std::make_unique<GlRenderer>();
}

} // namespace tavirex::shell
