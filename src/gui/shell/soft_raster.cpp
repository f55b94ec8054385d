#include "gui/shell/soft_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <imgui.h>

namespace tavirex::shell {

namespace {

// Vertices snap to 1/256 of a pixel, as a GPU's rasteriser does; edges are then exact integer tests, so two
// triangles sharing an edge never both draw (or both miss) a pixel on it.
constexpr int kSubpixelBits = 8;
constexpr std::int64_t kPixel = std::int64_t{1} << kSubpixelBits;
constexpr std::int64_t kHalf = kPixel / 2;
// A vertex farther out than this is not drawn: no window is that large, and the fixed-point products stay
// far inside 64 bits.
constexpr float kMaxCoordinate = 1 << 20;

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
std::int64_t ceil_div(std::int64_t a, std::int64_t b) {
    return -floor_div(-a, b);
}
// Rounds to the nearest 1/256 (halves up); written out because the library's rounding is a call.
std::int64_t to_fixed(float v) {
    const double d = static_cast<double>(v) * static_cast<double>(kPixel) + 0.5;
    const auto i = static_cast<std::int64_t>(d);
    return d < static_cast<double>(i) ? i - 1 : i;
}
int floor_int(float v) {
    const auto i = static_cast<int>(v);
    return v < static_cast<float>(i) ? i - 1 : i;
}
bool drawable(float v) {
    return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate;
}

struct Box {
    int x0, y0, x1, y1; // [x0, x1) x [y0, y1)
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

struct Colour {
    float r, g, b, a; // 0..1, not premultiplied
    bool operator==(const Colour&) const = default;
};

Colour colour_of(ImU32 c) {
    constexpr float k = 1.0f / 255.0f;
    return {static_cast<float>((c >> IM_COL32_R_SHIFT) & 0xFF) * k,
            static_cast<float>((c >> IM_COL32_G_SHIFT) & 0xFF) * k,
            static_cast<float>((c >> IM_COL32_B_SHIFT) & 0xFF) * k,
            static_cast<float>((c >> IM_COL32_A_SHIFT) & 0xFF) * k};
}

Colour modulate(const Colour& c, const Colour& t) {
    return {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
}

std::uint32_t to_byte(float v) {
    const float r = v + 0.5f;
    return r >= 255.0f ? 255u : (r <= 0.0f ? 0u : static_cast<std::uint32_t>(r));
}

// "Source alpha over": dst = src * a + dst * (1 - a), rounded to the nearest level.
inline void over(std::uint32_t& dst, const Colour& c) {
    if (c.a <= 0.0f) return;
    const std::uint32_t top = dst & 0xFF000000u;
    if (c.a >= 1.0f) {
        dst = top | (to_byte(c.r * 255.0f) << 16) | (to_byte(c.g * 255.0f) << 8) | to_byte(c.b * 255.0f);
        return;
    }
    const float k = 1.0f - c.a;
    const float a = c.a * 255.0f;
    const auto channel = [&](float src, int shift) {
        return to_byte(src * a + static_cast<float>((dst >> shift) & 0xFF) * k) << shift;
    };
    dst = top | channel(c.r, 16) | channel(c.g, 8) | channel(c.b, 0);
}

// A constant fragment over a run of pixels.
void fill_run(std::uint32_t* row, int count, const Colour& c) {
    if (c.a <= 0.0f || count <= 0) return;
    if (c.a >= 1.0f) {
        std::uint32_t first = row[0];
        over(first, c);
        std::fill_n(row, count, first);
        return;
    }
    const float k = 1.0f - c.a;
    const float r = c.r * c.a * 255.0f, g = c.g * c.a * 255.0f, b = c.b * c.a * 255.0f;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t d = row[i];
        row[i] = (d & 0xFF000000u) | (to_byte(r + static_cast<float>((d >> 16) & 0xFF) * k) << 16) |
                 (to_byte(g + static_cast<float>((d >> 8) & 0xFF) * k) << 8) |
                 to_byte(b + static_cast<float>(d & 0xFF) * k);
    }
}

// One axis of bilinear filtering: the two texels a coordinate falls between and the weight of the second
// (0..256), clamped to the edge.
struct Tap {
    int first, second;
    std::uint32_t weight;
};

inline Tap tap_at(float coordinate, int size) {
    float s = coordinate * static_cast<float>(size) - 0.5f;
    if (!(s >= -1.0f)) s = -1.0f; // also a NaN
    if (s > static_cast<float>(size)) s = static_cast<float>(size);
    const int i = floor_int(s);
    const auto w = static_cast<std::uint32_t>((s - static_cast<float>(i)) * 256.0f + 0.5f);
    return {std::clamp(i, 0, size - 1), std::clamp(i + 1, 0, size - 1), w};
}

std::uint32_t lerp_packed(std::uint32_t p, std::uint32_t q, std::uint32_t w) {
    const std::uint32_t rb = (((p & 0x00FF00FFu) * (256 - w) + (q & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const std::uint32_t ag =
        (((p >> 8) & 0x00FF00FFu) * (256 - w) + ((q >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return rb | ag;
}

std::uint32_t lerp_byte(std::uint32_t p, std::uint32_t q, std::uint32_t w) {
    return (p * (256 - w) + q * w) >> 8;
}

Colour colour_of_texel(std::uint32_t argb) {
    constexpr float k = 1.0f / 255.0f;
    return {static_cast<float>((argb >> 16) & 0xFF) * k, static_cast<float>((argb >> 8) & 0xFF) * k,
            static_cast<float>(argb & 0xFF) * k, static_cast<float>(argb >> 24) * k};
}

inline Colour sample(const SoftImage* image, float u, float v) {
    if (image == nullptr || image->width <= 0 || image->height <= 0) return {1, 1, 1, 1};
    const Tap x = tap_at(u, image->width), y = tap_at(v, image->height);
    const auto at = [&](int col, int row) { return static_cast<std::size_t>(row) * image->width + col; };
    if (image->texels == SoftImage::Texels::Coverage) {
        const auto& c = image->coverage;
        const std::uint32_t top = lerp_byte(c[at(x.first, y.first)], c[at(x.second, y.first)], x.weight);
        const std::uint32_t bottom = lerp_byte(c[at(x.first, y.second)], c[at(x.second, y.second)], x.weight);
        return {1, 1, 1, static_cast<float>(lerp_byte(top, bottom, y.weight)) / 255.0f};
    }
    const auto& c = image->colour;
    const std::uint32_t top = lerp_packed(c[at(x.first, y.first)], c[at(x.second, y.first)], x.weight);
    const std::uint32_t bottom = lerp_packed(c[at(x.first, y.second)], c[at(x.second, y.second)], x.weight);
    return colour_of_texel(lerp_packed(top, bottom, y.weight));
}

// The pixels whose centres lie in [from, to) along one axis (fixed point), as a half-open range.
std::pair<int, int> covered(std::int64_t from, std::int64_t to) {
    return {static_cast<int>(ceil_div(from - kHalf, kPixel)), static_cast<int>(ceil_div(to - kHalf, kPixel))};
}

// An axis-aligned rectangle in target pixels with texture coordinates varying along each axis.
struct Rect {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    Colour colour;
};

class Painter {
  public:
    // An image without texels draws as white, like one the lookup does not know.
    Painter(const SoftTarget& target, const SoftImage* image, Box clip)
        : target_(target),
          image_(image != nullptr && image->width > 0 && image->height > 0 ? image : nullptr), clip_(clip) {}

    void rect(Rect r) const;
    void triangle(const ImDrawVert& a, const ImDrawVert& b, const ImDrawVert& c, ImVec2 origin,
                  ImVec2 scale) const;

  private:
    std::uint32_t* row(int y) const {
        return target_.pixels + static_cast<std::ptrdiff_t>(y) * target_.stride;
    }
    void textured_rect(const Rect& r, Box box) const;
    const std::uint32_t* resampled(int texture_row, int keep, const std::vector<Tap>& columns) const;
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
    Box clip_;
    mutable bool cached_ = false;
    mutable float cached_u_ = 0, cached_v_ = 0;
    mutable Colour cached_texel_{1, 1, 1, 1};
    struct Resampled {
        int row = -1;
        std::vector<std::uint32_t> texels;
    };
    mutable std::array<Resampled, 2> rows_;
};

void Painter::rect(Rect r) const {
    if (r.x1 < r.x0) {
        std::swap(r.x0, r.x1);
        std::swap(r.u0, r.u1);
    }
    if (r.y1 < r.y0) {
        std::swap(r.y0, r.y1);
        std::swap(r.v0, r.v1);
    }
    const auto [px0, px1] = covered(to_fixed(r.x0), to_fixed(r.x1));
    const auto [py0, py1] = covered(to_fixed(r.y0), to_fixed(r.y1));
    const Box box{std::max(px0, clip_.x0), std::max(py0, clip_.y0), std::min(px1, clip_.x1),
                  std::min(py1, clip_.y1)};
    if (box.empty()) return;
    if (image_ == nullptr || (r.u0 == r.u1 && r.v0 == r.v1)) {
        const Colour c = modulate(r.colour, flat_sample(r.u0, r.v0));
        for (int y = box.y0; y < box.y1; ++y)
            fill_run(row(y) + box.x0, box.x1 - box.x0, c);
        return;
    }
    textured_rect(r, box);
}

// Texture coordinates are linear in x and in y: the taps of every column and row are worked out once.
void Painter::textured_rect(const Rect& r, Box box) const {
    const float du = (r.x1 > r.x0) ? (r.u1 - r.u0) / (r.x1 - r.x0) : 0.0f;
    const float dv = (r.y1 > r.y0) ? (r.v1 - r.v0) / (r.y1 - r.y0) : 0.0f;
    thread_local std::vector<Tap> columns; // kept between rectangles: a glyph's would be an allocation each
    columns.resize(static_cast<std::size_t>(box.x1 - box.x0));
    for (int x = box.x0; x < box.x1; ++x)
        columns[static_cast<std::size_t>(x - box.x0)] =
            tap_at(r.u0 + (static_cast<float>(x) + 0.5f - r.x0) * du, image_->width);
    const bool white_opaque = r.colour == Colour{1, 1, 1, 1};
    const int w = image_->width;
    for (Resampled& slot : rows_)
        slot.row = -1; // new columns
    for (int y = box.y0; y < box.y1; ++y) {
        const Tap t = tap_at(r.v0 + (static_cast<float>(y) + 0.5f - r.y0) * dv, image_->height);
        std::uint32_t* out = row(y) + box.x0;
        const std::size_t top = static_cast<std::size_t>(t.first) * w;
        const std::size_t bottom = static_cast<std::size_t>(t.second) * w;
        if (image_->texels == SoftImage::Texels::Coverage) {
            const std::uint8_t* c = image_->coverage.data();
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const Tap& s = columns[i];
                const std::uint32_t a =
                    lerp_byte(lerp_byte(c[top + s.first], c[top + s.second], s.weight),
                              lerp_byte(c[bottom + s.first], c[bottom + s.second], s.weight), t.weight);
                if (a == 0) continue;
                over(out[i],
                     {r.colour.r, r.colour.g, r.colour.b, r.colour.a * static_cast<float>(a) / 255.0f});
            }
            continue;
        }
        const std::uint32_t* upper = resampled(t.first, t.second, columns);
        const std::uint32_t* lower = resampled(t.second, t.first, columns);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const std::uint32_t texel = lerp_packed(upper[i], lower[i], t.weight);
            if (white_opaque && (texel >> 24) == 0xFF)
                out[i] = (out[i] & 0xFF000000u) | (texel & 0x00FFFFFFu);
            else
                over(out[i], modulate(r.colour, colour_of_texel(texel)));
        }
    }
}

// A texture row filtered along x for the columns of the rectangle being drawn. A picture shown larger than
// it is (the waterfall) reads each row for several rows of pixels: each is filtered once.
// `keep` is the other row the pixels need: its slot is not taken.
const std::uint32_t* Painter::resampled(int texture_row, int keep, const std::vector<Tap>& columns) const {
    for (Resampled& slot : rows_)
        if (slot.row == texture_row) return slot.texels.data();
    Resampled& slot = rows_[0].row != keep ? rows_[0] : rows_[1];
    slot.row = texture_row;
    slot.texels.resize(columns.size());
    const std::uint32_t* c = image_->colour.data() + static_cast<std::size_t>(texture_row) * image_->width;
    for (std::size_t i = 0; i < columns.size(); ++i)
        slot.texels[i] = lerp_packed(c[columns[i].first], c[columns[i].second], columns[i].weight);
    return slot.texels.data();
}

struct Edge {
    std::int64_t step_x, step_y, value; // value at the first pixel centre, biased by the fill rule
};

// The edge from a to b: positive on the inside of a triangle whose signed area is positive; a pixel centre
// exactly on it belongs to the triangle only on a top or left edge.
Edge edge(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by, std::int64_t px,
          std::int64_t py) {
    const std::int64_t dx = bx - ax, dy = by - ay;
    const bool top_left = dy < 0 || (dy == 0 && dx > 0);
    return {-dy * kPixel, dx * kPixel, dx * (py - ay) - dy * (px - ax) - (top_left ? 0 : 1)};
}

// The pixels of a row inside every edge: each edge keeps the pixels where its value, growing by step_x a
// pixel from `value` at the row's first pixel, is not negative.
struct Span {
    int from, to; // [from, to)
    void narrow(const Edge& e, int first) {
        if (e.step_x == 0) {
            if (e.value < 0) to = from;
            return;
        }
        if (e.step_x > 0) {
            const std::int64_t start = first + ceil_div(-e.value, e.step_x);
            if (start > from) from = static_cast<int>(std::min<std::int64_t>(start, to));
        } else {
            const std::int64_t end = first + floor_div(e.value, -e.step_x) + 1;
            if (end < to) to = static_cast<int>(std::max<std::int64_t>(end, from));
        }
        if (to < from) to = from;
    }
    // The same run found by testing the pixels one by one.
    void scan(const Edge& a, const Edge& b, const Edge& c, int first) {
        std::int64_t wa = a.value, wb = b.value, wc = c.value;
        int x = first;
        for (; x < to && (wa | wb | wc) < 0; ++x, wa += a.step_x, wb += b.step_x, wc += c.step_x) {
        }
        from = x;
        for (; x < to && (wa | wb | wc) >= 0; ++x, wa += a.step_x, wb += b.step_x, wc += c.step_x) {
        }
        to = x;
    }
};

struct Corner {
    float x, y, u, v;
    Colour c;
};

void Painter::triangle(const ImDrawVert& va, const ImDrawVert& vb, const ImDrawVert& vc, ImVec2 origin,
                       ImVec2 scale) const {
    const auto corner = [&](const ImDrawVert& v) {
        return Corner{(v.pos.x - origin.x) * scale.x, (v.pos.y - origin.y) * scale.y, v.uv.x, v.uv.y,
                      colour_of(v.col)};
    };
    Corner p[3] = {corner(va), corner(vb), corner(vc)};
    for (const Corner& q : p)
        if (!drawable(q.x) || !drawable(q.y)) return;
    std::int64_t x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = to_fixed(p[i].x);
        y[i] = to_fixed(p[i].y);
    }
    std::int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
    if (area == 0) return;
    if (area < 0) {
        std::swap(p[1], p[2]);
        std::swap(x[1], x[2]);
        std::swap(y[1], y[2]);
        area = -area;
    }
    const auto [bx0, bx1] = covered(std::min({x[0], x[1], x[2]}), std::max({x[0], x[1], x[2]}) + 1);
    const auto [by0, by1] = covered(std::min({y[0], y[1], y[2]}), std::max({y[0], y[1], y[2]}) + 1);
    const Box box{std::max(bx0, clip_.x0), std::max(by0, clip_.y0), std::min(bx1, clip_.x1),
                  std::min(by1, clip_.y1)};
    if (box.empty()) return;
    const std::int64_t cx = box.x0 * kPixel + kHalf, cy = box.y0 * kPixel + kHalf;
    Edge e0 = edge(x[1], y[1], x[2], y[2], cx, cy); // weight of p[0]
    Edge e1 = edge(x[2], y[2], x[0], y[0], cx, cy); // weight of p[1]
    Edge e2 = edge(x[0], y[0], x[1], y[1], cx, cy); // weight of p[2]

    const bool flat_uv = p[0].u == p[1].u && p[0].u == p[2].u && p[0].v == p[1].v && p[0].v == p[2].v;
    const bool flat_colour = p[0].c == p[1].c && p[0].c == p[2].c;
    const Colour flat_texel = flat_uv ? flat_sample(p[0].u, p[0].v) : Colour{1, 1, 1, 1};
    const Colour constant = modulate(p[0].c, flat_texel);
    const float inv = 1.0f / static_cast<float>(area);
    const auto mix = [](float a0, float a1, float a2, float w1, float w2) {
        return a0 + (a1 - a0) * w1 + (a2 - a0) * w2;
    };
    // A few pixels wide (the fringes of outlines and lines), testing each pixel costs less than dividing.
    const bool narrow_box = box.x1 - box.x0 <= 8;
    for (int py = box.y0; py < box.y1; ++py) {
        Span span{box.x0, box.x1};
        if (narrow_box) {
            span.scan(e0, e1, e2, box.x0);
        } else {
            span.narrow(e0, box.x0);
            span.narrow(e1, box.x0);
            span.narrow(e2, box.x0);
        }
        std::uint32_t* out = row(py);
        if (flat_colour && flat_uv) {
            fill_run(out + span.from, span.to - span.from, constant);
        } else {
            const std::int64_t skip = span.from - box.x0;
            std::int64_t w1 = e1.value + e1.step_x * skip, w2 = e2.value + e2.step_x * skip;
            for (int px = span.from; px < span.to; ++px, w1 += e1.step_x, w2 += e2.step_x) {
                const float f1 = static_cast<float>(w1) * inv, f2 = static_cast<float>(w2) * inv;
                Colour c = p[0].c;
                if (!flat_colour)
                    c = {mix(p[0].c.r, p[1].c.r, p[2].c.r, f1, f2), mix(p[0].c.g, p[1].c.g, p[2].c.g, f1, f2),
                         mix(p[0].c.b, p[1].c.b, p[2].c.b, f1, f2),
                         mix(p[0].c.a, p[1].c.a, p[2].c.a, f1, f2)};
                const Colour t = flat_uv ? flat_texel
                                         : sample(image_, mix(p[0].u, p[1].u, p[2].u, f1, f2),
                                                  mix(p[0].v, p[1].v, p[2].v, f1, f2));
                over(out[px], modulate(c, t));
            }
        }
        e0.value += e0.step_y;
        e1.value += e1.step_y;
        e2.value += e2.step_y;
    }
}

// ImGui writes a rectangle as four corners a b c d and the indices a b c, a c d: with a-b and c-d level,
// b-c and d-a upright, one colour and texture coordinates that follow the axes.
bool as_rect(const ImDrawVert& a, const ImDrawVert& b, const ImDrawVert& c, const ImDrawVert& d, Rect& out) {
    if (a.col != b.col || a.col != c.col || a.col != d.col) return false;
    if (a.pos.y != b.pos.y || b.pos.x != c.pos.x || c.pos.y != d.pos.y || d.pos.x != a.pos.x) return false;
    if (a.uv.y != b.uv.y || b.uv.x != c.uv.x || c.uv.y != d.uv.y || d.uv.x != a.uv.x) return false;
    out = Rect{a.pos.x, a.pos.y, c.pos.x, c.pos.y, a.uv.x, a.uv.y, c.uv.x, c.uv.y, colour_of(a.col)};
    return true;
}

// The scissor the OpenGL back end sets for a command: its clip rectangle in pixels, truncated the same way,
// its rows counted from the bottom of the framebuffer as OpenGL counts them.
Box scissor_of(const ImDrawCmd& cmd, const ImDrawData& data, const SoftTarget& target) {
    const ImVec2 o = data.DisplayPos, s = data.FramebufferScale;
    const float min_x = (cmd.ClipRect.x - o.x) * s.x, min_y = (cmd.ClipRect.y - o.y) * s.y;
    const float max_x = (cmd.ClipRect.z - o.x) * s.x, max_y = (cmd.ClipRect.w - o.y) * s.y;
    if (max_x <= min_x || max_y <= min_y || !drawable(min_x) || !drawable(min_y) || !drawable(max_x) ||
        !drawable(max_y))
        return {0, 0, 0, 0};
    const float framebuffer_height = data.DisplaySize.y * s.y;
    if (!drawable(framebuffer_height)) return {0, 0, 0, 0};
    const int height = static_cast<int>(framebuffer_height);
    const int x0 = static_cast<int>(min_x), w = static_cast<int>(max_x - min_x);
    const int from_bottom = static_cast<int>(static_cast<float>(height) - max_y),
              h = static_cast<int>(max_y - min_y);
    const int y1 = height - from_bottom, y0 = y1 - h;
    return {std::max(x0, 0), std::max(y0, 0), std::min(x0 + w, target.width), std::min(y1, target.height)};
}

void draw_command(const SoftTarget& target, const ImDrawData& data, const ImDrawList& list,
                  const ImDrawCmd& cmd, SoftImageLookup images) {
    const Box clip = scissor_of(cmd, data, target);
    if (clip.empty()) return;
    const Painter painter(target, images(cmd.GetTexID()), clip);
    const ImVec2 o = data.DisplayPos, s = data.FramebufferScale;
    const ImDrawVert* vertices = list.VtxBuffer.Data;
    const auto vertex_count = static_cast<std::size_t>(list.VtxBuffer.Size);
    const ImDrawIdx* indices = list.IdxBuffer.Data + cmd.IdxOffset;
    const std::size_t count = std::min<std::size_t>(
        cmd.ElemCount,
        static_cast<std::size_t>(std::max(list.IdxBuffer.Size - static_cast<int>(cmd.IdxOffset), 0)));
    const auto index = [&](std::size_t i) { return static_cast<std::size_t>(indices[i]) + cmd.VtxOffset; };
    std::size_t i = 0;
    while (i + 3 <= count) {
        const std::size_t a = index(i), b = index(i + 1), c = index(i + 2);
        if (a >= vertex_count || b >= vertex_count || c >= vertex_count) {
            i += 3;
            continue;
        }
        if (i + 6 <= count && index(i + 3) == a && index(i + 4) == c && index(i + 5) < vertex_count) {
            Rect r{};
            if (as_rect(vertices[a], vertices[b], vertices[c], vertices[index(i + 5)], r)) {
                r.x0 = (r.x0 - o.x) * s.x;
                r.x1 = (r.x1 - o.x) * s.x;
                r.y0 = (r.y0 - o.y) * s.y;
                r.y1 = (r.y1 - o.y) * s.y;
                if (drawable(r.x0) && drawable(r.x1) && drawable(r.y0) && drawable(r.y1)) painter.rect(r);
                i += 6;
                continue;
            }
        }
        painter.triangle(vertices[a], vertices[b], vertices[c], o, s);
        i += 3;
    }
}

} // namespace

SoftImage SoftImage::from_rgba(int width, int height, std::span<const std::uint8_t> rgba) {
    SoftImage image;
    image.width = std::max(width, 0);
    image.height = std::max(height, 0);
    image.colour.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0u);
    image.replace_rows(0, image.height, rgba);
    return image;
}

SoftImage SoftImage::from_coverage(int width, int height, std::span<const std::uint8_t> alpha) {
    SoftImage image;
    image.width = std::max(width, 0);
    image.height = std::max(height, 0);
    image.texels = Texels::Coverage;
    image.coverage.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
    image.replace_rows(0, image.height, alpha);
    return image;
}

bool SoftImage::replace_rows(int first_row, int rows, std::span<const std::uint8_t> bytes) {
    if (first_row < 0 || rows < 0 || first_row > height || rows > height - first_row) return false;
    const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(width);
    const std::size_t start = static_cast<std::size_t>(first_row) * static_cast<std::size_t>(width);
    if (texels == Texels::Coverage) {
        if (bytes.size() < count) return false;
        std::copy_n(bytes.begin(), count, coverage.begin() + static_cast<std::ptrdiff_t>(start));
        return true;
    }
    if (bytes.size() / 4 < count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = bytes.data() + i * 4;
        colour[start + i] = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) |
                            (std::uint32_t{p[1]} << 8) | std::uint32_t{p[2]};
    }
    return true;
}

void soft_clear(const SoftTarget& target, const float rgba[4]) {
    const std::uint32_t value = 0xFF000000u | (to_byte(rgba[0] * 255.0f) << 16) |
                                (to_byte(rgba[1] * 255.0f) << 8) | to_byte(rgba[2] * 255.0f);
    for (int y = 0; y < target.height; ++y)
        std::fill_n(target.pixels + static_cast<std::ptrdiff_t>(y) * target.stride, target.width, value);
}

void soft_draw(const SoftTarget& target, const ImDrawData& data, SoftImageLookup images) {
    if (target.pixels == nullptr || target.width <= 0 || target.height <= 0) return;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback != nullptr) {
                // Nothing of a GPU's state to reset here; any other callback is the caller's own drawing.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(&list, &cmd);
                continue;
            }
            draw_command(target, data, list, cmd, images);
        }
    }
}

} // namespace tavirex::shell
