/*
 * Turns a baked font atlas into one block of bytes and back. Encoding writes a payload (key,
 * pixels, texture coordinates, fonts and glyphs) behind a header with its length and checksum.
 * Decoding first reads everything into plain records, checking as it goes, and only then rebuilds
 * the atlas, so bad input leaves the atlas as it was. Writer and reader share no description of
 * the layout: their fields must stay in the same order and of the same types.
 */
#include "gui/shell/fonts/font_atlas_cache.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <imgui.h>
#include <type_traits>

namespace tavirex::shell {

namespace {

// A change to the payload layout needs a new value here, since an older file would still pass its
// own length and checksum tests.
constexpr std::string_view kMagic = "TVXATLS1";
constexpr std::uint32_t kByteOrder = 0x01020304; // a file written on another kind of machine reads as a miss
// Bounds the alpha image to 8192 x 8192, or 64 MiB at one byte per pixel.
constexpr int kMaxTextureSide = 8192;
constexpr std::uint32_t kMaxFonts = 1024;
constexpr std::uint32_t kMaxGlyphs = 0xFFFE; // the atlas indexes a font's glyphs with 16 bits, -1 reserved
constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;
constexpr std::size_t kLines = IM_DRAWLIST_TEX_LINES_WIDTH_MAX + 1;
// 8 + 4 + 8 + 8 = 28 bytes: magic, byte order mark, payload length, checksum.
constexpr std::size_t kHeaderBytes = kMagic.size() + 4 + 8 + 8;

// Detects accidental damage to the payload.
std::uint64_t checksum(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull; // FNV-1a
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Appends values in the machine's own byte order. Structures are written field by field, which
// keeps padding out of the file.
class Writer {
  public:
    template <typename T> void put(T value) {
        static_assert(std::is_trivially_copyable_v<T>);
        out_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void put_bytes(std::string_view bytes) {
        put(static_cast<std::uint32_t>(bytes.size()));
        out_.append(bytes);
    }
    // Unlike put_bytes, this writes no length, so the reader must know the size from elsewhere:
    // the pixels take theirs from width and height.
    void put_raw(const void* data, std::size_t size) { out_.append(static_cast<const char*>(data), size); }
    std::string& bytes() { return out_; }

  private:
    std::string out_;
};

// Every read checks what is left first, so no count read from the file can reach past its end.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}
    // Copies with memcpy because a value may start at any offset, aligned or not. On failure
    // neither the value nor the position changes.
    template <typename T> bool take(T& value) {
        if (rest_.size() < sizeof value) return false;
        std::memcpy(&value, rest_.data(), sizeof value);
        rest_.remove_prefix(sizeof value);
        return true;
    }
    // Refuses NaN and infinity, which would otherwise pass into the text layout.
    bool take_finite(float& value) { return take(value) && std::isfinite(value); }
    // Hands out a view into the input, not a copy, so the input must outlive it.
    bool take_view(std::size_t size, std::string_view& out) {
        if (rest_.size() < size) return false;
        out = rest_.substr(0, size);
        rest_.remove_prefix(size);
        return true;
    }
    std::size_t left() const { return rest_.size(); }

  private:
    std::string_view rest_;
};

struct GlyphRecord {
    std::uint32_t code_point = 0;
    std::uint8_t visible = 0;
    std::uint8_t coloured = 0;
    float advance = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0, u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};
// 42 bytes as stored. sizeof(GlyphRecord) can be larger because of padding, so it must not be used
// for sizing the file.
constexpr std::size_t kGlyphBytes = 4 + 1 + 1 + 9 * 4;

// size is the AtlasFont's value and font_size is ImFont's own; both are kept because they are
// written from different sources.
struct FontRecord {
    std::uint8_t tag = 0;
    float size = 0, font_size = 0, ascent = 0, descent = 0;
    std::vector<GlyphRecord> glyphs;
};

struct AtlasRecord {
    std::int32_t width = 0, height = 0;
    // Points into the bytes being decoded; restore() copies it out.
    std::string_view alpha;
    ImVec2 white;
    std::array<ImVec4, kLines> lines{};
    std::vector<FontRecord> fonts;
};

bool in_unit(float v) {
    return v >= 0.0f && v <= 1.0f;
}

bool read_glyph(Reader& in, GlyphRecord& g) {
    if (!in.take(g.code_point) || !in.take(g.visible) || !in.take(g.coloured)) return false;
    if (g.code_point > kMaxCodePoint || g.visible > 1 || g.coloured > 1) return false;
    // This order must match the list of floats written in encode_font_atlas.
    for (float* v : {&g.advance, &g.x0, &g.y0, &g.x1, &g.y1, &g.u0, &g.v0, &g.u1, &g.v1}) {
        if (!in.take_finite(*v)) return false;
    }
    return in_unit(g.u0) && in_unit(g.v0) && in_unit(g.u1) && in_unit(g.v1);
}

bool read_font(Reader& in, FontRecord& f) {
    std::uint32_t glyphs = 0;
    if (!in.take(f.tag) || !in.take_finite(f.size) || !in.take_finite(f.font_size) ||
        !in.take_finite(f.ascent) || !in.take_finite(f.descent) || !in.take(glyphs))
        return false;
    if (f.font_size <= 0.0f || f.font_size > 1000.0f) return false;
    // Checked before the resize, so a wrong count cannot cause a huge allocation: with 4200 bytes
    // left, at most 100 glyphs are accepted. Dividing also avoids the overflow a multiplication
    // could have.
    if (glyphs == 0 || glyphs > kMaxGlyphs || glyphs > in.left() / kGlyphBytes) return false;
    f.glyphs.resize(glyphs);
    for (GlyphRecord& g : f.glyphs) {
        if (!read_glyph(in, g)) return false;
    }
    return true;
}

// Goes from the cheapest test to the most detailed: magic, byte order and length, checksum, key,
// then the contents. Any failure returns an error and no record.
Result<AtlasRecord> read_atlas(std::string_view bytes, std::string_view key) {
    if (bytes.size() < kHeaderBytes || bytes.substr(0, kMagic.size()) != kMagic)
        return make_error("pas un atlas de polices");
    Reader header(bytes.substr(kMagic.size()));
    std::uint32_t order = 0;
    std::uint64_t length = 0, sum = 0;
    // The results can be ignored because the size test above guarantees that the whole header is
    // there.
    header.take(order);
    header.take(length);
    header.take(sum);
    const std::string_view payload = bytes.substr(kHeaderBytes);
    // The length must match exactly, so both a shortened and an extended file are refused.
    if (order != kByteOrder || length != payload.size()) return make_error("atlas de polices tronqué");
    if (checksum(payload) != sum) return make_error("atlas de polices altéré");

    Reader in(payload);
    std::uint32_t key_size = 0;
    std::string_view saved_key;
    // A file made under another key is intact but does not describe the fonts wanted now.
    if (!in.take(key_size) || !in.take_view(key_size, saved_key) || saved_key != key)
        return make_error("atlas de polices d'une autre configuration");
    AtlasRecord atlas;
    if (!in.take(atlas.width) || !in.take(atlas.height)) return make_error("atlas de polices tronqué");
    if (atlas.width <= 0 || atlas.height <= 0 || atlas.width > kMaxTextureSide ||
        atlas.height > kMaxTextureSide)
        return make_error("taille d'atlas de polices invalide");
    const std::size_t pixels = static_cast<std::size_t>(atlas.width) * static_cast<std::size_t>(atlas.height);
    if (!in.take_view(pixels, atlas.alpha) || !in.take_finite(atlas.white.x) ||
        !in.take_finite(atlas.white.y))
        return make_error("atlas de polices tronqué");
    for (ImVec4& line : atlas.lines) {
        if (!in.take_finite(line.x) || !in.take_finite(line.y) || !in.take_finite(line.z) ||
            !in.take_finite(line.w))
            return make_error("atlas de polices tronqué");
    }
    std::uint32_t fonts = 0;
    if (!in.take(fonts) || fonts == 0 || fonts > kMaxFonts) return make_error("nombre de polices invalide");
    atlas.fonts.resize(fonts);
    for (FontRecord& font : atlas.fonts) {
        if (!read_font(in, font)) return make_error("police de l'atlas invalide");
    }
    // Leftover bytes mean that writer and reader disagree about the layout.
    if (in.left() != 0) return make_error("octets en trop dans l'atlas de polices");
    return atlas;
}

// Takes a record that has passed every check and has no error path of its own. The fonts it
// appends to out are owned by the atlas.
void restore(const AtlasRecord& record, ImFontAtlas& atlas, std::vector<AtlasFont>& out) {
    // Frees the fonts and pixels already in the atlas, so ImFont pointers taken from it earlier
    // become invalid.
    atlas.Clear();
    atlas.TexWidth = record.width;
    atlas.TexHeight = record.height;
    atlas.TexUvScale =
        ImVec2(1.0f / static_cast<float>(record.width), 1.0f / static_cast<float>(record.height));
    // The atlas releases this buffer with ImGui's allocator, so it has to come from there too. The
    // same goes for IM_NEW below.
    atlas.TexPixelsAlpha8 = static_cast<unsigned char*>(IM_ALLOC(record.alpha.size()));
    std::memcpy(atlas.TexPixelsAlpha8, record.alpha.data(), record.alpha.size());
    atlas.TexUvWhitePixel = record.white;
    for (std::size_t i = 0; i < kLines; ++i)
        atlas.TexUvLines[i] = record.lines[i];
    for (const FontRecord& saved : record.fonts) {
        ImFont* font = IM_NEW(ImFont);
        atlas.Fonts.push_back(font);
        font->FontSize = saved.font_size;
        font->Ascent = saved.ascent;
        font->Descent = saved.descent;
        // Must precede AddGlyph, which reads the atlas through this pointer.
        font->ContainerAtlas = &atlas;
        // The glyphs go in as the bake left them; the lookup tables, the tab, the fallback and the ellipsis
        // are then derived as after a bake.
        font->Glyphs.reserve(static_cast<int>(saved.glyphs.size()) + 1);
        for (const GlyphRecord& g : saved.glyphs) {
            font->AddGlyph(nullptr, static_cast<ImWchar>(g.code_point), g.x0, g.y0, g.x1, g.y1, g.u0, g.v0,
                           g.u1, g.v1, g.advance);
            // AddGlyph works out its own visible flag and leaves the glyph uncoloured, so the
            // saved flags are written over it.
            font->Glyphs.back().Visible = g.visible;
            font->Glyphs.back().Colored = g.coloured;
        }
        font->BuildLookupTable();
        out.push_back({saved.tag, saved.size, font});
    }
    // Marks the atlas as built, so ImGui does not bake it again on first use.
    atlas.TexReady = true;
}

} // namespace

// Only composes the path and creates nothing. A relative or empty XDG_CACHE_HOME is passed over in
// favour of HOME: /home/user gives /home/user/.cache/tavirex/font_atlas.bin. Without an absolute
// path in either there is no result.
std::optional<std::filesystem::path> font_atlas_cache_path() {
    std::filesystem::path base;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/') {
        base = cache;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        base = std::filesystem::path(home) / ".cache";
    } else {
        return std::nullopt;
    }
    return base / "tavirex" / "font_atlas.bin";
}

// Returns nothing when the atlas cannot be stored faithfully. fonts must list every font of the
// atlas in the atlas's own order, because restore() recreates them in the order written.
std::optional<std::string> encode_font_atlas(std::string_view key, ImFontAtlas& atlas,
                                             std::span<const AtlasFont> fonts) {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Tested before GetTexDataAsAlpha8, which would bake an atlas that has no pixels yet. A
    // coloured atlas is refused since one alpha byte per pixel would lose its colours.
    if (atlas.TexPixelsAlpha8 == nullptr || atlas.TexPixelsUseColors) return std::nullopt;
    atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
    if (pixels == nullptr || width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide)
        return std::nullopt;
    if (fonts.empty() || fonts.size() > kMaxFonts ||
        static_cast<std::size_t>(atlas.Fonts.Size) != fonts.size())
        return std::nullopt;

    Writer out;
    out.put_bytes(key);
    out.put(static_cast<std::int32_t>(width));
    out.put(static_cast<std::int32_t>(height));
    out.put_raw(pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    out.put(atlas.TexUvWhitePixel.x);
    out.put(atlas.TexUvWhitePixel.y);
    for (std::size_t i = 0; i < kLines; ++i) {
        const ImVec4& line = atlas.TexUvLines[i];
        for (float v : {line.x, line.y, line.z, line.w})
            out.put(v);
    }
    out.put(static_cast<std::uint32_t>(fonts.size()));
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        const ImFont* font = fonts[i].font;
        if (font == nullptr || font != atlas.Fonts[static_cast<int>(i)]) return std::nullopt;
        // Counts what the loop below writes; both must skip the same glyphs, or the reader would
        // lose its place.
        std::uint32_t glyphs = 0;
        for (const ImFontGlyph& g : font->Glyphs)
            glyphs += g.Codepoint == '\t' ? 0 : 1; // the tab is derived from the space on reading
        if (glyphs == 0 || glyphs > kMaxGlyphs) return std::nullopt;
        out.put(fonts[i].tag);
        for (float v : {fonts[i].size, font->FontSize, font->Ascent, font->Descent})
            out.put(v);
        out.put(glyphs);
        for (const ImFontGlyph& g : font->Glyphs) {
            if (g.Codepoint == '\t') continue;
            out.put(static_cast<std::uint32_t>(g.Codepoint));
            out.put(static_cast<std::uint8_t>(g.Visible));
            out.put(static_cast<std::uint8_t>(g.Colored));
            for (float v : {g.AdvanceX, g.X0, g.Y0, g.X1, g.Y1, g.U0, g.V0, g.U1, g.V1})
                out.put(v);
        }
    }

    // The header comes second because it needs the finished payload's length and checksum.
    Writer file;
    file.put_raw(kMagic.data(), kMagic.size());
    file.put(kByteOrder);
    file.put(static_cast<std::uint64_t>(out.bytes().size()));
    file.put(checksum(out.bytes()));
    file.bytes().append(out.bytes());
    // The same limit as in decode_font_atlas, so no file is produced that would be refused for its
    // size.
    if (file.bytes().size() > kMaxAtlasCacheBytes) return std::nullopt;
    // bytes() returns a reference, so without the move the whole file would be copied.
    return std::move(file.bytes());
}

// bytes need to live only for the duration of the call, as restore() copies the pixels. After an
// error the atlas is untouched; on success its previous contents are replaced.
Result<std::vector<AtlasFont>> decode_font_atlas(std::string_view bytes, std::string_view key,
                                                 ImFontAtlas& atlas) {
    if (bytes.size() > kMaxAtlasCacheBytes) return make_error("atlas de polices trop grand");
    Result<AtlasRecord> record = read_atlas(bytes, key);
    if (!record) return make_error(record.error());
    std::vector<AtlasFont> fonts;
    restore(record.value(), atlas, fonts);
    return fonts;
}

} // namespace tavirex::shell
