#include "gui/shell/headless_imgui.h"
#include "gui/shell/painter/soft_primitives.h"

#include <cmath>
#include <gtest/gtest.h>
#include <imgui.h>
#include <vector>

namespace tavirex::shell::soft {
namespace {

struct Walk {
    std::vector<Rect> rects;
    int triangles = 0;
};

Walk walk(const ImDrawData& data) {
    Walk w;
    for (int n = 0; n < data.CmdListsCount; ++n)
        for (const ImDrawCmd& cmd : data.CmdLists[n]->CmdBuffer)
            for_each_primitive(
                data, *data.CmdLists[n], cmd,
                [&](Rect& r, const ImDrawVert* const*) { w.rects.push_back(r); },
                [&](const ImDrawVert&, const ImDrawVert&, const ImDrawVert&) { ++w.triangles; });
    return w;
}

// ImGui draws a one-pixel line as a quad textured from its atlas's baked lines, its sides from normals that
// carry float noise; along an axis, that quad is filled as a rectangle (the texture running across it: along
// x for a vertical line, along y for a horizontal one), anything else as its triangles.
TEST(SoftPrimitives, ImGuiLinesAlongAnAxisAreRectangles) {
    const struct {
        ImVec2 from, to;
        bool rect, swapped;
        const char* what;
    } cases[] = {
        {{50.0f, 20.0f}, {50.0f, 180.0f}, true, false, "vertical"},
        {{20.0f, 70.0f}, {330.0f, 70.0f}, true, true, "horizontal"},
        {{33.3f, 20.7f}, {33.3f, 99.1f}, true, false, "vertical, off the pixel grid"},
        {{20.0f, 20.0f}, {200.0f, 120.0f}, false, false, "slanted"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        testing::HeadlessImGui ui;
        const ImDrawData& data =
            ui.frame([&] { ImGui::GetWindowDrawList()->AddLine(k.from, k.to, IM_COL32(9, 200, 9, 255)); });
        const Walk w = walk(data);
        // The line's own: three pixels across (half its width and a pixel of fringe each side), its texture
        // varying.
        const bool found = [&] {
            for (const Rect& r : w.rects) {
                const float across = std::fabs(k.swapped ? r.y1 - r.y0 : r.x1 - r.x0);
                const float along = std::fabs(k.swapped ? r.x1 - r.x0 : r.y1 - r.y0);
                if (r.swapped == k.swapped && r.u0 != r.u1 && std::fabs(across - 3.0f) < 0.01f && along > 50)
                    return true;
            }
            return false;
        }();
        EXPECT_EQ(found, k.rect) << w.rects.size() << " rectangles, " << w.triangles << " triangles";
    }
}

// Corners that meet on one row or column of 1/256 pixel make a rectangle; farther apart, they do not.
TEST(SoftPrimitives, CornersOffAnAxisByLessThanASubpixelStillMakeARectangle) {
    const struct {
        float offset;
        bool rect;
    } cases[] = {{0.0f, true}, {1e-4f, true}, {0.001f, true}, {0.01f, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.offset);
        const ImU32 col = IM_COL32_WHITE;
        const ImDrawVert a{{10.0f, 10.0f}, {0, 0}, col}, b{{20.0f + k.offset, 10.0f}, {1, 0}, col},
            c{{20.0f, 30.0f}, {1, 1}, col}, d{{10.0f, 30.0f - k.offset}, {0, 1}, col};
        Rect r{};
        EXPECT_EQ(as_rect(a, b, c, d, {0, 0}, {1, 1}, r), k.rect);
        if (k.rect) {
            EXPECT_FALSE(r.swapped);
            EXPECT_EQ(r.x0, 10.0f);
            EXPECT_EQ(r.y1, 30.0f);
        }
    }
}

} // namespace
} // namespace tavirex::shell::soft
