/*
 * Checks the software rasteriser by drawing small ImGui draw lists into an in-memory picture and
 * comparing the pixels with values worked out separately in the test. Mesh collects vertices,
 * indices and commands into an ImDrawData, draw() hands that to soft_draw with a lookup from
 * texture id to SoftImage, and looks_like() reports where the Canvas differs from a per-pixel
 * formula. Geometry has to be added before the command that draws it, because a command takes the
 * indices added since the one before. Many tests repeat one quad in several index orders, which
 * must all give the same picture. The tests at the end and the thick-line test use real ImGui
 * frames instead of meshes written by hand.
 */
#include "gui/shell/headless_imgui.h"
#include "gui/shell/painter/soft_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <imgui.h>
#include <initializer_list>
#include <limits>
#include <memory>
#include <sstream>
#include <vector>

namespace tavirex::shell {
namespace {

// A clip rectangle far larger than any canvas here, so that it never limits a drawing.
constexpr ImVec4 kEverywhere{-8192, -8192, 8192, 8192};

// The arguments must lie in 0 to 255: a larger or negative value would spill into the neighbouring
// channels.
std::uint32_t rgb(int r, int g, int b) {
    return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
           static_cast<std::uint32_t>(b);
}
// Shift 16 picks red, 8 green and 0 blue. The result is signed so that callers can subtract two
// channels and take the absolute difference.
int channel(std::uint32_t pixel, int shift) {
    return static_cast<int>((pixel >> shift) & 0xFF);
}
// Clamps first, then rounds to nearest with halves going up: 127.5 becomes 128. This is the
// rounding the expected values are held to.
int level(double v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0)));
}

// Rows are stored one after another without gaps, so pixel (x, y) is at y * width + x.
struct Canvas {
    int width, height;
    std::vector<std::uint32_t> pixels;

    Canvas(int w, int h, std::uint32_t background = 0)
        : width(w), height(h), pixels(static_cast<std::size_t>(w * h), background) {}
    // The target points into `pixels`, so the canvas must outlive its use and the vector must not
    // be resized meanwhile. The last value is the distance between rows, equal to the width here.
    SoftTarget target() { return {pixels.data(), width, height, width}; }
    // Drops the top byte, so comparisons through at() ignore whatever a drawing leaves there. Code
    // that compares `pixels` directly does compare that byte.
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y * width + x)] & 0xFFFFFFu;
    }
};

// Compares every pixel with `expected(x, y)` (0xRRGGBB), each channel within `tolerance` levels.
template <class F>
::testing::AssertionResult looks_like(const Canvas& canvas, F&& expected, int tolerance = 0) {
    // All differing pixels are counted but only the first is described, which keeps a failure
    // message short even when the whole picture is wrong.
    int wrong = 0;
    std::ostringstream first;
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const std::uint32_t want = expected(x, y), got = canvas.at(x, y);
            // A pixel passes only if all three channels are within the tolerance; with the default
            // of 0 that means an exact match.
            bool same = true;
            for (int shift : {16, 8, 0})
                same = same && std::abs(channel(want, shift) - channel(got, shift)) <= tolerance;
            if (same) continue;
            // The coordinates are written before std::hex takes effect, so they appear in decimal
            // and the colours in hexadecimal.
            if (wrong++ == 0)
                first << "pixel (" << x << ", " << y << ") is 0x" << std::hex << got << ", expected 0x"
                      << want;
        }
    if (wrong == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " pixels differ; " << first.str();
}

// Geometry written by hand into one draw list: exactly the triangles and commands a test needs.
struct Mesh {
    // The list has no shared data. That is enough while the buffers are filled directly; the
    // drawing methods of ImDrawList, such as AddLine, need it and must not be called on this list.
    ImDrawList list{nullptr};
    ImDrawData data;
    // Position in the index buffer where the next command begins; command() moves it to the end of
    // the buffer.
    int first_free_index = 0;

    explicit Mesh(ImVec2 display) {
        data.Valid = true;
        data.DisplaySize = display;
        data.FramebufferScale = {1, 1};
        // Keeps a pointer to this object's own member, so a Mesh must not be copied or moved: the
        // copy would still draw the list of the first one.
        data.CmdLists.push_back(&list);
        data.CmdListsCount = 1;
    }
    void vertices(std::initializer_list<ImDrawVert> v) {
        for (const ImDrawVert& x : v)
            list.VtxBuffer.push_back(x);
    }
    // Indices count from the start of the vertex buffer, unless the command that uses them sets a
    // VtxOffset.
    void indices(std::initializer_list<int> ids) {
        for (int i : ids)
            list.IdxBuffer.push_back(static_cast<ImDrawIdx>(i));
    }
    // A command over the indices added since the previous one.
    ImDrawCmd& command(ImVec4 clip = kEverywhere, ImTextureID texture = nullptr) {
        // After one quad the first command gets offset 0 and count 6; a second quad then gives
        // offset 6 and count 6. Called with no new indices it makes a command of 0 elements, which
        // the callback test relies on.
        ImDrawCmd cmd;
        cmd.ClipRect = clip;
        cmd.TextureId = texture;
        cmd.IdxOffset = static_cast<unsigned>(first_free_index);
        cmd.ElemCount = static_cast<unsigned>(list.IdxBuffer.Size - first_free_index);
        first_free_index = list.IdxBuffer.Size;
        list.CmdBuffer.push_back(cmd);
        // The reference points into a growing buffer, so it is valid only until the next call of
        // command().
        return list.CmdBuffer.back();
    }
};

// Path::Rect lists a quad's triangles a b c, a c d as ImGui does for rectangles (the row-by-row fill when the
// quad is one); Path::Line lists them from the next corner round as b c d, a d b, the order of ImGui's
// textured lines (the first side then runs along the other axis); Path::General lists the same two triangles
// from other corners, which always takes the triangle path; Path::Band lists them a b c, c d a, as ImGui
// writes the bands of its thick lines (one quadrilateral when the two make a parallelogram).
enum class Path { Rect, Line, General, Band };
constexpr Path kPaths[] = {Path::Rect, Path::Line, Path::General, Path::Band};
const char* name(Path p) {
    static constexpr const char* kNames[] = {"rectangle order", "line order", "other order", "band order"};
    // The names are looked up by the enumerator's value, so their order must follow the order in
    // Path.
    return kNames[static_cast<int>(p)];
}

// The corners in `v` must go round the quad. Rect, General and Band split it along the diagonal a
// to c, Line along b to d. On a rectangle whose colours and texture coordinates vary evenly both
// splits describe the same picture, so the tests can expect one result. The two triangles of Line
// also wind in opposite directions, so a drawing that dropped one winding would lose half of the
// quad.
void add_quad(Mesh& m, const std::array<ImDrawVert, 4>& v, Path path) {
    // Counting from the present size of the vertex buffer lets several quads share one mesh.
    const int a = m.list.VtxBuffer.Size, b = a + 1, c = a + 2, d = a + 3;
    m.vertices({v[0], v[1], v[2], v[3]});
    if (path == Path::Rect)
        m.indices({a, b, c, a, c, d});
    else if (path == Path::Line)
        m.indices({b, c, d, a, d, b});
    else if (path == Path::Band)
        m.indices({a, b, c, c, d, a});
    else
        m.indices({b, c, a, c, d, a});
}
// Corners (x, y) - (z, w), texture coordinates likewise.
std::array<ImDrawVert, 4> rect(ImVec4 r, ImU32 col, ImVec4 uv = {0, 0, 0, 0}) {
    // The corners go round the rectangle, (x, y), (z, y), (z, w), (x, w), which is the order
    // add_quad expects. Swapped bounds are passed on as they are.
    return {ImDrawVert{{r.x, r.y}, {uv.x, uv.y}, col}, ImDrawVert{{r.z, r.y}, {uv.z, uv.y}, col},
            ImDrawVert{{r.z, r.w}, {uv.z, uv.w}, col}, ImDrawVert{{r.x, r.w}, {uv.x, uv.w}, col}};
}
// Every corner has the texture coordinate (0, 0), so the colour alone decides the picture.
std::array<ImDrawVert, 4> quad(const std::array<ImVec2, 4>& p, ImU32 col) {
    return {ImDrawVert{p[0], {}, col}, ImDrawVert{p[1], {}, col}, ImDrawVert{p[2], {}, col},
            ImDrawVert{p[3], {}, col}};
}

ImTextureID id_of(const SoftImage& image) {
    // The address serves only as an identity to compare in the lookup, so the image must stay
    // where it is until the drawing is done. The cast drops const merely to fit the type of
    // ImTextureID.
    return const_cast<SoftImage*>(&image);
}

// Draws with texture ids that are the given images' addresses; any other id is unknown.
void draw(Canvas& canvas, const ImDrawData& data, std::initializer_list<const SoftImage*> images = {}) {
    const auto lookup = [&](void* id) -> const SoftImage* {
        for (const SoftImage* image : images)
            if (id == static_cast<const void*>(image)) return image;
        // A null id ends here too, which is the case for each command made without a texture.
        return nullptr;
    };
    soft_draw(canvas.target(), data, lookup);
}

TEST(SoftRaster, AnOpaqueRectangleCoversThePixelsWhoseCentresAreInside) {
    // A pixel belongs to the rectangle if its centre is at or past the left and top edges and
    // before the right and bottom ones. From 1.5 to 6.5, column 1 (centre 1.5) is in and column 6
    // (centre 6.5) is out. In the fractions case the right edge 5.49 leaves out column 5 while the
    // bottom edge 5.51 takes in row 5, both centres being 5.5.
    const struct {
        ImVec4 r;
        const char* what;
    } cases[] = {
        {{2, 3, 7, 9}, "whole pixels"},
        {{1.5f, 2.5f, 6.5f, 4.5f}, "edges through centres: left and top in, right and bottom out"},
        {{0.3f, 0.6f, 5.49f, 5.51f}, "fractions"},
        {{8.7f, 9.2f, 3.1f, 2.8f}, "corners given right to left, bottom to top"},
        {{4.6f, 4.2f, 5.4f, 4.4f}, "no centre inside"},
        {{-3.5f, -1.25f, 3.5f, 2.75f}, "partly off the picture"},
    };
    for (const auto& c : cases)
        for (Path path : kPaths) {
            SCOPED_TRACE(::testing::Message() << c.what << ", " << name(path));
            Mesh mesh({12, 12});
            add_quad(mesh, rect(c.r, IM_COL32(250, 120, 30, 255)), path);
            mesh.command();
            Canvas canvas(12, 12, rgb(0, 0, 40));
            draw(canvas, mesh.data);
            // One case gives its corners in reverse, so the bounds are put in order before the
            // comparison.
            const float x0 = std::min(c.r.x, c.r.z), x1 = std::max(c.r.x, c.r.z);
            const float y0 = std::min(c.r.y, c.r.w), y1 = std::max(c.r.y, c.r.w);
            EXPECT_TRUE(looks_like(canvas, [&](int x, int y) {
                const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
                return (cx >= x0 && cx < x1 && cy >= y0 && cy < y1) ? rgb(250, 120, 30) : rgb(0, 0, 40);
            }));
        }
}

// +1 when `p` is inside the convex polygon by more than a hair, -1 when outside by more, 0 on its outline.
int side_of(const std::array<ImVec2, 4>& poly, ImVec2 p) {
    // Twice the signed area. Only its sign is used: it tells which way round the corners are
    // listed, and so on which side of each edge the inside lies.
    double area = 0;
    for (int i = 0; i < 4; ++i)
        area += poly[i].x * poly[(i + 1) % 4].y - poly[i].y * poly[(i + 1) % 4].x;
    double least = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 4; ++i) {
        const ImVec2 a = poly[i], b = poly[(i + 1) % 4];
        const double ex = b.x - a.x, ey = b.y - a.y;
        // Signed distance in pixels from the line through this edge. The edge must have a length,
        // or this divides by zero.
        const double d = (ex * (p.y - a.y) - ey * (p.x - a.x)) / std::hypot(ex, ey);
        // The smallest distance decides, as a point is inside only if it is inside every edge. In
        // the rectangle from (1.5, 1.5) to (13.5, 10.5) the point (2.5, 2.5) has 1 as its least
        // distance and gives +1, while (1.5, 5.5) has 0 and gives 0.
        least = std::min(least, area > 0 ? d : -d);
    }
    // Within a thousandth of a pixel of the outline the answer is left open, since rounding could
    // place such a point on either side.
    return least > 1e-3 ? 1 : (least < -1e-3 ? -1 : 0);
}

TEST(SoftRaster, TwoTrianglesSharingAnEdgeBlendEachPixelOnce) {
    // The shared diagonal (first to third corner) runs through pixel centres in all but the last case.
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    // A 12 by 6 rectangle centred on (8, 8) and turned by half a radian: each corner is (±6, ±3)
    // rotated and then moved to the centre.
    const std::array<ImVec2, 4> rotated = {{{8 - 6 * c + 3 * s, 8 - 6 * s - 3 * c},
                                            {8 + 6 * c + 3 * s, 8 + 6 * s - 3 * c},
                                            {8 + 6 * c - 3 * s, 8 + 6 * s + 3 * c},
                                            {8 - 6 * c - 3 * s, 8 - 6 * s + 3 * c}}};
    const struct {
        std::array<ImVec2, 4> corners;
        Path path;
        const char* what;
    } cases[] = {
        {{{{1.5f, 1.5f}, {13.5f, 1.5f}, {13.5f, 10.5f}, {1.5f, 10.5f}}}, Path::Rect, "rectangle"},
        {{{{1.5f, 1.5f}, {13.5f, 1.5f}, {13.5f, 10.5f}, {1.5f, 10.5f}}},
         Path::General,
         "rectangle as triangles"},
        {{{{1.5f, 1.5f}, {13.5f, 4.5f}, {13.5f, 13.5f}, {4.5f, 13.5f}}},
         Path::Rect,
         "kite, diagonal at 45 degrees"},
        {{{{7.5f, 0.5f}, {14.5f, 7.5f}, {7.5f, 14.5f}, {0.5f, 7.5f}}},
         Path::Rect,
         "diamond, upright diagonal"},
        {{{{14.5f, 7.5f}, {7.5f, 14.5f}, {0.5f, 7.5f}, {7.5f, 0.5f}}}, Path::Rect, "diamond, level diagonal"},
        {rotated, Path::Rect, "rotated rectangle"},
        {rotated, Path::Band, "rotated rectangle as one band"},
        {{{{2.5f, 1.5f}, {13.5f, 4.5f}, {11.5f, 12.5f}, {0.5f, 9.5f}}}, Path::Band, "slanted parallelogram"},
        {{{{1.5f, 1.5f}, {13.5f, 4.5f}, {13.5f, 13.5f}, {4.5f, 13.5f}}}, Path::Band, "kite in band order"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Mesh mesh({16, 16});
        // White at alpha 128 over black gives 128 when blended once. A second blend on the shared
        // edge would give 128 + 128 * 127 / 255, about 192, and a gap would leave 0, so both
        // faults show in the pixel value.
        add_quad(mesh, quad(k.corners, IM_COL32(255, 255, 255, 128)), k.path);
        mesh.command();
        Canvas canvas(16, 16);
        draw(canvas, mesh.data);
        int drawn = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const std::uint32_t p = canvas.at(x, y);
                const int side =
                    side_of(k.corners, {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
                // Holds for pixels on the outline too: they may be drawn or not, but never twice.
                ASSERT_TRUE(p == 0 || p == rgb(128, 128, 128))
                    << "pixel " << x << ", " << y << ": " << std::hex << p;
                // Whether a centre exactly on the outline is drawn depends on which edge it
                // touches, so only clear cases are checked here.
                if (side != 0) {
                    ASSERT_EQ(p != 0, side > 0) << "pixel " << x << ", " << y;
                }
                drawn += p != 0;
            }
        // Makes sure the shape really covered a fair number of pixels and the loop did not compare
        // mostly empty ones.
        EXPECT_GT(drawn, 40);
    }
}

TEST(SoftRaster, BlendingRoundsToTheNearestLevel) {
    // src * a / 255 + dst * (255 - a) / 255, rounded; a flat fill and a textured one blend alike.
    const struct {
        // Several cases fall close to a half. 3 at alpha 128 over 0 is 1.506 and must become 2,
        // where truncation would give 1; 0 at alpha 128 over 1 is 0.498 and must become 0. 200 at
        // alpha 64 over 100 is 50.2 + 74.9, which gives 125.
        int src, alpha, dst, expected;
    } cases[] = {
        {255, 128, 0, 128}, {255, 127, 0, 127},  {1, 128, 0, 1},     {0, 128, 1, 0},
        {3, 128, 0, 2},     {200, 64, 100, 125}, {10, 255, 240, 10}, {10, 0, 240, 240},
    };
    const std::uint8_t full = 255;
    // A single texel of full coverage leaves the vertex colour unchanged, so the textured drawing
    // must match the flat one exactly.
    const SoftImage opaque = SoftImage::from_coverage(1, 1, {&full, 1});
    for (const auto& k : cases)
        for (bool textured : {false, true}) {
            SCOPED_TRACE(::testing::Message() << k.src << " at alpha " << k.alpha << " over " << k.dst
                                              << (textured ? ", textured" : ", flat"));
            Mesh mesh({4, 4});
            const ImU32 col = IM_COL32(k.src, k.src, k.src, k.alpha);
            // Both variants name the same texture. What makes one flat is that all its corners
            // share a single texture coordinate.
            add_quad(mesh, rect({0, 0, 4, 4}, col, textured ? ImVec4{0, 0, 1, 1} : ImVec4{}), Path::Rect);
            mesh.command(kEverywhere, id_of(opaque));
            Canvas canvas(4, 4, rgb(k.dst, k.dst, k.dst));
            draw(canvas, mesh.data, {&opaque});
            EXPECT_EQ(canvas.at(1, 2), rgb(k.expected, k.expected, k.expected));
        }
}

TEST(SoftRaster, AClipRectangleLimitsDrawingAsTheScissorDoes) {
    // The scissor truncates x and the width from the left, y and the height from the bottom (OpenGL counts
    // rows upwards): on a 12-row picture a clip from y 3.2 to 7.6 is rows 12 - 4 - 4 to 12 - 4.
    const struct {
        // For x from 2.7 to 8.9 the start becomes 2 and the width 6.2 becomes 6, so the columns
        // are 2 to 8. A negative start is not cut to 0 first: from -2.5 to 5.5 the height is 8 and
        // the bottom 12 - 5.5 becomes 6, giving rows -2 to 6, of which 0 to 6 are on the picture.
        // Cutting first would give a height of 5 and lose row 0.
        ImVec4 clip;
        int x0, y0, x1, y1;
    } cases[] = {
        {{2, 3, 8, 7}, 2, 3, 8, 7},
        {{2.7f, 3.2f, 8.9f, 7.6f}, 2, 4, 8, 8},
        {{0.5f, 0.5f, 3.5f, 3.5f}, 0, 1, 3, 4},
        {{-3.5f, -2.5f, 4.2f, 5.5f}, 0, 0, 4, 6},
        {{5, 5, 40, 40}, 5, 5, 12, 12},
    };
    for (const auto& k : cases)
        for (Path path : kPaths) {
            SCOPED_TRACE(::testing::Message() << "clip " << k.clip.x << ", " << k.clip.y << " - " << k.clip.z
                                              << ", " << k.clip.w << ", " << name(path));
            Mesh mesh({12, 12});
            add_quad(mesh, rect({0, 0, 12, 12}, IM_COL32_WHITE), path);
            mesh.command(k.clip);
            Canvas canvas(12, 12);
            draw(canvas, mesh.data);
            EXPECT_TRUE(looks_like(canvas, [&](int x, int y) {
                return (x >= k.x0 && x < k.x1 && y >= k.y0 && y < k.y1) ? rgb(255, 255, 255) : 0u;
            }));
        }
}

TEST(SoftRaster, DisplayPositionAndFramebufferScaleMapToPixels) {
    for (Path path : kPaths) {
        SCOPED_TRACE(name(path));
        Mesh mesh({6, 6});
        // A pixel position is (point - DisplayPos) * FramebufferScale. The rectangle from 101 to
        // 103.5 across becomes 2 to 7, and 201 to 202 down becomes 2 to 4. The clip edge 102.6
        // becomes 5.2 and cuts the columns to 2 to 5. The six points of display size fill the
        // twelve pixels of the canvas.
        mesh.data.DisplayPos = {100, 200};
        mesh.data.FramebufferScale = {2, 2};
        add_quad(mesh, rect({101, 201, 103.5f, 202}, IM_COL32_WHITE), path);
        mesh.command({100, 200, 102.6f, 210});
        Canvas canvas(12, 12);
        draw(canvas, mesh.data);
        EXPECT_TRUE(looks_like(canvas, [](int x, int y) {
            return (x >= 2 && x < 5 && y >= 2 && y < 4) ? rgb(255, 255, 255) : 0u;
        }));
    }
}

// One channel of GL_LINEAR with clamp-to-edge at (u, v) over `texels` (w x h, rows of {r, g, b}).
double bilinear(const std::vector<std::array<int, 3>>& texels, int w, int h, double u, double v, int ch) {
    const auto axis = [](double t, int size, int& i0, int& i1) {
        // Texel centres lie at (i + 0.5) / size, so s measures from the centre of texel 0. With
        // two texels, t = 0.25 gives s = 0, exactly texel 0. At t = 0, s is -0.5 and the floor is
        // -1, so both indices clamp to 0 and the edge colour is returned unmixed.
        const double s = t * size - 0.5, base = std::floor(s);
        i0 = std::clamp(static_cast<int>(base), 0, size - 1);
        i1 = std::clamp(static_cast<int>(base) + 1, 0, size - 1);
        // The weight of the second texel; the first one gets the rest.
        return s - base;
    };
    int x0, x1, y0, y1;
    const double fx = axis(u, w, x0, x1), fy = axis(v, h, y0, y1);
    const auto at = [&](int x, int y) {
        return static_cast<double>(texels[static_cast<std::size_t>(y * w + x)][ch]);
    };
    // Mixes along the row for each of the two rows, then mixes the two results down the column.
    return (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) +
           (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
}

TEST(SoftRaster, AColourTextureIsSampledBilinearlyAndClampedToTheEdge) {
    // Four texels that differ in every channel, row by row, so a swapped row, column or channel
    // changes the result.
    const std::vector<std::array<int, 3>> texels = {
        {200, 40, 0}, {0, 220, 100}, {30, 60, 250}, {250, 250, 10}};
    std::vector<std::uint8_t> rgba;
    for (const auto& t : texels)
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(t[0]), static_cast<std::uint8_t>(t[1]),
                                 static_cast<std::uint8_t>(t[2]), 255});
    const SoftImage image = SoftImage::from_rgba(2, 2, rgba);
    // The second size is no multiple of the two texels and differs in its two directions, so the
    // sampling steps across and down are different.
    const struct { float width, height; } sizes[] = {{4, 4}, {7, 3}};
    // `transposed`: u runs down the quad and v across it, as in ImGui's horizontal textured lines.
    for (bool transposed : {false, true})
        for (const auto& size : sizes)
            for (Path path : kPaths) {
                SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height << ", " << name(path)
                                                  << (transposed ? ", transposed" : ""));
                Mesh mesh({10, 10});
                auto corners = rect({1, 2, 1 + size.width, 2 + size.height}, IM_COL32_WHITE, {0, 0, 1, 1});
                // Swapping u and v at each corner keeps the shape and mirrors the picture about
                // its diagonal.
                if (transposed)
                    for (ImDrawVert& v : corners)
                        std::swap(v.uv.x, v.uv.y);
                add_quad(mesh, corners, path);
                mesh.command(kEverywhere, id_of(image));
                Canvas canvas(10, 10, rgb(9, 9, 9));
                draw(canvas, mesh.data, {&image});
                EXPECT_TRUE(looks_like(
                    canvas,
                    [&](int x, int y) {
                        if (x < 1 || x >= 1 + size.width || y < 2 || y >= 2 + size.height)
                            return rgb(9, 9, 9);
                        // Texture coordinates at the pixel's centre, measured from the quad's
                        // corner at (1, 2). At width 4, column 1 has u = 0.125 and shows texel 0
                        // alone, while column 2 has u = 0.375 and mixes three quarters of texel 0
                        // with one quarter of texel 1.
                        double u = (x + 0.5 - 1) / size.width, v = (y + 0.5 - 2) / size.height;
                        if (transposed) std::swap(u, v);
                        return rgb(level(bilinear(texels, 2, 2, u, v, 0)),
                                   level(bilinear(texels, 2, 2, u, v, 1)),
                                   level(bilinear(texels, 2, 2, u, v, 2)));
                    },
                    1));
            }
}

// A stretched picture keeps its rows filtered from frame to frame: a row replaced since, or a new place on
// the target, must show as a picture drawn for the first time does. The large picture is past what is kept
// and is filtered for each rectangle.
TEST(SoftRaster, AStretchedPictureShowsEachChangeOfItsRowsAndPlace) {
    const struct {
        int width, height, shown_width, shown_height;
    } sizes[] = {{5, 4, 23, 13}, {40, 1100, 1000, 30}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height);
        // The seed changes only the red channel, so a row taken from another seed differs in red
        // and matches in the rest. Values past a byte wrap round.
        const auto texels = [&](std::uint8_t seed) {
            std::vector<std::uint8_t> rgba;
            for (int i = 0; i < size.width * size.height; ++i)
                rgba.insert(rgba.end(),
                            {static_cast<std::uint8_t>(i * 37 + seed), static_cast<std::uint8_t>(i * 11),
                             static_cast<std::uint8_t>(255 - i * 5), 255});
            return rgba;
        };
        // Draws the picture stretched, with its left edge at `left`, and returns the raw pixels.
        // The canvas is four pixels wider than the picture, which leaves room for the largest
        // shift of 2.5.
        const auto show = [&](const SoftImage& image, float left) {
            Mesh mesh({static_cast<float>(size.shown_width + 4), static_cast<float>(size.shown_height)});
            const float right = left + static_cast<float>(size.shown_width);
            add_quad(
                mesh,
                rect({left, 0, right, static_cast<float>(size.shown_height)}, IM_COL32_WHITE, {0, 0, 1, 1}),
                Path::Rect);
            mesh.command(kEverywhere, id_of(image));
            Canvas canvas(size.shown_width + 4, size.shown_height);
            draw(canvas, mesh.data, {&image});
            return canvas.pixels;
        };
        SoftImage kept = SoftImage::from_rgba(size.width, size.height, texels(0));
        // The result is dropped on purpose: this drawing gives the image rows filtered before the
        // change, without which the comparisons below could not show a stale one.
        show(kept, 1);
        const std::vector<std::uint8_t> changed = texels(90);
        const std::size_t row_bytes = static_cast<std::size_t>(size.width) * 4;
        const int row = size.height / 2;
        // Replaces one row in the middle, so the rows on both sides of it, which blend with it
        // when stretched, must change as well.
        ASSERT_TRUE(kept.replace_rows(row, 1, std::span(changed).subspan(row * row_bytes, row_bytes)));
        // The same change made to plain bytes: the first picture with only the replaced row taken
        // from the second.
        std::vector<std::uint8_t> expected = texels(0);
        std::copy_n(changed.begin() + static_cast<std::ptrdiff_t>(row * row_bytes), row_bytes,
                    expected.begin() + static_cast<std::ptrdiff_t>(row * row_bytes));
        // A picture made for each comparison: nothing filtered before.
        const auto fresh = [&](float left) {
            return show(SoftImage::from_rgba(size.width, size.height, expected), left);
        };
        EXPECT_EQ(show(kept, 1), fresh(1)) << "a row replaced";
        // The order matters: `kept` carries what the drawing before left behind, so each
        // comparison checks one further change, first the row, then the place.
        EXPECT_EQ(show(kept, 1.3f), fresh(1.3f)) << "moved by less than a pixel";
        EXPECT_EQ(show(kept, 2.5f), fresh(2.5f)) << "moved on the target";
    }
}

// An opaque picture replaces every pixel it covers, so clearing those first is wasted: what it covers is
// found (a picture in two bands, as the waterfall's ring, covers their union), and a picture drawn over a
// region cleared around it equals the picture drawn over a region cleared whole.
TEST(SoftRaster, APictureThatCoversPixelsWholeSparesTheirClear) {
    std::vector<std::uint8_t> opaque_rgba, translucent_rgba;
    // The two pictures are equal but for texel 5, whose alpha is 128 in the second. That one texel
    // is enough for the cover to be empty.
    for (int i = 0; i < 4 * 3; ++i) {
        opaque_rgba.insert(opaque_rgba.end(), {static_cast<std::uint8_t>(i * 20), 90, 200, 255});
        translucent_rgba.insert(translucent_rgba.end(), {static_cast<std::uint8_t>(i * 20), 90, 200,
                                                         static_cast<std::uint8_t>(i == 5 ? 128 : 255)});
    }
    const SoftImage opaque = SoftImage::from_rgba(4, 3, opaque_rgba);
    const SoftImage translucent = SoftImage::from_rgba(4, 3, translucent_rgba);
    const struct {
        const SoftImage* image;
        ImU32 tint;
        // The area that soft_opaque_cover must report. The bands cover rows 3 to 9 and 9 to 15,
        // joined to one region; the other two cases expect an empty one.
        SoftRegion cover;
        const char* what;
    } cases[] = {
        {&opaque, IM_COL32_WHITE, {2, 3, 17, 15}, "opaque, two bands"},
        {&opaque, IM_COL32(255, 255, 255, 200), {}, "tinted translucent"},
        {&translucent, IM_COL32_WHITE, {}, "a translucent texel"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Mesh mesh({20, 20});
        add_quad(mesh, rect({0, 0, 20, 20}, IM_COL32(200, 30, 30, 255)), Path::Rect); // under the picture
        mesh.command();
        // The upper band shows the lower half of the texture and the lower band the upper half, so
        // the two meet on the target where the texture's ends join.
        add_quad(mesh, rect({2, 3, 17, 9}, k.tint, {0, 0.5f, 1, 1}), Path::Rect);
        add_quad(mesh, rect({2, 9, 17, 15}, k.tint, {0, 0, 1, 0.5f}), Path::Rect);
        mesh.command(kEverywhere, id_of(*k.image));
        add_quad(mesh, rect({5, 5, 8, 8}, IM_COL32(0, 255, 0, 120)), Path::Rect); // over it
        mesh.command();
        // `around` starts with a colour of its own, so a pixel touched outside the region can be
        // told from one left alone.
        Canvas whole(20, 20), around(20, 20, rgb(1, 2, 3));
        const auto lookup = [&](void* id) -> const SoftImage* {
            return id == id_of(*k.image) ? k.image : nullptr;
        };
        EXPECT_EQ(soft_opaque_cover(around.target(), mesh.data, lookup), k.cover);
        const float clear[4] = {0.2f, 0.4f, 0.6f, 1.0f};
        // Cuts the picture above and below, as its rows run from 3 to 15, and reaches past it on
        // both sides, so the clear and the drawing both have to respect a region that overlaps the
        // cover only in part.
        const SoftRegion region{1, 4, 19, 12};
        soft_clear(whole.target(), clear, region);
        soft_draw(whole.target(), mesh.data, lookup, region);
        // Pixels in the cover may keep their old content here, because the drawing that follows
        // replaces them. With an empty cover the whole region has to be cleared.
        soft_clear_around(around.target(), clear, region, k.cover);
        soft_draw(around.target(), mesh.data, lookup, region);
        EXPECT_TRUE(looks_like(around, [&](int x, int y) {
            const bool inside = x >= region.x0 && x < region.x1 && y >= region.y0 && y < region.y1;
            return inside ? whole.at(x, y) : rgb(1, 2, 3);
        }));
    }
}

TEST(SoftRaster, ACoverageTextureTintsWithTheVertexColour) {
    // Texel centres fall on pixel centres: each pixel is one coverage value over the background.
    const std::uint8_t coverage[] = {0, 128, 200, 255};
    const SoftImage image = SoftImage::from_coverage(4, 1, coverage);
    for (Path path : kPaths) {
        SCOPED_TRACE(name(path));
        Mesh mesh({6, 3});
        add_quad(mesh, rect({1, 1, 5, 2}, IM_COL32(200, 100, 50, 255), {0, 0, 1, 1}), path);
        mesh.command(kEverywhere, id_of(image));
        Canvas canvas(6, 3, rgb(20, 20, 20));
        draw(canvas, mesh.data, {&image});
        EXPECT_TRUE(looks_like(
            canvas,
            [&](int x, int y) {
                if (y != 1 || x < 1 || x > 4) return rgb(20, 20, 20);
                // Coverage acts as alpha on the vertex colour. For 128 it is 0.502, so red becomes
                // 200 * 0.502 + 20 * 0.498, about 110.
                const double a = coverage[x - 1] / 255.0;
                return rgb(level(200 * a + 20 * (1 - a)), level(100 * a + 20 * (1 - a)),
                           level(50 * a + 20 * (1 - a)));
            },
            1));
    }
}

TEST(SoftRaster, AnUnknownTextureDrawsAsWhite) {
    // A black texel: if the unknown id were taken for this image the rectangle would come out
    // black instead of in its vertex colour.
    const SoftImage known = SoftImage::from_rgba(1, 1, std::vector<std::uint8_t>{0, 0, 0, 255});
    for (Path path : kPaths) {
        SCOPED_TRACE(name(path));
        Mesh mesh({6, 6});
        add_quad(mesh, rect({1, 1, 5, 5}, IM_COL32(10, 200, 30, 255), {0, 0, 1, 1}), path);
        // Only the address of this variable matters: it is a valid pointer that equals no image.
        int unknown = 0;
        mesh.command(kEverywhere, &unknown);
        Canvas canvas(6, 6);
        draw(canvas, mesh.data, {&known});
        EXPECT_TRUE(looks_like(canvas, [](int x, int y) {
            return (x >= 1 && x < 5 && y >= 1 && y < 5) ? rgb(10, 200, 30) : 0u;
        }));
    }
}

TEST(SoftRaster, VertexColoursInterpolateAcrossATriangle) {
    // Opaque corners fading to transparent ones, as ImGui's anti-aliased fringes are, white over black: each
    // pixel is the alpha at its centre.
    const ImU32 solid = IM_COL32(255, 255, 255, 255), clear = IM_COL32(255, 255, 255, 0);
    Mesh strip({12, 12});
    strip.vertices({{{0, 0}, {}, solid}, {{8, 0}, {}, clear}, {{8, 4}, {}, clear}, {{0, 4}, {}, solid}});
    strip.indices({0, 1, 2, 0, 2, 3});
    strip.command();
    Mesh corner({12, 12});
    corner.vertices({{{0, 0}, {}, solid}, {{10, 0}, {}, clear}, {{0, 10}, {}, clear}});
    corner.indices({0, 1, 2});
    corner.command();
    const struct {
        Mesh* mesh;
        // The value -1 marks a centre outside the shape. In the corner case a centre exactly on
        // the slanted side, such as (4.5, 5.5), has alpha 0 anyway, so it makes no difference
        // whether that pixel is drawn.
        double (*alpha)(double x, double y); // at a centre inside, else below 0
        const char* what;
    } cases[] = {
        {&strip, [](double x, double y) { return y < 4 && x < 8 ? 1 - x / 8 : -1; }, "level strip"},
        {&corner, [](double x, double y) { return x + y < 10 ? 1 - x / 10 - y / 10 : -1; }, "corner"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Canvas canvas(12, 12);
        draw(canvas, k.mesh->data);
        EXPECT_TRUE(looks_like(
            canvas,
            [&](int x, int y) {
                // Turns the outside mark into 0, the black background. In the strip the first
                // column has its centre at 0.5, so the alpha is 0.9375 and the level 239.
                const int v = level(255 * std::max(0.0, k.alpha(x + 0.5, y + 0.5)));
                return rgb(v, v, v);
            },
            1));
    }
}

TEST(SoftRaster, TallNarrowTrianglesFillEachPixelOnceWithTheAlphaAtItsCentre) {
    // The fill under one segment of a spectrum trace: a sliver two pixels wide and forty tall, fading to the
    // bottom or of one colour, alone and beside its neighbour sharing the slanted edge.
    const ImU32 half = IM_COL32(255, 255, 255, 128), clear = IM_COL32(255, 255, 255, 0);
    const struct {
        ImU32 bottom;
        bool neighbour;
        const char* what;
    } cases[] = {{clear, false, "fading"}, {half, false, "flat"}, {half, true, "flat, with its neighbour"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Mesh mesh({8, 48});
        // Corners (1, 2) and (3, 2) at the top, (3, 42) at the bottom: the slanted edge is x = 1 + (y - 2)
        // / 20.
        mesh.vertices(
            {{{1, 2}, {}, half}, {{3, 2}, {}, half}, {{3, 42}, {}, k.bottom}, {{1, 42}, {}, k.bottom}});
        mesh.indices({0, 1, 2});
        // The neighbour uses the same two vertices for the slanted edge in the opposite direction,
        // so pixels along it must go to exactly one of the triangles.
        if (k.neighbour) mesh.indices({0, 2, 3});
        mesh.command();
        Canvas canvas(8, 48);
        draw(canvas, mesh.data);
        EXPECT_TRUE(looks_like(
            canvas,
            [&](int x, int y) {
                const double cx = x + 0.5, cy = y + 0.5;
                // Strict comparisons are enough because no centre lies on the slanted edge: it
                // passes x = 1.5 at y = 12 and x = 2.5 at y = 32, while the centres are at half
                // rows.
                const bool right = cx < 3 && cy > 2 && cx > 1 + (cy - 2) / 20;
                const bool left = k.neighbour && cx > 1 && cy < 42 && cx < 1 + (cy - 2) / 20;
                if (!right && !left) return rgb(0, 0, 0);
                // The fade goes from alpha 128 at y = 2 to 0 at y = 42. At the centre 22.5 that is
                // 128 * 19.5 / 40, about 62. Without a fade the value is 128 throughout, and a
                // pixel filled by both triangles would show about 192.
                const double alpha = k.bottom == clear ? 128.0 / 255 * (42 - cy) / 40 : 128.0 / 255;
                const int v = level(255 * alpha);
                return rgb(v, v, v);
            },
            1));
    }
}

// The draw data with the second triangle of every band listed from another corner: the same triangles, drawn
// one by one.
ImDrawData& as_single_triangles(const ImDrawData& data, std::vector<std::unique_ptr<ImDrawList>>& lists,
                                ImDrawData& copy) {
    // Copies the display settings and the list count, then swaps the borrowed lists for clones.
    // The clones are owned by `lists`, which must live as long as the copy is used.
    copy = data;
    copy.CmdLists.clear();
    for (int n = 0; n < data.CmdListsCount; ++n) {
        auto list = std::make_unique<ImDrawList>(nullptr);
        // The commands can be copied unchanged because the rewriting below keeps the number and
        // position of the indices.
        list->CmdBuffer = data.CmdLists[n]->CmdBuffer;
        list->VtxBuffer = data.CmdLists[n]->VtxBuffer;
        list->IdxBuffer = data.CmdLists[n]->IdxBuffer;
        ImVector<ImDrawIdx>& idx = list->IdxBuffer;
        // Goes on by one triangle at a time, as a band may begin at any triangle; the bound keeps
        // all six indices of a pair inside the buffer.
        for (int i = 0; i + 6 <= idx.Size; i += 3) {
            if (idx[i + 3] == idx[i + 2] && idx[i + 5] == idx[i]) {
                // Turns c d a into d a c: the same triangle with the same winding, but the pair no
                // longer has the form a b c, c d a. The extra step then skips the second triangle,
                // so it is not taken as the start of another band.
                std::rotate(idx.Data + i + 3, idx.Data + i + 4, idx.Data + i + 6);
                i += 3;
            }
        }
        copy.CmdLists.push_back(list.get());
        lists.push_back(std::move(list));
    }
    return copy;
}

TEST(SoftRaster, AThickAntiAliasedLineDrawsAsItsTrianglesOneByOne) {
    testing::HeadlessImGui ui;
    const SoftImage white = SoftImage::from_rgba(1, 1, std::vector<std::uint8_t>{255, 255, 255, 255});
    // The window's draw commands carry this id. With a single white texel behind it every texture
    // coordinate gives white, so the comparison depends on the geometry and the vertex colours
    // alone.
    ImGui::GetIO().Fonts->SetTexID(id_of(white));
    const auto body = [] {
        ImDrawList* draw = ImGui::GetWindowDrawList();
        // The segments of a trace (short, steep, level), in several colours, and a long slanted line.
        const ImVec2 points[] = {{20, 200},    {21.2f, 150}, {22.5f, 151},
                                 {23.7f, 190}, {25, 190.4f}, {26.2f, 120}};
        for (int i = 0; i + 1 < 6; ++i)
            draw->AddLine(points[i], points[i + 1], IM_COL32(60 * i, 220, 255 - 40 * i, 255), 1.5f);
        draw->AddLine({40, 30}, {380, 110}, IM_COL32(255, 235, 0, 255), 1.5f);
        draw->AddLine({60, 280}, {300, 40}, IM_COL32(255, 30, 0, 200), 2.5f);
    };
    ui.frame(body);
    const ImDrawData& data = ui.frame(body);
    std::vector<std::unique_ptr<ImDrawList>> lists;
    ImDrawData copy;
    const ImDrawData& one_by_one = as_single_triangles(data, lists, copy);
    Canvas quads(400, 300, rgb(10, 12, 10)), triangles(400, 300, rgb(10, 12, 10));
    draw(quads, data, {&white});
    draw(triangles, one_by_one, {&white});
    // One level of tolerance allows for rounding, since the two ways may compute the colour at a
    // centre in different steps.
    EXPECT_TRUE(looks_like(
        quads, [&](int x, int y) { return triangles.at(x, y); }, 1));
    // Two blank canvases would also be equal, so the pixels that differ from the background are
    // counted.
    int lit = 0;
    for (std::uint32_t p : quads.pixels)
        lit += (p & 0xFFFFFFu) != rgb(10, 12, 10);
    EXPECT_GT(lit, 1000) << "the lines were drawn";
}

TEST(SoftRaster, VertexAndIndexOffsetsAreHonouredAndCallbacksRunInOrder) {
    struct Log {
        Canvas* canvas;
        int calls = 0;
        const ImDrawList* list = nullptr;
        // What the canvas held inside each quad when the callback ran.
        std::uint32_t first_quad = 0, second_quad = 0;
    };
    // A callback is a plain function pointer and cannot capture, so the log reaches it through
    // UserCallbackData.
    const ImDrawCallback record = [](const ImDrawList* list, const ImDrawCmd* cmd) {
        auto* log = static_cast<Log*>(cmd->UserCallbackData);
        ++log->calls;
        log->list = list;
        log->first_quad = log->canvas->at(2, 2);
        log->second_quad = log->canvas->at(7, 7);
    };
    for (Path path : kPaths) {
        SCOPED_TRACE(name(path));
        Canvas canvas(10, 10);
        Log log{&canvas};
        Mesh mesh({10, 10});
        add_quad(mesh, rect({1, 1, 4, 4}, IM_COL32(255, 0, 0, 255)), path);
        mesh.command();
        // This is a marker value and not a function, so it must be recognised and never called.
        // The count of one call below therefore belongs to `record` alone.
        mesh.command().UserCallback = ImDrawCallback_ResetRenderState;
        ImDrawCmd& callback = mesh.command();
        callback.UserCallback = record;
        callback.UserCallbackData = &log;
        // The second quad's indices count from its own first vertex.
        add_quad(mesh, rect({6, 6, 9, 9}, IM_COL32(0, 255, 0, 255)), path);
        // The second quad's indices are 4 to 7 in the buffer and become 0 to 3; the VtxOffset of 4
        // brings them back. If the offset were ignored, the first quad would be drawn again and
        // pixel (7, 7) would stay black.
        for (int i = 6; i < 12; ++i)
            mesh.list.IdxBuffer[i] = static_cast<ImDrawIdx>(mesh.list.IdxBuffer[i] - 4);
        mesh.command().VtxOffset = 4;
        draw(canvas, mesh.data);
        EXPECT_EQ(log.calls, 1);
        EXPECT_EQ(log.list, &mesh.list);
        EXPECT_EQ(log.first_quad, rgb(255, 0, 0)) << "the callback runs after the commands before it";
        EXPECT_EQ(log.second_quad, 0u) << "and before those after it";
        EXPECT_EQ(canvas.at(7, 7), rgb(0, 255, 0));
        EXPECT_EQ(canvas.at(5, 5), 0u);
    }
}

TEST(SoftRaster, BrokenGeometryDrawsNothing) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct {
        // Each builder fills a new mesh, so one broken case cannot affect the next.
        void (*build)(Mesh&);
        const char* what;
    } cases[] = {
        {[](Mesh& m) {
             m.vertices({{{0, 0}, {}, IM_COL32_WHITE},
                         {{12, 0}, {}, IM_COL32_WHITE},
                         {{0, 12}, {}, IM_COL32_WHITE}});
             m.indices({0, 1, 7});
             m.command();
         },
         "an index past the vertices"},
        {[](Mesh& m) {
             add_quad(m, rect({0, 0, 12, 12}, IM_COL32_WHITE), Path::Rect);
             // The quad has four vertices, so with this offset its index 2 refers to vertex 4, one
             // past the end. Both triangles use that index.
             m.command().VtxOffset = 2;
         },
         "a vertex offset past the vertices"},
        {[](Mesh& m) {
             add_quad(m, rect({0, 0, 12, 12}, IM_COL32_WHITE), Path::Rect);
             // Set after command() has filled in the right values: the count stays 6 while the
             // buffer holds only six indices in all.
             m.command().IdxOffset = 600;
         },
         "an index offset past the indices"},
        {[](Mesh& m) {
             add_quad(m, rect({0, 0, nan, 12}, IM_COL32_WHITE), Path::Rect);
             m.command();
         },
         "a rectangle with a NaN corner"},
        {[](Mesh& m) {
             add_quad(m, rect({-inf, 0, 12, 12}, IM_COL32_WHITE), Path::Rect);
             m.command();
         },
         "a rectangle with an infinite corner"},
        {[](Mesh& m) {
             m.vertices({{{0, 0}, {}, IM_COL32_WHITE},
                         {{12, nan}, {}, IM_COL32_WHITE},
                         {{0, 12}, {}, IM_COL32_WHITE}});
             m.indices({0, 1, 2});
             m.command();
         },
         "a triangle with a NaN corner"},
        {[](Mesh& m) {
             // This corner is finite, so a check for NaN and infinity alone would not catch it.
             m.vertices({{{0, 0}, {}, IM_COL32_WHITE},
                         {{1e30f, 0}, {}, IM_COL32_WHITE},
                         {{0, 12}, {}, IM_COL32_WHITE}});
             m.indices({0, 1, 2});
             m.command();
         },
         "a triangle with a corner far out"},
        {[](Mesh& m) {
             add_quad(m, rect({0, 0, 12, 12}, IM_COL32_WHITE), Path::General);
             // The left and right edges are equal, so the rectangle has no width even though its
             // height is full.
             m.command({4, 0, 4, 12});
         },
         "an empty clip rectangle"},
        {[](Mesh& m) {
             add_quad(m, rect({0, 0, 12, 12}, IM_COL32_WHITE), Path::Rect);
             m.command({8, 8, 2, 2});
         },
         "a clip rectangle inside out"},
        {[](Mesh& m) {
             add_quad(m, rect({0, 0, 12, 12}, IM_COL32_WHITE), Path::Rect);
             m.command({0, nan, 12, 12});
         },
         "a NaN clip rectangle"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Mesh mesh({12, 12});
        k.build(mesh);
        Canvas canvas(12, 12, rgb(10, 20, 30));
        draw(canvas, mesh.data);
        // The background must be untouched in every pixel, not merely in the broken part.
        EXPECT_TRUE(looks_like(canvas, [](int, int) { return rgb(10, 20, 30); }));
    }
}

// Covers no width, no height and neither. In each case clamping a texel index to size - 1 would
// give -1, so the missing texels have to be noticed before any sampling.
TEST(SoftRaster, AnImageWithoutPixelsDrawsAsWhite) {
    // A texture made before its first rows arrive has no texel to read.
    const SoftImage images[] = {SoftImage::from_rgba(0, 0, {}), SoftImage::from_rgba(0, 3, {}),
                                SoftImage::from_coverage(3, 0, {})};
    for (const SoftImage& image : images)
        for (Path path : kPaths) {
            SCOPED_TRACE(::testing::Message() << image.width << " x " << image.height << ", " << name(path));
            Mesh mesh({6, 6});
            add_quad(mesh, rect({1, 1, 5, 5}, IM_COL32(10, 200, 30, 255), {0, 0, 1, 1}), path);
            mesh.command(kEverywhere, id_of(image));
            Canvas canvas(6, 6);
            draw(canvas, mesh.data, {&image});
            // The canvas starts black, so this also fails if the quad is skipped.
            EXPECT_EQ(canvas.at(2, 2), rgb(10, 200, 30));
        }
}

TEST(SoftRaster, ReplaceRowsRefusesRowsOutsideThePictureAndShortBuffers) {
    // The picture is 3 texels wide and 4 rows tall. A first row of 5 is refused even with no rows
    // to replace. With 0x7FFFFFFF rows the sum of first and rows does not fit an int, so the
    // refusal cannot rest on a plain addition.
    const struct {
        int first, rows;
        int missing_bytes;
        bool accepted;
    } cases[] = {
        {0, 4, 0, true},  {1, 2, 0, true},   {3, 1, 0, true},  {-1, 1, 0, false},         {3, 2, 0, false},
        {0, 5, 0, false}, {1, -1, 0, false}, {0, 2, 1, false}, {1, 0x7FFFFFFF, 0, false}, {5, 0, 0, false},
    };
    for (bool colour : {true, false}) {
        const int bytes_per_texel = colour ? 4 : 1;
        const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(3 * 4 * bytes_per_texel), 0);
        for (const auto& k : cases) {
            SCOPED_TRACE(::testing::Message()
                         << (colour ? "colour" : "coverage") << ", rows " << k.first << " + " << k.rows
                         << ", " << k.missing_bytes << " bytes short");
            SoftImage image =
                colour ? SoftImage::from_rgba(3, 4, zeros) : SoftImage::from_coverage(3, 4, zeros);
            // A copy to compare with, since a refused call must leave every texel as it was.
            const SoftImage before = image;
            // Never more bytes than the whole picture takes.
            const int whole = std::clamp(k.rows, 0, 4) * 3 * bytes_per_texel;
            const std::vector<std::uint8_t> bytes(static_cast<std::size_t>(whole - k.missing_bytes), 0xFF);
            ASSERT_EQ(image.replace_rows(k.first, k.rows, bytes), k.accepted);
            for (int row = 0; row < 4; ++row)
                for (int x = 0; x < 3; ++x) {
                    const auto i = static_cast<std::size_t>(row * 3 + x);
                    // `accepted` is tested first, so the sum of first and rows is never formed for
                    // the case in which it would overflow.
                    const bool replaced = k.accepted && row >= k.first && row < k.first + k.rows;
                    if (colour)
                        EXPECT_EQ(image.colour[i], replaced ? 0xFFFFFFFFu : before.colour[i])
                            << row << ", " << x;
                    else
                        EXPECT_EQ(image.coverage[i], replaced ? 0xFF : before.coverage[i])
                            << row << ", " << x;
                }
        }
    }
}

TEST(SoftRaster, AnImGuiFrameDrawsItsWidgets) {
    // Comes first because ImGui::GetIO needs a context.
    testing::HeadlessImGui ui;
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* alpha = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsAlpha8(&alpha, &width, &height);
    const SoftImage atlas =
        SoftImage::from_coverage(width, height, {alpha, static_cast<std::size_t>(width * height)});
    // Set before the first frame, so that the draw commands carry the atlas's address and the
    // lookup in draw() finds it.
    io.Fonts->SetTexID(id_of(atlas));

    // Filled in anew by each run of the body, so after the second frame they describe the frame
    // that is drawn.
    ImVec2 button_min, button_max;
    ImU32 button = 0, window = 0;
    const ImU32 panel = IM_COL32(200, 60, 20, 255), line = IM_COL32(30, 220, 90, 255);
    const auto body = [&] {
        ImGui::SetCursorPos({20, 20});
        ImGui::Button("Connect", {120, 30});
        button_min = ImGui::GetItemRectMin();
        button_max = ImGui::GetItemRectMax();
        button = ImGui::GetColorU32(ImGuiCol_Button);
        window = ImGui::GetColorU32(ImGuiCol_WindowBg);
        ImDrawList* draw = ImGui::GetWindowDrawList();
        draw->AddRectFilled({200, 40}, {300, 100}, panel, 8);
        const ImVec2 points[] = {{40, 200}, {120, 260}, {200, 200}, {280, 260}};
        draw->AddPolyline(points, 4, line, ImDrawFlags_None, 3);
    };
    ui.frame(body); // a new window settles its layout in its first frame
    const ImDrawData& data = ui.frame(body);
    Canvas canvas(400, 300, rgb(255, 0, 255));
    draw(canvas, data, {&atlas});

    // Works out the blend by hand. An ImU32 has its own channel order, hence the IM_COL32 shifts
    // for the source, while the canvas pixel is 0xRRGGBB.
    const auto over = [](std::uint32_t dst, ImU32 src) {
        const double a = ((src >> IM_COL32_A_SHIFT) & 0xFF) / 255.0;
        const auto mix = [&](int s, int d) { return level(s * a + d * (1 - a)); };
        return rgb(mix((src >> IM_COL32_R_SHIFT) & 0xFF, channel(dst, 16)),
                   mix((src >> IM_COL32_G_SHIFT) & 0xFF, channel(dst, 8)),
                   mix((src >> IM_COL32_B_SHIFT) & 0xFF, channel(dst, 0)));
    };
    const auto near = [](std::uint32_t got, std::uint32_t want) {
        for (int shift : {16, 8, 0})
            if (std::abs(channel(got, shift) - channel(want, shift)) > 1) return false;
        return true;
    };
    // The window's colour over the magenta canvas. The button is blended on top of this, so its
    // expected colour starts from here.
    const std::uint32_t background = over(rgb(255, 0, 255), window);
    EXPECT_PRED2(near, canvas.at(380, 280), background) << "far from every widget";
    EXPECT_PRED2(near, canvas.at(static_cast<int>(button_min.x) + 4, static_cast<int>(button_min.y) + 4),
                 over(background, button))
        << "inside the button";
    // Counts pixels by their green channel, which must be above 200. The exact shape of the
    // letters is left open, so another font or size need not break the test.
    int glyph_pixels = 0;
    for (int y = static_cast<int>(button_min.y); y < static_cast<int>(button_max.y); ++y)
        for (int x = static_cast<int>(button_min.x); x < static_cast<int>(button_max.x); ++x)
            glyph_pixels += channel(canvas.at(x, y), 8) > 200;
    EXPECT_GT(glyph_pixels, 30) << "the label's glyphs";
    // The panel's centre, far from its fringes; the panel is opaque, so the colour must match
    // exactly.
    EXPECT_EQ(canvas.at(250, 70), rgb(200, 60, 20)) << "inside the rounded panel";
    // The centre of this pixel is 7.5 from the arc's centre (208, 48) in both directions, about
    // 10.6 in all, and so outside the radius of 8.
    EXPECT_PRED2(near, canvas.at(200, 40), background) << "outside its rounded corner";
    // The middle of the first segment, from (40, 200) to (120, 260). A point 6 pixels below it is
    // 4.8 from the line, well past the half thickness of 1.5, which is why the next check expects
    // the background.
    EXPECT_EQ(canvas.at(80, 230), rgb(30, 220, 90)) << "on the thick line";
    EXPECT_PRED2(near, canvas.at(80, 236), background) << "beside it";
}

} // namespace
} // namespace tavirex::shell
