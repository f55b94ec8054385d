#pragma once
// The baked font atlas kept in a file between starts: the coverage picture, every font's metrics and glyphs,
// under a key that names everything the bake depended on. A file whose key differs, that is cut short,
// altered or bigger than any atlas of ours, is refused whole; the atlas is then baked again.

#include "platform/result.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace tavirex::shell {

// A font of the atlas with the caller's tag (its role) and the size it was asked for.
struct AtlasFont {
    unsigned char tag = 0;
    float size = 0.0f;
    ImFont* font = nullptr;
};

// No atlas of ours comes near this (2048 x 1000 coverage bytes and some 20 000 glyphs).
inline constexpr std::size_t kMaxAtlasCacheBytes = 32u << 20;

// "$XDG_CACHE_HOME/tavirex/font_atlas.bin", else "$HOME/.cache/tavirex/font_atlas.bin"; none when neither
// names an absolute folder.
std::optional<std::filesystem::path> font_atlas_cache_path();

// The file's bytes for a built atlas (its coverage pixels still held) whose fonts are `fonts`, in the order
// of the atlas's own list. None when the atlas does not hold exactly these fonts or has no pixels.
std::optional<std::string> encode_font_atlas(std::string_view key, ImFontAtlas& atlas,
                                             std::span<const AtlasFont> fonts);

// Rebuilds into `atlas` (cleared first) what `bytes` holds when its key is `key` and every part reads back
// whole; the fonts come out in their saved order. On refusal the atlas is left untouched and the reason is
// the error.
Result<std::vector<AtlasFont>> decode_font_atlas(std::string_view bytes, std::string_view key,
                                                 ImFontAtlas& atlas);

} // namespace tavirex::shell
