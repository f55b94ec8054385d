#pragma once
// An RGBA texture with linear filtering in the shell's shared GL objects, usable by every window. Create and
// update it on the GUI thread inside a frame (or in the application factory), where a GL context is current.

#include "gui/shell/texture_versions.h"

#include <cstdint>
#include <span>

namespace tavirex::shell {

class GlTexture {
  public:
    GlTexture() = default;
    // `rgba` holds width * height * 4 bytes, or is empty for an uninitialised texture.
    GlTexture(int width, int height, std::span<const std::uint8_t> rgba, TextureVersions* versions = nullptr);
    ~GlTexture();
    GlTexture(GlTexture&& other) noexcept;
    GlTexture& operator=(GlTexture&& other) noexcept;
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    // Replaces the rows [first_row, first_row + rows) with `rgba` (rows * width * 4 bytes); out-of-range
    // rows or a short buffer are refused.
    bool update_rows(int first_row, int rows, std::span<const std::uint8_t> rgba);
    // Replaces the whole picture (width * height * 4 bytes).
    bool update(std::span<const std::uint8_t> rgba) { return update_rows(0, height_, rgba); }

    explicit operator bool() const { return name_ != 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The texture's id as ImGui takes it (ImTextureID is a pointer-sized value).
    void* imgui_id() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(name_)); }
    std::uintptr_t key() const { return static_cast<std::uintptr_t>(name_); }

  private:
    void release();

    unsigned name_ = 0;
    int width_ = 0;
    int height_ = 0;
    TextureVersions* versions_ = nullptr;
};

} // namespace tavirex::shell
