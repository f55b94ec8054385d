/*
 * Takes a leading rectangle that covers the display out of the first draw command and offers its
 * colour as the clear colour. backdrop_colour checks the geometry and colour, the constructor
 * skips the six indices, and the destructor puts them back. The object keeps a pointer into the
 * draw data, so that data must outlive it, and the drawing has to happen while it lives.
 */
#include "gui/shell/backdrop_fold.h"

#include <algorithm>
#include <cmath>
#include <imgui.h>

namespace tavirex::shell {
namespace {

constexpr unsigned kQuadIndices = 6;

bool covers(const ImVec2& min, const ImVec2& max, const ImDrawData& data) {
    return min.x <= data.DisplayPos.x && min.y <= data.DisplayPos.y &&
           max.x >= data.DisplayPos.x + data.DisplaySize.x && max.y >= data.DisplayPos.y + data.DisplaySize.y;
}

// The first six indices of `cmd` as an opaque, uniformly coloured rectangle on the white texel that covers
// the whole display; its colour, or 0 when they are anything else.
ImU32 backdrop_colour(const ImDrawList& list, const ImDrawCmd& cmd, const ImDrawData& data,
                      const ImVec2& white_uv) {
    if (cmd.UserCallback != nullptr || cmd.ElemCount < kQuadIndices) return 0;
    if (cmd.IdxOffset + kQuadIndices > static_cast<unsigned>(list.IdxBuffer.Size)) return 0;
    // A smaller clip rectangle would cut the backdrop, while a clear would paint the whole
    // display.
    if (!covers({cmd.ClipRect.x, cmd.ClipRect.y}, {cmd.ClipRect.z, cmd.ClipRect.w}, data)) return 0;
    // The bounds start inverted, so the first vertex sets both corners.
    ImVec2 min{1e30f, 1e30f}, max{-1e30f, -1e30f};
    const ImDrawVert* first = nullptr;
    for (unsigned i = 0; i < kQuadIndices; ++i) {
        const unsigned at = cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i)];
        if (at >= static_cast<unsigned>(list.VtxBuffer.Size)) return 0;
        const ImDrawVert& v = list.VtxBuffer[static_cast<int>(at)];
        if (first == nullptr) first = &v;
        if (v.col != first->col || v.uv.x != white_uv.x || v.uv.y != white_uv.y) return 0;
        min = {std::min(min.x, v.pos.x), std::min(min.y, v.pos.y)};
        max = {std::max(max.x, v.pos.x), std::max(max.y, v.pos.y)};
    }
    // Two triangles spanning the box fill it only when they are its two halves: their areas add up to it.
    double area = 0;
    for (unsigned t = 0; t < kQuadIndices; t += 3) {
        const auto vertex = [&](unsigned i) -> const ImVec2& {
            return list
                .VtxBuffer[static_cast<int>(cmd.VtxOffset +
                                            list.IdxBuffer[static_cast<int>(cmd.IdxOffset + t + i)])]
                .pos;
        };
        const ImVec2 &a = vertex(0), &b = vertex(1), &c = vertex(2);
        // Half the absolute cross product is the triangle's area, whatever its winding. On an 800
        // x 600 display each half gives 240000, and the sum equals the box's 480000.
        area += std::abs(static_cast<double>(b.x - a.x) * (c.y - a.y) -
                         static_cast<double>(c.x - a.x) * (b.y - a.y)) /
                2;
    }
    const double box = static_cast<double>(max.x - min.x) * (max.y - min.y);
    if (area < box * 0.999999 || area > box * 1.000001) return 0;
    // An accepted colour has alpha 255, so it can never be mistaken for the 0 that means no
    // backdrop.
    if (((first->col >> IM_COL32_A_SHIFT) & 0xFF) != 0xFF || !covers(min, max, data)) return 0;
    return first->col;
}

} // namespace

BackdropFold::BackdropFold(ImDrawData& data, const float clear_rgba[4], const ImVec2& white_uv, void* atlas) {
    // The caller's colour stays in force on every early return below.
    std::copy(clear_rgba, clear_rgba + 4, clear_);
    if (data.CmdListsCount == 0 || data.CmdLists[0]->CmdBuffer.Size == 0) return;
    ImDrawList& list = *data.CmdLists[0];
    ImDrawCmd& cmd = list.CmdBuffer[0];
    if (cmd.TextureId != atlas) return;
    const ImU32 colour = backdrop_colour(list, cmd, data, white_uv);
    if (colour == 0) return;
    const auto channel = [colour](int shift) {
        return static_cast<float>((colour >> shift) & 0xFF) / 255.0f;
    };
    clear_[0] = channel(IM_COL32_R_SHIFT);
    clear_[1] = channel(IM_COL32_G_SHIFT);
    clear_[2] = channel(IM_COL32_B_SHIFT);
    clear_[3] = 1.0f;
    // Offset and count move by the same amount, so the command still ends at the same index. At
    // least six elements were checked for, so the count cannot wrap, though it may reach 0.
    cmd.IdxOffset += kQuadIndices;
    cmd.ElemCount -= kQuadIndices;
    cmd_ = &cmd;
}

BackdropFold::~BackdropFold() {
    if (cmd_ == nullptr) return;
    cmd_->IdxOffset -= kQuadIndices;
    cmd_->ElemCount += kQuadIndices;
}

} // namespace tavirex::shell
