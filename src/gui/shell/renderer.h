#pragma once
// What draws the windows: OpenGL (one context per window, all sharing the root's objects), Vulkan (one
// instance and device for every window, a swapchain each) or, where OpenGL is only a software rasteriser, the
// program's own painter. The shell talks to both through these two
// interfaces: the renderer shared by all windows, and the drawing surface of one window.

#include "gui/shell/texture.h"
#include "gui/shell/texture_versions.h"
#include "platform/result.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

struct SDL_Window;
struct ImDrawData;
struct ImFontAtlas;

namespace tavirex::shell {

enum class RendererKind : unsigned char { OpenGl, Vulkan };

// One window's drawing: its context or swapchain, and ImGui's back ends in its ImGui context.
class WindowSurface {
  public:
    virtual ~WindowSurface() = default;
    // Before ImGui::NewFrame in the window's context.
    virtual void new_frame() = 0;
    // Clears the window to `clear_rgba`, draws `data` and shows the picture; returns whether it showed one.
    // `whole`: the window system lost what the window showed (exposed, resized, shown again), so all of the
    // picture must reach it again.
    virtual bool draw(ImDrawData& data, const float clear_rgba[4], bool whole) = 0;
    // Whether draw finds by itself what changed since its last picture (and shows nothing when nothing did):
    // the window then skips its own comparison of the draw data.
    virtual bool finds_changes() const { return false; }
    // Ends ImGui's back ends in the window's context (current), before that context goes.
    virtual void shutdown_backends() = 0;
};

// Fonts handed to a new window's back ends: the renderer back end uploads a texture of its own from
// `init_atlas` (a throw-away atlas) and must never touch `atlas`, the shared one whose texture the shell
// owns.
struct SurfaceAtlases {
    ImFontAtlas* init_atlas = nullptr;
    ImFontAtlas* atlas = nullptr;
};

class Renderer {
  public:
    virtual ~Renderer() = default;
    // The name the console shows ("OpenGL", "Vulkan (device)").
    virtual std::string name() const = 0;
    // The SDL window flag the renderer's windows are created with.
    virtual std::uint32_t window_flags() const = 0;
    // Sets up the drawing of a new window and ImGui's SDL2 and renderer back ends in the current ImGui
    // context (the window's).
    virtual Result<std::unique_ptr<WindowSurface>> attach(SDL_Window* window,
                                                          const SurfaceAtlases& atlases) = 0;
    // Makes the shared objects usable on this thread (with OpenGL: the root window's context current).
    virtual void make_current() = 0;
    // A texture every window can draw; null when it cannot be made. `rgba` holds width * height * 4 bytes,
    // or is empty for an uninitialised picture.
    virtual std::unique_ptr<Texture> make_texture(int width, int height, std::span<const std::uint8_t> rgba,
                                                  TextureVersions* versions) = 0;
    // A white texture whose coverage is `alpha` (width * height bytes): what the font atlas needs, which the
    // renderer may keep in a quarter of an RGBA texture's memory. Null when it cannot be made.
    virtual std::unique_ptr<Texture> make_alpha_texture(int width, int height,
                                                        std::span<const std::uint8_t> alpha) = 0;
};

std::unique_ptr<Renderer> make_gl_renderer();
std::unique_ptr<Renderer> make_vulkan_renderer();
// The program's own painter; `gl_driver` names the software OpenGL driver it stands in for (may be empty).
std::unique_ptr<Renderer> make_software_renderer(std::string gl_driver);

} // namespace tavirex::shell
