/*
 * Samples textures bilinearly: single texels of either kind of image, and whole rows of a colour
 * picture stretched along x. A FilteredRows turns its placement into one tap per target column,
 * then row() filters a texture row through those taps on demand. The result lives in the picture's
 * mutable cache, where row versions tell which rows are stale, or in two slots of the object.
 * lerp_rows blends two such rows into one opaque row.
 */
#include "gui/shell/painter/soft_texels.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavirex::shell::soft {

namespace {

// Filtered rows kept in a picture at most: 4 MB, a 1000-row waterfall shown 1000 pixels wide.
constexpr std::size_t kMaxKeptTexels = std::size_t{1} << 20;
constexpr std::uint64_t kNotFiltered = ~std::uint64_t{0}; // no row has that version

} // namespace

// Four pixels a step where the processor has SSE2 (every x86-64 one).
void lerp_rows(std::uint32_t* out, const std::uint32_t* a, const std::uint32_t* b, std::size_t n,
               std::uint32_t w) {
    // The two weights add up to 256, so a lane peaks at 255 * 256 = 65280 and fits 16 unsigned
    // bits. That is why the shift must be the logical one.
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
    // Finishes the last n % 4 pixels, or the whole row without SSE2, with the same truncation, so
    // a pixel's value does not depend on its place in the row.
    for (; i < n; ++i)
        out[i] = 0xFF000000u | lerp_packed(a[i], b[i], w);
}

Colour sample(const SoftImage* image, float u, float v) {
    // An empty axis would give tap_at an upper clamp of -1, below its lower one.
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

// Taps are taken at pixel centres. With 4 texels over 8 pixels from x0 = 10 (s0 = 0, ds = 1/8),
// column 10 falls at -0.25 and takes texel 0 twice, while column 11 falls at 0.25 and mixes texels
// 0 and 1 with weight 64.
void column_taps(std::vector<Tap>& out, int first, int count, float x0, float s0, float ds, int size) {
    out.resize(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        out[static_cast<std::size_t>(i)] =
            tap_at(s0 + (static_cast<float>(first + i) + 0.5f - x0) * ds, size);
}

FilteredRows::FilteredRows(const SoftImage& image, float x0, float x1, float u0, float u1, int placed_x0,
                           int placed_x1, int box_x0, int box_x1)
    : image_(image) {
    const float du = x1 > x0 ? (u1 - u0) / (x1 - x0) : 0.0f;
    const auto placed = static_cast<std::size_t>(std::max(placed_x1 - placed_x0, 0));
    SoftFilteredRows& kept = image.filtered;
    // row() indexes the versions by texture row, so a picture without one version per row cannot
    // use the cache.
    kept_ = placed * static_cast<std::size_t>(image.height) <= kMaxKeptTexels &&
            image.row_versions.size() == static_cast<std::size_t>(image.height);
    if (!kept_) {
        // Shared by the thread's uncached instances: building another one overwrites the taps this
        // one points to, so finish with one before making the next.
        thread_local std::vector<Tap> columns; // kept between rectangles: no allocation each
        column_taps(columns, box_x0, box_x1 - box_x0, x0, u0, du, image.width);
        columns_ = &columns;
        return;
    }
    // The taps depend on the exact placement, so any difference makes every row stale. Resizing
    // does not clear old texels; the kNotFiltered versions are what forces them to be filtered
    // again.
    if (kept.x0 != x0 || kept.x1 != x1 || kept.u0 != u0 || kept.u1 != u1 || kept.first != placed_x0 ||
        kept.columns.size() != placed || kept.versions.size() != static_cast<std::size_t>(image.height)) {
        kept.x0 = x0;
        kept.x1 = x1;
        kept.u0 = u0;
        kept.u1 = u1;
        kept.first = placed_x0;
        column_taps(kept.columns, placed_x0, static_cast<int>(placed), x0, u0, du, image.width);
        kept.texels.resize(placed * static_cast<std::size_t>(image.height));
        kept.versions.assign(static_cast<std::size_t>(image.height), kNotFiltered);
    }
    columns_ = &kept.columns;
    // Cached rows span the whole placement, so the box must begin at or after placed_x0.
    offset_ = static_cast<std::size_t>(box_x0 - placed_x0);
}

const std::uint32_t* FilteredRows::row(int texture_row, int keep) {
    const auto r = static_cast<std::size_t>(texture_row);
    if (kept_) {
        SoftFilteredRows& kept = image_.filtered;
        std::uint32_t* texels = kept.texels.data() + r * kept.columns.size();
        if (kept.versions[r] != image_.row_versions[r]) {
            filter(texture_row, texels);
            kept.versions[r] = image_.row_versions[r];
        }
        return texels + offset_;
    }
    // Without the cache, two slots serve the two rows being mixed vertically. If slot 0 holds row
    // 5 and the caller asks for 6 keeping 5, row 6 goes to slot 1; asking then for 7 keeping 6
    // reuses slot 0 and overwrites row 5.
    for (Slot& slot : slots_)
        if (slot.row == texture_row) return slot.texels.data();
    Slot& slot = slots_[0].row != keep ? slots_[0] : slots_[1];
    slot.row = texture_row;
    slot.texels.resize(columns_->size());
    filter(texture_row, slot.texels.data());
    return slot.texels.data();
}

// Reads the colour texels only, and writes one texel per tap, so `out` needs room for
// columns_->size() of them.
void FilteredRows::filter(int texture_row, std::uint32_t* out) const {
    const std::uint32_t* c = image_.colour.data() + static_cast<std::size_t>(texture_row) * image_.width;
    const std::vector<Tap>& columns = *columns_;
    for (std::size_t i = 0; i < columns.size(); ++i)
        out[i] = lerp_packed(c[columns[i].first], c[columns[i].second], columns[i].weight);
}

} // namespace tavirex::shell::soft
