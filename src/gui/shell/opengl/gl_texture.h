#pragma once
// The OpenGL texture: RGBA (or white with a one-byte coverage, read back as RGBA) with linear filtering in
// the shell's shared GL objects, usable by every window. Create and update it on the GUI thread inside a
// frame (or in the application factory), where a GL context is current.

#include "gui/shell/texture.h"
#include "gui/shell/texture_versions.h"

#include <cstdint>
#include <span>

namespace tavirex::shell {

class GlTexture final : public Texture {
  public:
    GlTexture() = default;
    // `rgba` holds width * height * 4 bytes, or is empty for an uninitialised texture.
    GlTexture(int width, int height, std::span<const std::uint8_t> rgba, TextureVersions* versions = nullptr);
    // White whose alpha is `alpha` (width * height bytes): one byte a pixel on the GPU instead of four, drawn
    // exactly like the RGBA picture of white pixels with that alpha. update_rows then takes one byte a pixel.
    static GlTexture white_with_alpha(int width, int height, std::span<const std::uint8_t> alpha);
    ~GlTexture() override;
    GlTexture(GlTexture&& other) noexcept;
    GlTexture& operator=(GlTexture&& other) noexcept;
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    bool update_rows(int first_row, int rows, std::span<const std::uint8_t> rgba) override;

    explicit operator bool() const { return name_ != 0; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    void* imgui_id() const override { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(name_)); }

  private:
    enum class Texels : unsigned char { Rgba, Alpha };
    GlTexture(Texels texels, int width, int height, std::span<const std::uint8_t> pixels,
              TextureVersions* versions);
    std::size_t bytes_per_pixel() const { return texels_ == Texels::Rgba ? 4 : 1; }
    void release();

    unsigned name_ = 0;
    int width_ = 0;
    int height_ = 0;
    TextureVersions* versions_ = nullptr;
    Texels texels_ = Texels::Rgba;
};

} // namespace tavirex::shell
