#pragma once
// The fonts of every window, baked once into the shell's one atlas: each face the windows use (proportional,
// strong, italic, monospace, monospace strong) at each size they use, with the symbol fonts merged in.
// Window bodies pick a font by role and size.

#include "platform/result.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace tavirex::shell {

enum class FontRole : unsigned char { Proportional, Strong, Italic, Monospace, MonospaceStrong };

// The size of ordinary text (labels, buttons, fields) in points.
inline constexpr float kDefaultFontSize = 13.0f;

class FontRegistry {
  public:
    // Bakes every role and size into `atlas` from the fonts fontconfig finds (DejaVu Sans and Sans Mono, then
    // Noto Sans Symbols 2 and Symbola for the symbols). A missing face is replaced (a synthetic bold or
    // slant, the built-in font at worst) and described in `warnings`. The `extra` characters (those of the
    // texts in hand) are baked too, from those fonts or, for the ones they lack, from the few other fonts
    // fontconfig finds for them. Fails only when the atlas cannot be built.
    static Result<FontRegistry> build(ImFontAtlas& atlas, std::vector<std::string>& warnings,
                                      std::span<const char32_t> extra = {});
    // Like build, but takes the atlas kept in the file `cache` when it was baked from the same font files
    // (paths, sizes, modification times), sizes, characters and library versions; a fresh bake without
    // warnings is kept there for the next start. A cache that cannot be read or written costs only the bake.
    static Result<FontRegistry> load_or_build(ImFontAtlas& atlas, std::vector<std::string>& warnings,
                                              const std::optional<std::filesystem::path>& cache,
                                              std::span<const char32_t> extra = {});
    // What the cache of load_or_build must have been baked from.
    static std::string bake_key(std::span<const char32_t> extra = {});

    // The font of `role` baked nearest to `size` (never null once built).
    ImFont* get(FontRole role, float size = kDefaultFontSize) const;
    ImFont* default_font() const { return get(FontRole::Proportional, kDefaultFontSize); }
    // The sizes baked for `role`, ascending.
    std::vector<float> sizes(FontRole role) const;
    // Whether the atlas came from the cache file rather than a bake.
    bool from_cache() const { return from_cache_; }

  private:
    struct Entry {
        FontRole role;
        float size;
        ImFont* font;
    };
    std::vector<Entry> entries_;
    bool from_cache_ = false;
};

// Draws with a registry font until the end of the scope (in the window whose ImGui context is current).
class ScopedFont {
  public:
    ScopedFont(const FontRegistry& fonts, FontRole role, float size = kDefaultFontSize);
    ~ScopedFont();
    ScopedFont(const ScopedFont&) = delete;
    ScopedFont& operator=(const ScopedFont&) = delete;
};

} // namespace tavirex::shell
