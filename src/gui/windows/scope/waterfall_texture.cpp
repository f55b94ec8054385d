/*
 * Keeps one texture in step with the scope's pixels while sending as little as possible. update()
 * compares what the texture holds, kept in state_, with the present picture, carries out the
 * resulting plan and only then records the new state. scope.texture holds the texture's key, and
 * texture() hands the texture out only while the two agree.
 */
#include "gui/windows/scope/waterfall_texture.h"

namespace tavirex {

namespace {

std::span<const std::uint8_t> pixel_bytes(const std::vector<Rgba>& pixels, std::size_t first,
                                          std::size_t count) {
    static_assert(sizeof(Rgba) == 4);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels.data());
    // `first` and `count` are in pixels, four bytes each: at width 512, picture row 2 starts at
    // pixel 1024, byte 4096. The span borrows the vector's memory.
    return {bytes + first * 4, count * 4};
}

WaterfallPictureState picture_of(const ScopeState& scope) {
    return {scope.waterfall_width, scope.waterfall_height, scope.picture_generation, scope.scrolled_lines,
            scope.waterfall_dirty};
}

} // namespace

void WaterfallTexture::update(ScopeState& scope, shell::Shell& shell) {
    const std::uint64_t width = scope.waterfall_width;
    const std::uint64_t height = scope.waterfall_height;
    if (scope.waterfall_pixels.size() != width * height || width == 0 || height == 0) return;
    WaterfallTextureState held = state_;
    // A state without a handle (rebuilt, or never drawn) gets a texture of its own.
    held.exists = held.exists && texture_ && scope.texture == texture_->key();
    const WaterfallUploadPlan plan = plan_waterfall_upload(held, picture_of(scope));
    const auto& pixels = scope.waterfall_pixels;
    if (plan.create) {
        std::unique_ptr<shell::Texture> made = shell.make_texture(
            static_cast<int>(width), static_cast<int>(height), pixel_bytes(pixels, 0, pixels.size()));
        if (!made) return;
        texture_ = std::move(made);
        scope.texture = texture_->key();
    } else if (plan.full) {
        // Leaving here keeps state_ and the dirty flag unchanged, so the next frame tries again.
        if (!texture_->update(pixel_bytes(pixels, 0, pixels.size()))) return;
    } else {
        // A clean picture also gets here, with no copies. With height 100, ring top 2 and 5 new
        // lines, rows 0 to 2 go to texture rows 97 to 99 and rows 3 and 4 to rows 0 and 1.
        for (const WaterfallRowCopy& copy : plan.copies)
            texture_->update_rows(static_cast<int>(copy.texture_row), static_cast<int>(copy.rows),
                                  pixel_bytes(pixels, copy.picture_row * width, copy.rows * width));
    }
    state_ = plan.after;
    scope.waterfall_dirty = false;
}

const shell::Texture* WaterfallTexture::texture(const ScopeState& scope) const {
    if (!texture_ || !state_.exists || scope.texture != texture_->key()) return nullptr;
    return texture_.get();
}

void WaterfallTexture::end() {
    texture_.reset();
    state_ = {};
}

WaterfallTexture& process_waterfall_texture() {
    static WaterfallTexture texture;
    return texture;
}

} // namespace tavirex
