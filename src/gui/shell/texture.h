#pragma once
// An RGBA picture every window can draw, whatever the renderer: the waterfall uploads rows into it and ImGui
// draws it by its id. Create and update it on the GUI thread (inside a frame or in the application factory).

#include <cstdint>
#include <span>

namespace tavirex::shell {

class Texture {
  public:
    virtual ~Texture() = default;

    // Replaces the rows [first_row, first_row + rows) with `rgba` (rows * width * 4 bytes); out-of-range
    // rows or a short buffer are refused.
    virtual bool update_rows(int first_row, int rows, std::span<const std::uint8_t> rgba) = 0;
    // Replaces the whole picture (width * height * 4 bytes).
    bool update(std::span<const std::uint8_t> rgba) { return update_rows(0, height(), rgba); }

    virtual int width() const = 0;
    virtual int height() const = 0;
    // The texture's id as ImGui takes it (ImTextureID is a pointer-sized value).
    virtual void* imgui_id() const = 0;
    // The same id as a number: what the draw data's hash and the application's state record.
    std::uintptr_t key() const { return reinterpret_cast<std::uintptr_t>(imgui_id()); }
};

} // namespace tavirex::shell
