#include "gui/windows/scope/waterfall_upload.h"

#include <algorithm>

namespace tavirex {

namespace {

WaterfallTextureState whole(const WaterfallPictureState& picture) {
    return {true, picture.width, picture.height, picture.generation, picture.scrolled_lines, 0};
}

} // namespace

WaterfallUploadPlan plan_waterfall_upload(const WaterfallTextureState& texture,
                                          const WaterfallPictureState& picture) {
    WaterfallUploadPlan plan;
    plan.after = texture;
    if (!picture.dirty) return plan;
    plan.after = whole(picture);
    if (!texture.exists || texture.width != picture.width || texture.height != picture.height) {
        plan.create = true;
        return plan;
    }
    const std::uint64_t h = picture.height;
    const std::uint64_t fresh = picture.scrolled_lines - texture.scrolled_lines;
    // A whole upload when the picture changed as a whole, when at least a picture's worth of lines came in,
    // or when the counters do not follow on (dirty set from outside): never a stale row left on screen.
    if (texture.generation != picture.generation || picture.scrolled_lines <= texture.scrolled_lines ||
        fresh >= h || texture.ring_top >= h) {
        plan.full = true;
        return plan;
    }
    const std::uint64_t top = (texture.ring_top + h - fresh) % h;
    plan.after.ring_top = top;
    // The fresh rows are picture rows 0 .. fresh-1, written from the new ring top, wrapping at the end.
    const std::uint64_t first = std::min(fresh, h - top);
    plan.copies.push_back({0, top, first});
    if (first < fresh) plan.copies.push_back({first, 0, fresh - first});
    return plan;
}

std::vector<WaterfallBand> waterfall_bands(std::uint64_t ring_top, std::uint64_t height) {
    if (height == 0) return {};
    if (ring_top == 0 || ring_top >= height) return {{0.0f, 1.0f, 0.0f, 1.0f}};
    const float h = static_cast<float>(height);
    const float split = static_cast<float>(height - ring_top) / h; // share of the area the first band takes
    // Linear filtering blends a coordinate on a row boundary with the row beyond it; at the seam that row is
    // the other end of the history. Half a row's inset keeps each band to its own rows (the texture's outer
    // edges are clamped, so they need none).
    const float seam = static_cast<float>(ring_top);
    return {{(seam + 0.5f) / h, 1.0f, 0.0f, split}, {0.0f, (seam - 0.5f) / h, split, 1.0f}};
}

} // namespace tavirex
