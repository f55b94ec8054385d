/*
 * Keeps a scope's pixels, smoothed spectrum and line history in step. An arriving line is blended
 * into the spectrum, put at the front of the history and painted as the top row once the older
 * rows have moved down, so a full repaint is needed only when the picture no longer matches its
 * size or colours. Pixels lie row by row with the newest line first, and their colours come from a
 * table cached in the state.
 */
#include "gui/app/waterfall.h"

#include <algorithm>

namespace tavirex {

std::uint64_t clamp_waterfall_width(std::uint64_t width) {
    return std::clamp(width, kMinWaterfallWidth, kMaxWaterfallWidth);
}

std::uint64_t clamp_waterfall_height(std::uint64_t height) {
    return std::clamp(height, kMinWaterfallHeight, kMaxWaterfallHeight);
}

Rgba palette_color(const ScopeState& scope, std::uint8_t value) {
    return palette_color(scope.waterfall_palette, scope.waterfall_offset, scope.waterfall_gain, value);
}

// The reference points into the state's own cache, so a later call made after a palette, offset or
// gain change overwrites the colours behind it.
const WaterfallColorTable& current_color_table(ScopeState& scope) {
    if (!scope.color_cache.matches(scope.waterfall_palette, scope.waterfall_offset, scope.waterfall_gain))
        scope.color_cache =
            make_color_table(scope.waterfall_palette, scope.waterfall_offset, scope.waterfall_gain);
    return scope.color_cache;
}

void reset_waterfall_picture(ScopeState& scope) {
    const std::size_t width = scope.waterfall_width;
    scope.waterfall_pixels.assign(width * scope.waterfall_height, kOpaqueBlack);
    scope.spectrum_line.assign(width, 0);
    ++scope.picture_generation;
}

void render_waterfall(ScopeState& scope) {
    const std::size_t width = scope.waterfall_width;
    const std::size_t height = scope.waterfall_height;
    // The loop writes width x height pixels through iterators, so the buffer must have that size
    // first.
    if (scope.waterfall_pixels.size() != width * height)
        scope.waterfall_pixels.assign(width * height, kOpaqueBlack);
    const auto& table = current_color_table(scope);
    for (std::size_t r = 0; r < height; ++r) {
        const auto row = scope.waterfall_pixels.begin() + static_cast<std::ptrdiff_t>(r * width);
        if (r < scope.waterfall_history.size() && scope.waterfall_history[r].size() == width) {
            std::transform(scope.waterfall_history[r].begin(), scope.waterfall_history[r].end(), row,
                           [&](std::uint8_t b) { return table.colors[b]; });
        } else {
            std::fill_n(row, width, kOpaqueBlack);
        }
    }
    ++scope.picture_generation;
    scope.waterfall_dirty = true;
}

namespace {

void smooth_spectrum(ScopeRow& spectrum, std::span<const std::uint8_t> line) {
    if (spectrum.size() != line.size()) {
        spectrum.assign(line.begin(), line.end());
        return;
    }
    // Three parts old value, one part new, with 2 added to round to the nearest: 100 followed by
    // 200 gives 502 / 4 = 125. The largest sum is 1022, which gives 255 and still fits the byte.
    for (std::size_t i = 0; i < line.size(); ++i)
        spectrum[i] = static_cast<std::uint8_t>((3u * spectrum[i] + line[i] + 2u) / 4u);
}

// The newest line goes in front and, once the history holds a picture's worth of lines, the oldest one goes.
// A history loaded longer than the picture keeps its length.
void keep_in_history(ScopeState& scope, std::span<const std::uint8_t> line) {
    // Fullness is judged before the insertion, so a full history grows by one line and loses one,
    // while a shorter one just grows.
    const bool full = scope.waterfall_history.size() >= scope.waterfall_height;
    scope.waterfall_history.emplace_front(line.begin(), line.end());
    if (full) scope.waterfall_history.pop_back();
}

void scroll_and_paint(ScopeState& scope, std::span<const std::uint8_t> line) {
    const std::size_t width = line.size();
    const std::size_t rows = scope.waterfall_height;
    if (rows == 0) return;
    auto& pixels = scope.waterfall_pixels;
    // The source and target overlap by all but one row. Copying from the end moves each row before
    // it is overwritten; a forward copy would repeat the top row all the way down.
    if (rows >= 2)
        std::copy_backward(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(width * (rows - 1)),
                           pixels.begin() + static_cast<std::ptrdiff_t>(width * rows));
    const auto& table = current_color_table(scope);
    std::transform(line.begin(), line.end(), pixels.begin(), [&](std::uint8_t b) { return table.colors[b]; });
}

} // namespace

bool add_scope_line(ScopeState& scope, std::span<const std::uint8_t> line) {
    if (line.empty() || line.size() > kMaxWaterfallWidth) return false;
    const std::size_t width = line.size();
    if (width != scope.waterfall_width) {
        // A new line length starts a new picture: the kept lines no longer fit it.
        scope.waterfall_width = width;
        scope.waterfall_pixels.assign(width * scope.waterfall_height, kOpaqueBlack);
        scope.waterfall_history.clear();
        ++scope.picture_generation;
    } else if (scope.waterfall_pixels.size() != width * scope.waterfall_height) {
        // The row count changed elsewhere: rebuild the picture from the kept lines before scrolling it.
        render_waterfall(scope);
    }
    smooth_spectrum(scope.spectrum_line, line);
    // With a height of 0 there is no row to keep or paint, yet the spectrum has been updated and
    // the line still counts as taken.
    if (scope.waterfall_height > 0) {
        // The line enters the history only after the possible rebuild above. Otherwise the rebuild
        // would already paint it on top and the scroll would show it twice.
        keep_in_history(scope, line);
        scroll_and_paint(scope, line);
        ++scope.scrolled_lines;
    }
    scope.waterfall_dirty = true;
    return true;
}

} // namespace tavirex
