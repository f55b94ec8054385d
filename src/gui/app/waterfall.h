#pragma once
// The waterfall model: colouring, repainting from the kept lines, and the intake of one scope line
// (3:1 running average of the spectrum, history, row shift, colouring of the new top row).

#include "gui/app/scope_state.h"

#include <cstdint>
#include <span>

namespace tavirex {

std::uint64_t clamp_waterfall_width(std::uint64_t width);
std::uint64_t clamp_waterfall_height(std::uint64_t height);

// Colour of one amplitude byte under the scope's palette, threshold and contrast.
Rgba palette_color(const ScopeState& scope, std::uint8_t value);

// The 256-entry table for the scope's current colour settings (cached in the state).
const WaterfallColorTable& current_color_table(ScopeState& scope);

// Width x height opaque black pixels and a zero spectrum line of the width; the history is left alone.
void reset_waterfall_picture(ScopeState& scope);

// Repaints every row from the history: row r shows history line r when it exists and has exactly the width,
// else it is black. Sets `waterfall_dirty` (also with an empty picture).
void render_waterfall(ScopeState& scope);

// Takes one scope line into the model. An empty line, or one longer than the widest picture, changes nothing.
// Returns whether the line was taken.
bool add_scope_line(ScopeState& scope, std::span<const std::uint8_t> line);

} // namespace tavirex
