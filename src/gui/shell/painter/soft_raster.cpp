#include "gui/shell/painter/soft_raster.h"

#include "gui/shell/painter/soft_blend.h"
#include "gui/shell/painter/soft_edges.h"
#include "gui/shell/painter/soft_primitives.h"
#include "gui/shell/painter/soft_texels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <imgui.h>
#include <tuple>
#include <vector>

namespace tavirex::shell {

namespace {

using namespace soft;

// A colour picture without transparency drawn untinted with u along x: it replaces every pixel it covers.
bool opaque_picture(const SoftImage& image, const Rect& r) {
    return image.texels == SoftImage::Texels::Colour && image.translucent == 0 &&
           r.colour == IM_COL32_WHITE && !r.swapped;
}

class Painter {
  public:
    // An image without texels draws as white, like one the lookup does not know.
    Painter(const SoftTarget& target, const SoftImage* image, SoftRegion clip)
        : target_(target),
          image_(image != nullptr && image->width > 0 && image->height > 0 ? image : nullptr), clip_(clip) {}

    void rect(Rect r, SoftRegion pixels) const;
    void triangle(const ImDrawVert& a, const ImDrawVert& b, const ImDrawVert& c, ImVec2 origin,
                  ImVec2 scale) const;
    // The triangles a b c and c d a as one quadrilateral, when that draws the same; false (nothing drawn)
    // otherwise.
    bool quad(const ImDrawVert& a, const ImDrawVert& b, const ImDrawVert& c, const ImDrawVert& d,
              ImVec2 origin, ImVec2 scale) const;
    // Whether a box in target pixels lies beyond the clip, with a pixel to spare (the cheap test that drops
    // most primitives of a pass over one region; a NaN bound never lies beyond).
    bool beyond(float min_x, float min_y, float max_x, float max_y) const {
        return max_x < static_cast<float>(clip_.x0 - 1) || min_x > static_cast<float>(clip_.x1 + 1) ||
               max_y < static_cast<float>(clip_.y0 - 1) || min_y > static_cast<float>(clip_.y1 + 1);
    }
    // The same for a box in ImGui's coordinates, mapped to target pixels by `origin` and `scale`.
    bool beyond(const VertexBox& v, ImVec2 origin, ImVec2 scale) const {
        const float x0 = (v.min_x - origin.x) * scale.x, x1 = (v.max_x - origin.x) * scale.x;
        const float y0 = (v.min_y - origin.y) * scale.y, y1 = (v.max_y - origin.y) * scale.y;
        return beyond(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    }

  private:
    std::uint32_t* row(int y) const {
        return target_.pixels + static_cast<std::ptrdiff_t>(y) * target_.stride;
    }
    void textured_rect(const Rect& r, SoftRegion box) const;
    void picture_rows(const Rect& r, SoftRegion pixels, SoftRegion box) const;
    template <std::size_t N, class OnSpan>
    void spans(const SoftRegion& box, std::array<Edge, N> sides, Edge e1, Edge e2, OnSpan&& on_span) const;
    template <class OnRun>
    void columns(const SoftRegion& box, Edge e0, Edge e1, Edge e2, OnRun&& on_run) const;
    // Most shapes read one texel (the atlas's white one) for all their pixels: the last is kept.
    Colour flat_sample(float u, float v) const {
        if (!cached_ || u != cached_u_ || v != cached_v_) {
            cached_texel_ = sample(image_, u, v);
            cached_u_ = u;
            cached_v_ = v;
            cached_ = true;
        }
        return cached_texel_;
    }

    const SoftTarget& target_;
    const SoftImage* image_;
    SoftRegion clip_;
    mutable bool cached_ = false;
    mutable float cached_u_ = 0, cached_v_ = 0;
    mutable Colour cached_texel_{1, 1, 1, 1};
};

// `pixels`: what rect_pixels made of it, its edges ordered.
void Painter::rect(Rect r, SoftRegion pixels) const {
    const SoftRegion box = intersect(pixels, clip_);
    if (box.empty()) return;
    if (image_ == nullptr || (r.u0 == r.u1 && r.v0 == r.v1)) {
        const Source c = source_of(modulate(colour_of(r.colour), flat_sample(r.u0, r.v0)));
        for (int y = box.y0; y < box.y1; ++y)
            fill_run(row(y) + box.x0, box.x1 - box.x0, c);
        return;
    }
    if (image_->texels == SoftImage::Texels::Colour && !r.swapped)
        picture_rows(r, pixels, box);
    else
        textured_rect(r, box);
}

// The fragment alpha of a coverage texel `a` under a tint of alpha level `tint`, rounded as over() rounds the
// tint's alpha scaled by the coverage; each tint's 256 values are worked out on first use.
std::uint32_t coverage_alpha(std::uint32_t tint, std::uint32_t a) {
    thread_local std::array<std::array<std::uint8_t, 256>, 256> alphas;
    thread_local std::array<bool, 256> ready{};
    if (!ready[tint]) {
        const float tint_alpha = static_cast<float>(tint) * (1.0f / 255.0f); // as colour_of makes it
        for (std::uint32_t k = 0; k < 256; ++k)
            alphas[tint][k] =
                static_cast<std::uint8_t>(to_byte(tint_alpha * static_cast<float>(k) / 255.0f * 255.0f));
        ready[tint] = true;
    }
    return alphas[tint][a];
}

// Texture coordinates are linear in x and in y: the taps of every column and row are worked out once, and
// each pixel reads its four texels.
void Painter::textured_rect(const Rect& r, SoftRegion box) const {
    // The coordinates along x and along y, and the texture's size along each.
    const float sx0 = r.swapped ? r.v0 : r.u0, sx1 = r.swapped ? r.v1 : r.u1;
    const float sy0 = r.swapped ? r.u0 : r.v0, sy1 = r.swapped ? r.u1 : r.v1;
    const int size_x = r.swapped ? image_->height : image_->width;
    const int size_y = r.swapped ? image_->width : image_->height;
    const float dx = (r.x1 > r.x0) ? (sx1 - sx0) / (r.x1 - r.x0) : 0.0f;
    const float dy = (r.y1 > r.y0) ? (sy1 - sy0) / (r.y1 - r.y0) : 0.0f;
    thread_local std::vector<Tap> columns; // kept between rectangles: a glyph's would be an allocation each
    column_taps(columns, box.x0, box.x1 - box.x0, r.x0, sx0, dx, size_x);
    const Colour tint = colour_of(r.colour);
    // A coverage texel only scales the tint's alpha: its levels are worked out once.
    const std::uint32_t red = to_byte(tint.r * 255.0f), green = to_byte(tint.g * 255.0f),
                        blue = to_byte(tint.b * 255.0f);
    const std::uint32_t opaque = (red << 16) | (green << 8) | blue;
    const std::uint32_t tint_level = (r.colour >> IM_COL32_A_SHIFT) & 0xFF;
    const int w = image_->width;
    const bool coverage = image_->texels == SoftImage::Texels::Coverage;
    for (int y = box.y0; y < box.y1; ++y) {
        const Tap t = tap_at(sy0 + (static_cast<float>(y) + 0.5f - r.y0) * dy, size_y);
        std::uint32_t* out = row(y) + box.x0;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const Tap& u = r.swapped ? t : columns[i];
            const Tap& v = r.swapped ? columns[i] : t;
            const std::size_t top = static_cast<std::size_t>(v.first) * w;
            const std::size_t bottom = static_cast<std::size_t>(v.second) * w;
            if (coverage) {
                const std::uint8_t* c = image_->coverage.data();
                const std::uint32_t a =
                    lerp_byte(lerp_byte(c[top + u.first], c[top + u.second], u.weight),
                              lerp_byte(c[bottom + u.first], c[bottom + u.second], u.weight), v.weight);
                if (a == 0) continue;
                const std::uint32_t alpha = coverage_alpha(tint_level, a);
                out[i] = mixed(out[i], {((red * alpha) << 16) | (blue * alpha), green * alpha, alpha,
                                        255 - alpha, opaque});
                continue;
            }
            const std::uint32_t* c = image_->colour.data();
            const std::uint32_t texel =
                lerp_packed(lerp_packed(c[top + u.first], c[top + u.second], u.weight),
                            lerp_packed(c[bottom + u.first], c[bottom + u.second], u.weight), v.weight);
            over(out[i], modulate(tint, colour_of_texel(texel)));
        }
    }
}

// A colour picture with u along x: its rows are filtered along x once (and kept from frame to frame), each
// row of pixels mixes two of them.
void Painter::picture_rows(const Rect& r, SoftRegion pixels, SoftRegion box) const {
    const float dv = (r.y1 > r.y0) ? (r.v1 - r.v0) / (r.y1 - r.y0) : 0.0f;
    const bool white_opaque = r.colour == IM_COL32_WHITE;
    const bool replaces = opaque_picture(*image_, r);
    const Colour tint = colour_of(r.colour);
    FilteredRows rows(*image_, r.x0, r.x1, r.u0, r.u1, std::max(pixels.x0, 0),
                      std::min(pixels.x1, target_.width), box.x0, box.x1);
    const auto count = static_cast<std::size_t>(box.x1 - box.x0);
    for (int y = box.y0; y < box.y1; ++y) {
        const Tap t = tap_at(r.v0 + (static_cast<float>(y) + 0.5f - r.y0) * dv, image_->height);
        std::uint32_t* out = row(y) + box.x0;
        const std::uint32_t* upper = rows.row(t.first, t.second);
        const std::uint32_t* lower = rows.row(t.second, t.first);
        if (replaces) { // the waterfall: nothing to blend
            lerp_rows(out, upper, lower, count, t.weight);
            continue;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t texel = lerp_packed(upper[i], lower[i], t.weight);
            if (white_opaque && (texel >> 24) == 0xFF)
                out[i] = (out[i] & 0xFF000000u) | (texel & 0x00FFFFFFu);
            else
                over(out[i], modulate(tint, colour_of_texel(texel)));
        }
    }
}

struct Corner {
    float u, v;
    Colour c;
};

// A triangle of one colour whose alpha alone varies (anti-aliasing fringes, fills that fade out): the alpha
// in levels follows the two edge weights; the colour, texel included, is taken once.
struct Fade {
    float by_w1 = 0, by_w2 = 0, step = 0; // alpha levels per unit of each weight, and per pixel along x
    float texel_alpha = 1;
    std::uint32_t rb = 0, g = 0, opaque = 0; // the colour in blend()'s lanes, and as a pixel

    // `first`: the first corner's colour; `alpha1`, `alpha2`: the others' alphas (0..1).
    static Fade of(const Colour& first, float alpha1, float alpha2, const Colour& texel, float inv_area,
                   const Edge& e1, const Edge& e2) {
        Fade f;
        f.by_w1 = (alpha1 - first.a) * inv_area * 255.0f;
        f.by_w2 = (alpha2 - first.a) * inv_area * 255.0f;
        f.step = f.by_w1 * static_cast<float>(e1.step_x) + f.by_w2 * static_cast<float>(e2.step_x);
        f.texel_alpha = texel.a;
        const std::uint32_t red = to_byte(first.r * texel.r * 255.0f);
        const std::uint32_t blue = to_byte(first.b * texel.b * 255.0f);
        f.g = to_byte(first.g * texel.g * 255.0f);
        f.rb = (red << 16) | blue;
        f.opaque = f.rb | (f.g << 8);
        return f;
    }
    // The alpha levels at the pixel whose edge weights are w1 and w2, without the texel's alpha.
    float level_at(float first_level, std::int64_t w1, std::int64_t w2) const {
        return first_level + by_w1 * static_cast<float>(w1) + by_w2 * static_cast<float>(w2);
    }
    // Blends one pixel at `level` alpha levels.
    void blend_at(std::uint32_t& pixel, float level) const {
        const std::uint32_t a = to_byte(level * texel_alpha);
        pixel = mixed(pixel, {rb * a, g * a, a, 255 - a, opaque});
    }
    // Blends the pixels [from, to) of a row, the first at `level` levels.
    void blend_run(std::uint32_t* row, int from, int to, float level) const {
        for (int x = from; x < to; ++x, level += step)
            blend_at(row[x], level);
    }
};

// Calls on_span(row pixels, from, to, w1, w2) for the run of each row of `box` inside every side (a
// triangle's three edges, a quadrilateral's four), with the values of e1 and e2 (the weights of a triangle's
// second and third corners, scaled by its area) at the run's first pixel.
template <std::size_t N, class OnSpan>
void Painter::spans(const SoftRegion& box, std::array<Edge, N> sides, Edge e1, Edge e2,
                    OnSpan&& on_span) const {
    // A few pixels wide (the fringes of outlines and lines), testing each pixel costs less than dividing.
    const bool narrow_box = box.x1 - box.x0 <= 8;
    for (int y = box.y0; y < box.y1; ++y) {
        Span span{box.x0, box.x1};
        if (narrow_box) {
            span.scan(sides, box.x0);
        } else {
            for (const Edge& side : sides)
                span.narrow(side, box.x0);
        }
        if (span.to > span.from) {
            const std::int64_t skip = span.from - box.x0;
            on_span(row(y), span.from, span.to, e1.value + e1.step_x * skip, e2.value + e2.step_x * skip);
        }
        for (Edge& side : sides)
            side.value += side.step_y;
        e1.value += e1.step_y;
        e2.value += e2.step_y;
    }
}

// Calls on_run(x, from, to, w1, w2) for the run of rows [from, to) of each column x of `box` inside the
// triangle, with the weights of its second and third corners at the run's first pixel. A tall narrow triangle
// (the fill under one segment of a trace) costs a few divisions a column instead of a test a row.
template <class OnRun>
void Painter::columns(const SoftRegion& box, Edge e0, Edge e1, Edge e2, OnRun&& on_run) const {
    // The edges seen down a column: their step along the run is their step along y.
    const auto down = [](const Edge& e) { return Edge{e.step_y, e.step_x, e.value}; };
    Edge d0 = down(e0), d1 = down(e1), d2 = down(e2);
    for (int x = box.x0; x < box.x1; ++x) {
        Span run{box.y0, box.y1};
        run.narrow(d0, box.y0);
        run.narrow(d1, box.y0);
        run.narrow(d2, box.y0);
        if (run.to > run.from) {
            const std::int64_t skip = run.from - box.y0;
            on_run(x, run.from, run.to, d1.value + d1.step_x * skip, d2.value + d2.step_x * skip);
        }
        d0.value += d0.step_y;
        d1.value += d1.step_y;
        d2.value += d2.step_y;
    }
}

namespace {

// Rows cost a test each, columns a few divisions: a box this much taller than wide is walked by columns.
bool walked_by_columns(const SoftRegion& box) {
    const int width = box.x1 - box.x0, height = box.y1 - box.y0;
    return height >= 16 && height >= 4 * width;
}

// Twice the signed area of the triangle a b c: positive when it turns the way the edges' insides are taken.
std::int64_t turn(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by, std::int64_t cx,
                  std::int64_t cy) {
    return (bx - ax) * (cy - by) - (by - ay) * (cx - bx);
}

// How far (1/256 pixel) a corner may lie from the parallelogram of the other three: ImGui's lines leave float
// noise in their normals.
constexpr std::int64_t kParallelSlack = 2;

} // namespace

void Painter::triangle(const ImDrawVert& va, const ImDrawVert& vb, const ImDrawVert& vc, ImVec2 origin,
                       ImVec2 scale) const {
    const float px[3] = {(va.pos.x - origin.x) * scale.x, (vb.pos.x - origin.x) * scale.x,
                         (vc.pos.x - origin.x) * scale.x};
    const float py[3] = {(va.pos.y - origin.y) * scale.y, (vb.pos.y - origin.y) * scale.y,
                         (vc.pos.y - origin.y) * scale.y};
    // Most triangles of a pass over one region lie outside it: they are dropped before any other work (with
    // a pixel to spare; a NaN is caught below).
    const float min_x = std::min(std::min(px[0], px[1]), px[2]),
                max_x = std::max(std::max(px[0], px[1]), px[2]);
    const float min_y = std::min(std::min(py[0], py[1]), py[2]),
                max_y = std::max(std::max(py[0], py[1]), py[2]);
    if (beyond(min_x, min_y, max_x, max_y)) return;
    // Nothing beyond what can be drawn, and no NaN: it fails the comparison, and the sum carries it.
    const float reach = std::max(std::max(std::max(std::fabs(px[0]), std::fabs(px[1])), std::fabs(px[2])),
                                 std::max(std::max(std::fabs(py[0]), std::fabs(py[1])), std::fabs(py[2])));
    if (!(reach <= kMaxCoordinate) || std::isnan(px[0] + px[1] + px[2] + py[0] + py[1] + py[2])) return;
    const ImDrawVert* v[3] = {&va, &vb, &vc};
    std::int64_t x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = to_fixed(px[i]);
        y[i] = to_fixed(py[i]);
    }
    // Only pixels whose centres the corners' box holds can be inside.
    const SoftRegion box =
        intersect(centres_within(std::min(std::min(x[0], x[1]), x[2]), std::min(std::min(y[0], y[1]), y[2]),
                                 std::max(std::max(x[0], x[1]), x[2]), std::max(std::max(y[0], y[1]), y[2])),
                  clip_);
    if (box.empty()) return;
    std::int64_t area = turn(x[0], y[0], x[1], y[1], x[2], y[2]);
    if (area == 0) return;
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(x[1], x[2]);
        std::swap(y[1], y[2]);
        area = -area;
    }
    const std::int64_t cx = box.x0 * kPixel + kHalf, cy = box.y0 * kPixel + kHalf;
    const Edge e0 = edge(x[1], y[1], x[2], y[2], cx, cy); // weight of the first corner
    const Edge e1 = edge(x[2], y[2], x[0], y[0], cx, cy); // weight of the second
    const Edge e2 = edge(x[0], y[0], x[1], y[1], cx, cy); // weight of the third

    const bool flat_uv = v[0]->uv.x == v[1]->uv.x && v[0]->uv.x == v[2]->uv.x && v[0]->uv.y == v[1]->uv.y &&
                         v[0]->uv.y == v[2]->uv.y;
    const Colour flat_texel = flat_uv ? flat_sample(v[0]->uv.x, v[0]->uv.y) : Colour{1, 1, 1, 1};
    constexpr ImU32 kRgb = ~IM_COL32_A_MASK;
    const bool same_rgb =
        (v[0]->col & kRgb) == (v[1]->col & kRgb) && (v[0]->col & kRgb) == (v[2]->col & kRgb);
    if (flat_uv && same_rgb && v[0]->col == v[1]->col && v[0]->col == v[2]->col) {
        const Source s = source_of(modulate(colour_of(v[0]->col), flat_texel));
        if (s.alpha == 0) return;
        if (walked_by_columns(box)) {
            columns(box, e0, e1, e2, [&](int x, int from, int to, std::int64_t, std::int64_t) {
                for (std::uint32_t* out = row(from) + x; from < to; ++from, out += target_.stride)
                    blend(*out, s);
            });
            return;
        }
        spans(box, std::array<Edge, 3>{e0, e1, e2}, e1, e2,
              [&](std::uint32_t* out, int from, int to, std::int64_t, std::int64_t) {
                  fill_run(out + from, to - from, s);
              });
        return;
    }
    const float inv = 1.0f / static_cast<float>(area);
    if (flat_uv && same_rgb) { // fringes of anti-aliased shapes and fills that fade out
        const Colour first = colour_of(v[0]->col);
        const auto alpha = [](ImU32 c) { return colour_of(c).a; };
        const Fade fade = Fade::of(first, alpha(v[1]->col), alpha(v[2]->col), flat_texel, inv, e1, e2);
        const float a0 = first.a * 255.0f;
        if (walked_by_columns(box)) {
            const float step =
                fade.by_w1 * static_cast<float>(e1.step_y) + fade.by_w2 * static_cast<float>(e2.step_y);
            columns(box, e0, e1, e2, [&](int x, int from, int to, std::int64_t w1, std::int64_t w2) {
                float level = fade.level_at(a0, w1, w2);
                for (std::uint32_t* out = row(from) + x; from < to;
                     ++from, out += target_.stride, level += step)
                    fade.blend_at(*out, level);
            });
            return;
        }
        spans(box, std::array<Edge, 3>{e0, e1, e2}, e1, e2,
              [&](std::uint32_t* out, int from, int to, std::int64_t w1, std::int64_t w2) {
                  fade.blend_run(out, from, to, fade.level_at(a0, w1, w2));
              });
        return;
    }
    const Corner p[3] = {{v[0]->uv.x, v[0]->uv.y, colour_of(v[0]->col)},
                         {v[1]->uv.x, v[1]->uv.y, colour_of(v[1]->col)},
                         {v[2]->uv.x, v[2]->uv.y, colour_of(v[2]->col)}};
    const auto mix = [](float a0, float a1, float a2, float w1, float w2) {
        return a0 + (a1 - a0) * w1 + (a2 - a0) * w2;
    };
    const bool flat_colour = v[0]->col == v[1]->col && v[0]->col == v[2]->col;
    spans(box, std::array<Edge, 3>{e0, e1, e2}, e1, e2,
          [&](std::uint32_t* out, int from, int to, std::int64_t w1, std::int64_t w2) {
              for (int x = from; x < to; ++x, w1 += e1.step_x, w2 += e2.step_x) {
                  const float f1 = static_cast<float>(w1) * inv, f2 = static_cast<float>(w2) * inv;
                  Colour c = p[0].c;
                  if (!flat_colour)
                      c = {mix(p[0].c.r, p[1].c.r, p[2].c.r, f1, f2),
                           mix(p[0].c.g, p[1].c.g, p[2].c.g, f1, f2),
                           mix(p[0].c.b, p[1].c.b, p[2].c.b, f1, f2),
                           mix(p[0].c.a, p[1].c.a, p[2].c.a, f1, f2)};
                  const Colour t = flat_uv ? flat_texel
                                           : sample(image_, mix(p[0].u, p[1].u, p[2].u, f1, f2),
                                                    mix(p[0].v, p[1].v, p[2].v, f1, f2));
                  over(out[x], modulate(c, t));
              }
          });
}

// The bands of an anti-aliased line (its core and its two fading fringes) are parallelograms whose alpha is
// one plane: the two triangles then colour each pixel alike, and the pixels inside the four sides are
// exactly those of one or the other (the shared diagonal's pixels belong to one of them by the fill rule).
bool Painter::quad(const ImDrawVert& va, const ImDrawVert& vb, const ImDrawVert& vc, const ImDrawVert& vd,
                   ImVec2 origin, ImVec2 scale) const {
    // Most pairs that fail (the fringes round a corner, the fills of a trace) fail here, before any other
    // work; a NaN fails too.
    constexpr float kSlack = 4.0f / kPixel;
    if (!(std::fabs((va.pos.x + vc.pos.x - vb.pos.x - vd.pos.x) * scale.x) <= kSlack &&
          std::fabs((va.pos.y + vc.pos.y - vb.pos.y - vd.pos.y) * scale.y) <= kSlack))
        return false;
    // A band outside the region is dropped before any other work, as triangle() drops a triangle.
    VertexBox corners;
    for (const ImDrawVert* p : {&va, &vb, &vc, &vd})
        corners.add(p->pos);
    if (beyond(corners, origin, scale)) return true;
    const ImDrawVert* v[4] = {&va, &vb, &vc, &vd};
    constexpr ImU32 kRgb = ~IM_COL32_A_MASK;
    for (int i = 1; i < 4; ++i) {
        if (v[i]->uv.x != v[0]->uv.x || v[i]->uv.y != v[0]->uv.y || (v[i]->col & kRgb) != (v[0]->col & kRgb))
            return false;
    }
    const auto alpha = [](const ImDrawVert* p) { return static_cast<int>(p->col >> IM_COL32_A_SHIFT); };
    if (alpha(v[0]) + alpha(v[2]) != alpha(v[1]) + alpha(v[3])) return false;
    std::int64_t x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        const float px = (v[i]->pos.x - origin.x) * scale.x, py = (v[i]->pos.y - origin.y) * scale.y;
        if (!drawable(px) || !drawable(py)) return false;
        x[i] = to_fixed(px);
        y[i] = to_fixed(py);
    }
    if (std::abs(x[0] + x[2] - x[1] - x[3]) > kParallelSlack ||
        std::abs(y[0] + y[2] - y[1] - y[3]) > kParallelSlack)
        return false;
    const std::int64_t t0 = turn(x[3], y[3], x[0], y[0], x[1], y[1]),
                       t1 = turn(x[0], y[0], x[1], y[1], x[2], y[2]);
    const std::int64_t t2 = turn(x[1], y[1], x[2], y[2], x[3], y[3]),
                       t3 = turn(x[2], y[2], x[3], y[3], x[0], y[0]);
    if (t0 < 0 && t1 < 0 && t2 < 0 && t3 < 0) { // the other way round: a d c b turns the right way
        std::swap(v[1], v[3]);
        std::swap(x[1], x[3]);
        std::swap(y[1], y[3]);
    } else if (!(t0 > 0 && t1 > 0 && t2 > 0 && t3 > 0)) {
        return false;
    }
    const SoftRegion box =
        intersect(centres_within(std::min({x[0], x[1], x[2], x[3]}), std::min({y[0], y[1], y[2], y[3]}),
                                 std::max({x[0], x[1], x[2], x[3]}), std::max({y[0], y[1], y[2], y[3]})),
                  clip_);
    if (box.empty()) return true;
    const std::int64_t cx = box.x0 * kPixel + kHalf, cy = box.y0 * kPixel + kHalf;
    const std::array<Edge, 4> sides = {
        edge(x[0], y[0], x[1], y[1], cx, cy), edge(x[1], y[1], x[2], y[2], cx, cy),
        edge(x[2], y[2], x[3], y[3], cx, cy), edge(x[3], y[3], x[0], y[0], cx, cy)};
    const Colour texel = flat_sample(v[0]->uv.x, v[0]->uv.y);
    if (v[0]->col == v[1]->col && v[0]->col == v[2]->col) {
        const Source s = source_of(modulate(colour_of(v[0]->col), texel));
        if (s.alpha == 0) return true;
        spans(box, sides, sides[0], sides[0],
              [&](std::uint32_t* out, int from, int to, std::int64_t, std::int64_t) {
                  fill_run(out + from, to - from, s);
              });
        return true;
    }
    // The plane of the triangle a b c, with its weights as triangle() takes them.
    const std::int64_t area = turn(x[0], y[0], x[1], y[1], x[2], y[2]);
    const Edge e1 = edge(x[2], y[2], x[0], y[0], cx, cy), e2 = sides[0];
    const Colour first = colour_of(v[0]->col);
    const Fade fade = Fade::of(first, colour_of(v[1]->col).a, colour_of(v[2]->col).a, texel,
                               1.0f / static_cast<float>(area), e1, e2);
    const float a0 = first.a * 255.0f;
    spans(box, sides, e1, e2, [&](std::uint32_t* out, int from, int to, std::int64_t w1, std::int64_t w2) {
        fade.blend_run(out, from, to, fade.level_at(a0, w1, w2));
    });
    return true;
}

void draw_command(const SoftTarget& target, const ImDrawData& data, const ImDrawList& list,
                  const ImDrawCmd& cmd, SoftImageLookup images, const SoftRegion& region) {
    const SoftRegion scissor = scissor_of(cmd, data, target.width, target.height);
    const SoftRegion clip = intersect(scissor, region);
    if (clip.empty()) return;
    const Painter painter(target, images(cmd.GetTexID()), clip);
    const ImVec2 o = data.DisplayPos, s = data.FramebufferScale;
    // A group of primitives whose vertices lie beyond the region (with a pixel to spare) is passed over: when
    // one part of a window changed, most of its primitives are. A NaN is left to the primitives' own tests.
    const auto outside = [&](const VertexBox& box) { return painter.beyond(box, o, s); };
    const auto on_rect = [&](Rect& r, const ImDrawVert* const*) { painter.rect(r, rect_pixels(r)); };
    const auto on_quad = [&](const ImDrawVert& a, const ImDrawVert& b, const ImDrawVert& c,
                             const ImDrawVert& d) { return painter.quad(a, b, c, d, o, s); };
    const auto on_triangle = [&](const ImDrawVert& a, const ImDrawVert& b, const ImDrawVert& c) {
        painter.triangle(a, b, c, o, s);
    };
    // Where the region holds the whole scissor, the groups' boxes would cost for nothing.
    if (clip == scissor)
        for_each_primitive(data, list, cmd, nullptr, on_rect, on_quad, on_triangle);
    else
        for_each_primitive(data, list, cmd, outside, on_rect, on_quad, on_triangle);
}

} // namespace

void soft_clear(const SoftTarget& target, const float rgba[4], const SoftRegion& region) {
    const std::uint32_t value = 0xFF000000u | (to_byte(rgba[0] * 255.0f) << 16) |
                                (to_byte(rgba[1] * 255.0f) << 8) | to_byte(rgba[2] * 255.0f);
    const SoftRegion r = intersect(region, {0, 0, target.width, target.height});
    for (int y = r.y0; y < r.y1; ++y)
        std::fill_n(target.pixels + static_cast<std::ptrdiff_t>(y) * target.stride + r.x0, r.x1 - r.x0,
                    value);
}

void soft_clear_around(const SoftTarget& target, const float rgba[4], const SoftRegion& region,
                       const SoftRegion& keep) {
    const SoftRegion k = intersect(keep, region);
    if (k.empty()) {
        soft_clear(target, rgba, region);
        return;
    }
    soft_clear(target, rgba, {region.x0, region.y0, region.x1, k.y0}); // above
    soft_clear(target, rgba, {region.x0, k.y1, region.x1, region.y1}); // below
    soft_clear(target, rgba, {region.x0, k.y0, k.x0, k.y1});           // left
    soft_clear(target, rgba, {k.x1, k.y0, region.x1, k.y1});           // right
}

SoftRegion soft_opaque_cover(const SoftTarget& target, const ImDrawData& data, SoftImageLookup images) {
    std::vector<SoftRegion> covers;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback != nullptr) continue;
            const SoftImage* image = images(cmd.GetTexID());
            // The painter draws an image without texels as white: not a picture.
            if (image == nullptr || image->width <= 0 || image->height <= 0 ||
                image->texels != SoftImage::Texels::Colour || image->translucent != 0)
                continue;
            const SoftRegion clip = scissor_of(cmd, data, target.width, target.height);
            for_each_primitive(
                data, list, cmd,
                [&](Rect& r, const ImDrawVert* const*) {
                    if (!opaque_picture(*image, r)) return;
                    const SoftRegion pixels = intersect(rect_pixels(r), clip);
                    if (!pixels.empty()) covers.push_back(pixels);
                },
                [](const ImDrawVert&, const ImDrawVert&, const ImDrawVert&) {});
        }
    }
    // A picture drawn in bands (the waterfall's two halves of its ring) covers their union.
    std::sort(covers.begin(), covers.end(), [](const SoftRegion& a, const SoftRegion& b) {
        return std::tie(a.x0, a.x1, a.y0) < std::tie(b.x0, b.x1, b.y0);
    });
    SoftRegion best{};
    for (std::size_t i = 0; i < covers.size();) {
        SoftRegion merged = covers[i++];
        while (i < covers.size() && covers[i].x0 == merged.x0 && covers[i].x1 == merged.x1 &&
               covers[i].y0 <= merged.y1)
            merged.y1 = std::max(merged.y1, covers[i++].y1);
        if (area(merged) > area(best)) best = merged;
    }
    return best;
}

void soft_clear(const SoftTarget& target, const float rgba[4]) {
    soft_clear(target, rgba, {0, 0, target.width, target.height});
}

void soft_draw(const SoftTarget& target, const ImDrawData& data, SoftImageLookup images,
               const SoftRegion& region) {
    if (target.pixels == nullptr || target.width <= 0 || target.height <= 0) return;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback != nullptr) {
                // Nothing of a GPU's state to reset here; any other callback is the caller's own drawing.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(&list, &cmd);
                continue;
            }
            draw_command(target, data, list, cmd, images, region);
        }
    }
}

void soft_draw(const SoftTarget& target, const ImDrawData& data, SoftImageLookup images) {
    soft_draw(target, data, images, {0, 0, target.width, target.height});
}

} // namespace tavirex::shell
