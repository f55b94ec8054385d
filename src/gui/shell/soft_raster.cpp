#include "gui/shell/soft_raster.h"

#include "gui/shell/soft_primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <imgui.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavirex::shell {

namespace {

using namespace soft;

int floor_int(float v) {
    const auto i = static_cast<int>(v);
    return v < static_cast<float>(i) ? i - 1 : i;
}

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

// A fragment in 8-bit levels with its colour already multiplied by its alpha, ready to be blended: the levels
// of an ImGui colour are exact, so integer arithmetic rounds as the float formula does.
struct Source {
    std::uint32_t rb, g;       // red and blue in two 16-bit lanes, green: level x alpha
    std::uint32_t alpha, keep; // alpha and 255 - alpha
    std::uint32_t opaque;      // the pixel when alpha is 255
};

Source source_of(const Colour& c) {
    const std::uint32_t a = to_byte(c.a * 255.0f);
    const std::uint32_t r = to_byte(c.r * 255.0f), g = to_byte(c.g * 255.0f), b = to_byte(c.b * 255.0f);
    return {((r * a) << 16) | (b * a), g * a, a, 255 - a, (r << 16) | (g << 8) | b};
}

// "Source alpha over": dst = src * a + dst * (1 - a), rounded to the nearest level; both 16-bit lanes are
// divided by 255 at once ((t + (t >> 8)) >> 8 with t = x + 128 rounds x / 255 exactly for x <= 255 * 255).
inline void blend(std::uint32_t& dst, const Source& s) {
    if (s.alpha == 0) return;
    const std::uint32_t top = dst & 0xFF000000u;
    if (s.alpha == 255) {
        dst = top | s.opaque;
        return;
    }
    std::uint32_t rb = (dst & 0x00FF00FFu) * s.keep + s.rb + 0x00800080u;
    std::uint32_t g = ((dst >> 8) & 0xFFu) * s.keep + s.g + 0x80u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    g = ((g + (g >> 8)) >> 8) & 0xFFu;
    dst = top | rb | (g << 8);
}

inline void over(std::uint32_t& dst, const Colour& c) {
    blend(dst, source_of(c));
}

// A constant fragment over a run of pixels.
void fill_run(std::uint32_t* row, int count, const Colour& c) {
    if (count <= 0) return;
    const Source s = source_of(c);
    if (s.alpha == 0) return;
    if (s.alpha == 255) {
        for (int i = 0; i < count; ++i)
            row[i] = (row[i] & 0xFF000000u) | s.opaque;
        return;
    }
    for (int i = 0; i < count; ++i)
        blend(row[i], s);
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

// out = opaque lerp of two rows of packed texels, weight w (0..256) for the second; four pixels a step where
// the processor has SSE2 (every x86-64 one), with the same truncation as lerp_packed.
void lerp_rows(std::uint32_t* out, const std::uint32_t* a, const std::uint32_t* b, std::size_t n,
               std::uint32_t w) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i second = _mm_set1_epi16(static_cast<short>(w));
    const __m128i first = _mm_set1_epi16(static_cast<short>(256 - w));
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), first),
                                                        _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), second)),
                                          8);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), first),
                                                        _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), second)),
                                          8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_packus_epi16(lo, hi), alpha));
    }
#endif
    for (; i < n; ++i)
        out[i] = 0xFF000000u | lerp_packed(a[i], b[i], w);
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

class Painter {
  public:
    // An image without texels draws as white, like one the lookup does not know.
    Painter(const SoftTarget& target, const SoftImage* image, SoftRegion clip)
        : target_(target),
          image_(image != nullptr && image->width > 0 && image->height > 0 ? image : nullptr), clip_(clip) {}

    void rect(Rect r, SoftRegion pixels) const;
    void triangle(const ImDrawVert& a, const ImDrawVert& b, const ImDrawVert& c, ImVec2 origin,
                  ImVec2 scale) const;

  private:
    std::uint32_t* row(int y) const {
        return target_.pixels + static_cast<std::ptrdiff_t>(y) * target_.stride;
    }
    void textured_rect(const Rect& r, SoftRegion box) const;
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
    SoftRegion clip_;
    mutable bool cached_ = false;
    mutable float cached_u_ = 0, cached_v_ = 0;
    mutable Colour cached_texel_{1, 1, 1, 1};
    struct Resampled {
        int row = -1;
        std::vector<std::uint32_t> texels;
    };
    mutable std::array<Resampled, 2> rows_;
};

// `pixels`: what rect_pixels made of it, its edges ordered.
void Painter::rect(Rect r, SoftRegion pixels) const {
    const SoftRegion box = intersect(pixels, clip_);
    if (box.empty()) return;
    if (image_ == nullptr || (r.u0 == r.u1 && r.v0 == r.v1)) {
        const Colour c = modulate(colour_of(r.colour), flat_sample(r.u0, r.v0));
        for (int y = box.y0; y < box.y1; ++y)
            fill_run(row(y) + box.x0, box.x1 - box.x0, c);
        return;
    }
    textured_rect(r, box);
}

// Texture coordinates are linear in x and in y: the taps of every column and row are worked out once.
void Painter::textured_rect(const Rect& r, SoftRegion box) const {
    const float du = (r.x1 > r.x0) ? (r.u1 - r.u0) / (r.x1 - r.x0) : 0.0f;
    const float dv = (r.y1 > r.y0) ? (r.v1 - r.v0) / (r.y1 - r.y0) : 0.0f;
    thread_local std::vector<Tap> columns; // kept between rectangles: a glyph's would be an allocation each
    columns.resize(static_cast<std::size_t>(box.x1 - box.x0));
    for (int x = box.x0; x < box.x1; ++x)
        columns[static_cast<std::size_t>(x - box.x0)] =
            tap_at(r.u0 + (static_cast<float>(x) + 0.5f - r.x0) * du, image_->width);
    const bool white_opaque = r.colour == IM_COL32_WHITE;
    const bool opaque_picture =
        white_opaque && image_->texels == SoftImage::Texels::Colour && image_->translucent == 0;
    const Colour tint = colour_of(r.colour);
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
                over(out[i], {tint.r, tint.g, tint.b, tint.a * static_cast<float>(a) / 255.0f});
            }
            continue;
        }
        const std::uint32_t* upper = resampled(t.first, t.second, columns);
        const std::uint32_t* lower = resampled(t.second, t.first, columns);
        if (opaque_picture) { // the waterfall: nothing to blend
            lerp_rows(out, upper, lower, columns.size(), t.weight);
            continue;
        }
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const std::uint32_t texel = lerp_packed(upper[i], lower[i], t.weight);
            if (white_opaque && (texel >> 24) == 0xFF)
                out[i] = (out[i] & 0xFF000000u) | (texel & 0x00FFFFFFu);
            else
                over(out[i], modulate(tint, colour_of_texel(texel)));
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

// A triangle of one colour whose alpha alone varies (anti-aliasing fringes, fills that fade out): the alpha
// in levels follows the two edge weights; the colour, texel included, is taken once.
struct Fade {
    float by_w1 = 0, by_w2 = 0, step = 0; // alpha levels per unit of each weight, and per pixel along x
    float texel_alpha = 1;
    std::uint32_t rb = 0, g = 0, opaque = 0; // the colour in blend()'s lanes, and as a pixel

    static Fade of(const Corner (&p)[3], const Colour& texel, float inv_area, const Edge& e1,
                   const Edge& e2) {
        Fade f;
        f.by_w1 = (p[1].c.a - p[0].c.a) * inv_area * 255.0f;
        f.by_w2 = (p[2].c.a - p[0].c.a) * inv_area * 255.0f;
        f.step = f.by_w1 * static_cast<float>(e1.step_x) + f.by_w2 * static_cast<float>(e2.step_x);
        f.texel_alpha = texel.a;
        const std::uint32_t red = to_byte(p[0].c.r * texel.r * 255.0f);
        const std::uint32_t blue = to_byte(p[0].c.b * texel.b * 255.0f);
        f.g = to_byte(p[0].c.g * texel.g * 255.0f);
        f.rb = (red << 16) | blue;
        f.opaque = f.rb | (f.g << 8);
        return f;
    }
};

void Painter::triangle(const ImDrawVert& va, const ImDrawVert& vb, const ImDrawVert& vc, ImVec2 origin,
                       ImVec2 scale) const {
    const float px[3] = {(va.pos.x - origin.x) * scale.x, (vb.pos.x - origin.x) * scale.x,
                         (vc.pos.x - origin.x) * scale.x};
    const float py[3] = {(va.pos.y - origin.y) * scale.y, (vb.pos.y - origin.y) * scale.y,
                         (vc.pos.y - origin.y) * scale.y};
    // A NaN would slip through the min and max below.
    for (int i = 0; i < 3; ++i)
        if (!drawable(px[i]) || !drawable(py[i])) return;
    // Most triangles of a pass over one region lie outside it: they are dropped before any other work.
    const SoftRegion box =
        intersect(pixel_bounds(std::min({px[0], px[1], px[2]}), std::min({py[0], py[1], py[2]}),
                               std::max({px[0], px[1], px[2]}), std::max({py[0], py[1], py[2]})),
                  clip_);
    if (box.empty()) return;
    const auto corner = [&](const ImDrawVert& v, int i) {
        return Corner{px[i], py[i], v.uv.x, v.uv.y, colour_of(v.col)};
    };
    Corner p[3] = {corner(va, 0), corner(vb, 1), corner(vc, 2)};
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
    // Fringes of anti-aliased shapes and fills that fade out: one colour whose alpha alone varies.
    const bool fading = flat_uv && !flat_colour && p[0].c.r == p[1].c.r && p[0].c.r == p[2].c.r &&
                        p[0].c.g == p[1].c.g && p[0].c.g == p[2].c.g && p[0].c.b == p[1].c.b &&
                        p[0].c.b == p[2].c.b;
    const Fade fade = fading ? Fade::of(p, flat_texel, inv, e1, e2) : Fade{};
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
        } else if (fading) {
            const std::int64_t skip = span.from - box.x0;
            float alpha = p[0].c.a * 255.0f + fade.by_w1 * static_cast<float>(e1.value + e1.step_x * skip) +
                          fade.by_w2 * static_cast<float>(e2.value + e2.step_x * skip);
            for (int x = span.from; x < span.to; ++x, alpha += fade.step) {
                const std::uint32_t a = to_byte(alpha * fade.texel_alpha);
                blend(out[x], {fade.rb * a, fade.g * a, a, 255 - a, fade.opaque});
            }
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

void draw_command(const SoftTarget& target, const ImDrawData& data, const ImDrawList& list,
                  const ImDrawCmd& cmd, SoftImageLookup images, const SoftRegion& region) {
    const SoftRegion clip = intersect(scissor_of(cmd, data, target.width, target.height), region);
    if (clip.empty()) return;
    const Painter painter(target, images(cmd.GetTexID()), clip);
    for_each_primitive(
        data, list, cmd, [&](Rect& r, const ImDrawVert* const*) { painter.rect(r, rect_pixels(r)); },
        [&](const ImDrawVert& a, const ImDrawVert& b, const ImDrawVert& c) {
            painter.triangle(a, b, c, data.DisplayPos, data.FramebufferScale);
        });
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
