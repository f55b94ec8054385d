#pragma once
// The fingerprint of one window's ImGui draw data: vertices, indices, commands, texture ids (with the version
// of each texture's pixels), clip rectangles and the display area. Equal fingerprints mean the window would
// draw the same picture, so the shell skips rendering and swapping it.

#include "gui/shell/texture_versions.h"

#include <cstdint>

struct ImDrawData;

namespace tavirex::shell {

std::uint64_t hash_draw_data(const ImDrawData& data, const TextureVersions& textures);

} // namespace tavirex::shell
