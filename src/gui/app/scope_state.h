#pragma once
// The spectrum scope's part of the application state: the smoothed line, the waterfall picture and the raw
// lines it was painted from, and the scope settings. Plain data; the scope window only reads and draws it.

#include "gui/app/rgba.h"
#include "gui/app/waterfall_palette.h"
#include "platform/clock.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace tavirex {

// Bounds of the picture: a stored size outside them is clamped when loaded, so no setting can ask for a huge
// allocation or a picture without a row.
inline constexpr std::uint64_t kMinWaterfallWidth = 1;
inline constexpr std::uint64_t kMaxWaterfallWidth = 4096;
inline constexpr std::uint64_t kMinWaterfallHeight = 1;
inline constexpr std::uint64_t kMaxWaterfallHeight = 2048;

// The noise threshold (dB) and the contrast the scope's sliders offer; stored values outside them are
// refused.
struct FloatRange {
    float lowest;
    float highest;
};
inline constexpr FloatRange kWaterfallOffsetRange{0.0f, 150.0f};
inline constexpr FloatRange kWaterfallGainRange{0.5f, 5.0f};

inline constexpr std::uint64_t kDefaultWaterfallWidth = 475;
inline constexpr std::uint64_t kDefaultWaterfallHeight = 100;

using ScopeRow = std::vector<std::uint8_t>;

struct ScopeState {
    // GUI texture holding the uploaded picture (the toolkit's id); absent until the scope window uploads it.
    std::optional<std::uint64_t> texture;
    ScopeRow spectrum_line = ScopeRow(kDefaultWaterfallWidth, 0);
    std::vector<Rgba> waterfall_pixels =
        std::vector<Rgba>(kDefaultWaterfallWidth * kDefaultWaterfallHeight, kOpaqueBlack);
    std::uint64_t waterfall_width = kDefaultWaterfallWidth;
    std::uint64_t waterfall_height = kDefaultWaterfallHeight;
    std::deque<ScopeRow> waterfall_history; // raw lines as received, newest first
    Instant stamp{};
    std::uint64_t center_frequency = 0;
    std::uint32_t span = 50000;
    float waterfall_offset = 25.0f;
    float waterfall_gain = 1.0f;
    bool enabled = false;
    bool waterfall_dirty = true;
    std::uint8_t waterfall_palette = 0;
    std::optional<float> cursor; // pointer position over the spectrum, for the scope window
    // Change counters the texture upload reads: a new generation means the whole picture changed (recoloured,
    // resized), scrolled lines count the rows that came in on top since.
    std::uint64_t picture_generation = 0;
    std::uint64_t scrolled_lines = 0;

    // Colours of the current palette, threshold and contrast, rebuilt when one of them changes.
    WaterfallColorTable color_cache = make_color_table(0, 25.0f, 1.0f);
};

} // namespace tavirex
