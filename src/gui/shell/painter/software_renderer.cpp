// Drawing by the program itself, for displays whose OpenGL is only a software rasteriser: each window's
// pictures are painted on the CPU into the window's own X11 shared-memory image and shown with one copy. The
// software OpenGL drivers spend most of their time on per-triangle work and on compiling and running shaders
// through a compiler that alone keeps some fifty megabytes resident; ImGui's pictures are mostly rectangles
// and glyphs, which the painter fills directly.

#include "gui/shell/painter/soft_damage.h"
#include "gui/shell/painter/soft_raster.h"
#include "gui/shell/renderer.h"

#include <SDL.h>
#include <fmt/format.h>
#include <imgui.h>
#include <imgui_impl_sdl2.h>
#include <memory>
#include <unordered_set>
#include <vector>

namespace tavirex::shell {

namespace {

// The pictures alive: a draw command naming anything else (a texture already gone) draws white.
using ImageRegistry = std::unordered_set<const SoftImage*>;

class SoftwareTexture final : public Texture {
  public:
    SoftwareTexture(SoftImage image, std::shared_ptr<ImageRegistry> registry, TextureVersions* versions)
        : image_(std::move(image)), registry_(std::move(registry)), versions_(versions) {
        registry_->insert(&image_);
        if (versions_) versions_->bump(key());
    }
    ~SoftwareTexture() override {
        registry_->erase(&image_);
        if (versions_) versions_->forget(key());
    }
    SoftwareTexture(const SoftwareTexture&) = delete;
    SoftwareTexture& operator=(const SoftwareTexture&) = delete;

    bool update_rows(int first_row, int rows, std::span<const std::uint8_t> pixels) override {
        if (!image_.replace_rows(first_row, rows, pixels)) return false;
        if (versions_) versions_->bump(key());
        return true;
    }
    int width() const override { return image_.width; }
    int height() const override { return image_.height; }
    void* imgui_id() const override { return const_cast<SoftImage*>(&image_); }

  private:
    SoftImage image_;
    std::shared_ptr<ImageRegistry> registry_;
    TextureVersions* versions_;
};

// The painter writes 0x00RRGGBB words: what an X11 TrueColor visual of depth 24 or 32 takes.
bool paintable(const SDL_Surface* surface) {
    return surface != nullptr && surface->pixels != nullptr && surface->format->BytesPerPixel == 4 &&
           surface->format->Rmask == 0x00FF0000u && surface->format->Gmask == 0x0000FF00u &&
           surface->format->Bmask == 0x000000FFu && surface->pitch % 4 == 0;
}

class SoftwareSurface final : public WindowSurface {
  public:
    SoftwareSurface(SDL_Window* window, std::shared_ptr<const ImageRegistry> registry)
        : window_(window), registry_(std::move(registry)) {}

    void new_frame() override {}
    bool finds_changes() const override { return true; }
    bool draw(ImDrawData& data, const float clear_rgba[4], bool whole) override {
        // The surface is made again by SDL after a resize; asking each time gets the current one.
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!paintable(surface)) return false;
        const bool locked = SDL_MUSTLOCK(surface);
        if (locked && SDL_LockSurface(surface) != 0) return false;
        const SoftTarget target{static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
                                surface->pitch / 4};
        const ImageRegistry& registry = *registry_;
        const auto lookup = [&registry](void* id) -> const SoftImage* {
            const auto* image = static_cast<const SoftImage*>(id);
            return registry.contains(image) ? image : nullptr;
        };
        SoftTiles tiles = soft_fingerprint(target.width, target.height, data, clear_rgba, lookup);
        // A new surface holds nothing drawn yet: all of it is drawn. So it is after a resize, exposure or
        // showing again (`whole`): SDL may have made a new surface of the same size at the same address.
        const bool fresh =
            whole || surface != last_surface_ || tiles.width != tiles_.width || tiles.height != tiles_.height;
        const std::vector<SoftRegion> regions =
            fresh ? std::vector<SoftRegion>{{0, 0, target.width, target.height}}
                  : damaged_regions(tiles_, tiles, kMaxRegions);
        const SoftRegion cover = regions.empty() ? SoftRegion{} : soft_opaque_cover(target, data, lookup);
        for (const SoftRegion& region : regions) {
            soft_clear_around(target, clear_rgba, region, cover);
            soft_draw(target, data, lookup, region);
        }
        if (locked) SDL_UnlockSurface(surface);
        last_surface_ = surface;
        tiles_ = std::move(tiles);
        if (fresh) {
            SDL_UpdateWindowSurface(window_);
            return true;
        }
        if (regions.empty()) return false;
        std::vector<SDL_Rect> rects;
        rects.reserve(regions.size());
        for (const SoftRegion& r : regions)
            rects.push_back({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
        return true;
    }
    void shutdown_backends() override { ImGui_ImplSDL2_Shutdown(); }

  private:
    // Each region is one more walk over the draw data; past a few, merging them costs less.
    static constexpr std::size_t kMaxRegions = 4;

    SDL_Window* window_;
    std::shared_ptr<const ImageRegistry> registry_;
    const SDL_Surface* last_surface_ = nullptr;
    SoftTiles tiles_; // of the picture the surface holds
};

class SoftwareRenderer final : public Renderer {
  public:
    explicit SoftwareRenderer(std::string driver) : driver_(std::move(driver)) {
        // SDL would otherwise show each window's picture through a texture of its 2D renderer, that is
        // through the same software OpenGL.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }

    std::string name() const override {
        return driver_.empty()
                   ? "OpenGL (dessin par le programme)"
                   : fmt::format("OpenGL (pilote logiciel {} : dessin par le programme)", driver_);
    }
    std::uint32_t window_flags() const override { return 0; }
    Result<std::unique_ptr<WindowSurface>> attach(SDL_Window* window, const SurfaceAtlases&) override {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface == nullptr)
            return make_error(fmt::format("impossible d'obtenir l'image de la fenêtre : {}", SDL_GetError()));
        if (!paintable(surface))
            return make_error(fmt::format("format d'image de fenêtre non pris en charge : {}",
                                          SDL_GetPixelFormatName(surface->format->format)));
        ImGuiIO& io = ImGui::GetIO();
        io.BackendRendererName = "tavirex_software";
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        ImGui_ImplSDL2_InitForOther(window);
        return std::unique_ptr<WindowSurface>(std::make_unique<SoftwareSurface>(window, registry_));
    }
    void make_current() override {}
    std::unique_ptr<Texture> make_texture(int width, int height, std::span<const std::uint8_t> rgba,
                                          TextureVersions* versions) override {
        if (width <= 0 || height <= 0) return nullptr;
        return std::make_unique<SoftwareTexture>(SoftImage::from_rgba(width, height, rgba), registry_,
                                                 versions);
    }
    std::unique_ptr<Texture> make_alpha_texture(int width, int height,
                                                std::span<const std::uint8_t> alpha) override {
        if (width <= 0 || height <= 0) return nullptr;
        return std::make_unique<SoftwareTexture>(SoftImage::from_coverage(width, height, alpha), registry_,
                                                 nullptr);
    }

  private:
    std::string driver_;
    std::shared_ptr<ImageRegistry> registry_ = std::make_shared<ImageRegistry>();
};

} // namespace

std::unique_ptr<Renderer> make_software_renderer(std::string gl_driver) {
    return std::make_unique<SoftwareRenderer>(std::move(gl_driver));
}

} // namespace tavirex::shell
