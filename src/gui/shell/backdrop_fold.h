#pragma once
// A window's picture starts with its panel: one opaque rectangle over the whole window. Drawn as triangles it
// costs a software rasteriser a full pass of textured, blended fragments; as the clear colour it costs a
// plain fill, with the same pixels (an opaque colour times the atlas's white texel blends to itself). While a
// BackdropFold lives, such a rectangle is taken out of the draw data and its colour is the clear colour.

struct ImDrawData;
struct ImDrawCmd;
struct ImVec2;

namespace tavirex::shell {

class BackdropFold {
  public:
    // `white_uv` is where the font atlas holds its white texel, `atlas` its texture id.
    BackdropFold(ImDrawData& data, const float clear_rgba[4], const ImVec2& white_uv, void* atlas);
    ~BackdropFold();
    BackdropFold(const BackdropFold&) = delete;
    BackdropFold& operator=(const BackdropFold&) = delete;

    const float* clear_rgba() const { return clear_; }
    bool folded() const { return cmd_ != nullptr; }

  private:
    ImDrawCmd* cmd_ = nullptr;
    float clear_[4];
};

} // namespace tavirex::shell
