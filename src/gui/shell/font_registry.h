#pragma once
// The fonts of every window, baked once into the shell's one atlas: each face the windows use (proportional,
// strong, italic, monospace, monospace strong) at each size they use, with the symbol fonts merged in.
// Window bodies pick a font by role and size.

#include "platform/result.h"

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
    // slant, the built-in font at worst) and described in `warnings`. Fails only when the atlas cannot be
    // built.
    static Result<FontRegistry> build(ImFontAtlas& atlas, std::vector<std::string>& warnings);

    // The font of `role` baked nearest to `size` (never null once built).
    ImFont* get(FontRole role, float size = kDefaultFontSize) const;
    ImFont* default_font() const { return get(FontRole::Proportional, kDefaultFontSize); }
    // The sizes baked for `role`, ascending.
    std::vector<float> sizes(FontRole role) const;

  private:
    struct Entry {
        FontRole role;
        float size;
        ImFont* font;
    };
    std::vector<Entry> entries_;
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
