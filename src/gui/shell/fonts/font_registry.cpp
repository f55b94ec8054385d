#include "gui/shell/fonts/font_registry.h"

#include "gui/shell/fonts/font_atlas_cache.h"
#include "gui/shell/fonts/font_files.h"
#include "gui/shell/fonts/glyph_ranges.h"
#include "platform/file_read.h"
#include "platform/file_replace.h"

#include <cmath>
#include <fmt/format.h>
#include <fstream>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui.h>
#include <imgui_freetype.h>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <system_error>

namespace tavirex::shell {

namespace {

struct RoleFace {
    FontRole role;
    const char* pattern;
    const char* family;
    const char* style_word; // the matched style must contain it, else the regular face is styled by FreeType
    unsigned synthetic;     // FreeType styling used when the styled face is missing
    std::vector<float> sizes;
};

// Only the sizes the windows ask for: the emoji reach U+1F7xx, so each baked font holds two lookup tables of
// that many entries (about 1 MB) besides its glyphs, and every size costs bake time at each start. The
// proportional 9 comes first: it is the atlas's first font, which a toolkit context without a default font
// of its own draws with (the window tests' layouts rest on it).
const std::vector<RoleFace>& role_faces() {
    static const std::vector<RoleFace> faces{
        {FontRole::Proportional, "DejaVu Sans", "DejaVu Sans", "", 0, {9, 10, 11, 13, 22, 36}},
        {FontRole::Strong,
         "DejaVu Sans:bold",
         "DejaVu Sans",
         "Bold",
         ImGuiFreeTypeBuilderFlags_Bold,
         {10, 11, 12, 13, 16, 36}},
        {FontRole::Italic,
         "DejaVu Sans:oblique",
         "DejaVu Sans",
         "Oblique",
         ImGuiFreeTypeBuilderFlags_Oblique,
         {10, 11, 13}},
        {FontRole::Monospace, "DejaVu Sans Mono", "DejaVu Sans Mono", "", 0, {9, 10, 13, 18}},
        {FontRole::MonospaceStrong,
         "DejaVu Sans Mono:bold",
         "DejaVu Sans Mono",
         "Bold",
         ImGuiFreeTypeBuilderFlags_Bold,
         {13, 22}},
    };
    return faces;
}

constexpr int kAtlasWidth = 2048;
constexpr ImFontAtlasFlags kAtlasFlags = ImFontAtlasFlags_NoPowerOfTwoHeight;

struct SymbolFace {
    const char* pattern;
    const char* family;
};
// Merged in this order: a glyph comes from the first font that has it.
constexpr SymbolFace kSymbolFaces[] = {{"Noto Sans Symbols 2", "Noto Sans Symbols 2"},
                                       {"Symbola", "Symbola"}};

// A font file's bytes, read once and shared by every size that uses it.
struct LoadedFile {
    std::vector<unsigned char> bytes;
    int face_index = 0;
};

std::optional<LoadedFile> load(const FontFile& file) {
    std::ifstream in(file.path, std::ios::binary);
    if (!in) return std::nullopt;
    LoadedFile loaded;
    loaded.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    loaded.face_index = file.face_index;
    // No font file of ours comes near this; a bigger one is not a font we want to hand to FreeType.
    if (loaded.bytes.empty() || loaded.bytes.size() > (64u << 20)) return std::nullopt;
    return loaded;
}

GlyphRanges joined(const GlyphRanges& a, const GlyphRanges& b) {
    GlyphRanges out(a.begin(), a.end() - 1);
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// At most this many fonts are merged in for the characters of the texts in hand that ours lack (a CJK face,
// a script of its own...): each costs its file's loading at every bake.
constexpr std::size_t kMaxCoveringFonts = 4;

// What each kind of face bakes: the base faces the symbols they have too, so those keep the text's style,
// and the characters of the texts in hand; the symbol fonts the symbols and those characters; the covering
// fonts the characters alone. The atlas reads them until it is built.
struct BakeRanges {
    GlyphRanges extra;
    GlyphRanges base;
    GlyphRanges symbols;
    explicit BakeRanges(std::span<const char32_t> extra_points)
        : extra(ranges_from_code_points(extra_points)),
          base(joined(joined(text_ranges(), symbol_ranges()), extra)),
          symbols(joined(symbol_ranges(), extra)) {}
};

std::vector<std::string> merged_font_paths() {
    std::vector<std::string> paths;
    for (const char* family : {"DejaVu Sans", "DejaVu Sans Mono", "Noto Sans Symbols 2", "Symbola"})
        if (std::optional<FontFile> f = find_font_file(family, family)) paths.push_back(f->path);
    return paths;
}

std::vector<FontFile> covering_fonts(std::span<const char32_t> extra) {
    if (extra.empty()) return {};
    const std::vector<std::string> merged = merged_font_paths();
    return fonts_covering(extra, merged, kMaxCoveringFonts);
}

ImFont* add_face(ImFontAtlas& atlas, LoadedFile& file, float size, const GlyphRanges& ranges, unsigned flags,
                 bool merge) {
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false; // the registry's buffers outlive the build
    config.FontNo = file.face_index;
    config.MergeMode = merge;
    config.FontBuilderFlags = flags;
    config.OversampleH = 1;
    config.OversampleV = 1;
    ImFont* font = atlas.AddFontFromMemoryTTF(file.bytes.data(), static_cast<int>(file.bytes.size()), size,
                                              &config, reinterpret_cast<const ImWchar*>(ranges.data()));
    // The atlas copies bytes it does not own, once per face and size (about 100 MB for every size of the
    // symbol fonts): hand it the registry's one copy back and drop its own at once.
    if (font != nullptr && !atlas.ConfigData.empty()) {
        ImFontConfig& added = atlas.ConfigData.back();
        if (added.FontDataOwnedByAtlas && added.FontData != file.bytes.data()) {
            IM_FREE(added.FontData);
            added.FontData = file.bytes.data();
            added.FontDataOwnedByAtlas = false;
        }
    }
    return font;
}

// A font file's path, face, family and style, and the file's size and modification time.
std::string file_line(const FontFile& found) {
    struct stat st {};
    if (::stat(found.path.c_str(), &st) != 0) return found.path + " unreadable\n";
    return fmt::format("{} #{} {} | {} {} bytes {}.{:09}\n", found.path, found.face_index, found.family,
                       found.style, static_cast<long long>(st.st_size),
                       static_cast<long long>(st.st_mtim.tv_sec), static_cast<long>(st.st_mtim.tv_nsec));
}

// One line per font fontconfig finds for `pattern`.
std::string lookup_line(const char* pattern, const char* family) {
    std::string line = fmt::format("font {} | {} -> ", pattern, family);
    const std::optional<FontFile> found = find_font_file(pattern, family);
    return line + (found ? file_line(*found) : std::string("none\n"));
}

void append_ranges(std::string& key, std::string_view name, const GlyphRanges& ranges) {
    key += name;
    for (unsigned int v : ranges)
        key += fmt::format(" {:x}", v);
    key += '\n';
}

ImFont* add_builtin(ImFontAtlas& atlas, float size) {
    ImFontConfig config;
    config.SizePixels = size;
    return atlas.AddFontDefault(&config);
}

} // namespace

std::string FontRegistry::bake_key(std::span<const char32_t> extra) {
    std::string key =
        fmt::format("tavirex font atlas\nimgui {} {} wchar {}\nfreetype {}.{}.{}\n", IMGUI_VERSION,
                    IMGUI_VERSION_NUM, sizeof(ImWchar), FREETYPE_MAJOR, FREETYPE_MINOR, FREETYPE_PATCH);
    key += fmt::format("width {} flags {} oversample 1 1\n", kAtlasWidth, static_cast<int>(kAtlasFlags));
    append_ranges(key, "text", text_ranges());
    append_ranges(key, "symbols", symbol_ranges());
    if (!extra.empty()) {
        append_ranges(key, "extra", ranges_from_code_points(extra));
        for (const FontFile& f : covering_fonts(extra))
            key += "covering " + file_line(f);
    }
    key += "zero width";
    for (char32_t c : zero_width_code_points())
        key += fmt::format(" {:x}", static_cast<unsigned>(c));
    key += '\n';
    for (const SymbolFace& face : kSymbolFaces)
        key += lookup_line(face.pattern, face.family);
    for (const RoleFace& face : role_faces()) {
        key += fmt::format("role {} style {} synthetic {} sizes", static_cast<int>(face.role),
                           face.style_word, face.synthetic);
        for (float size : face.sizes)
            key += fmt::format(" {}", size);
        key += '\n';
        key += lookup_line(face.pattern, face.family);
        key += lookup_line(face.family, face.family);
    }
    key += lookup_line("DejaVu Sans", "DejaVu Sans");
    return key;
}

Result<FontRegistry> FontRegistry::load_or_build(ImFontAtlas& atlas, std::vector<std::string>& warnings,
                                                 const std::optional<std::filesystem::path>& cache,
                                                 std::span<const char32_t> extra) {
    if (!cache) return build(atlas, warnings, extra);
    const std::string key = bake_key(extra);
    if (Result<std::string> bytes = read_file_capped(*cache, kMaxAtlasCacheBytes)) {
        atlas.TexDesiredWidth = kAtlasWidth;
        atlas.Flags |= kAtlasFlags;
        if (Result<std::vector<AtlasFont>> fonts = decode_font_atlas(bytes.value(), key, atlas)) {
            FontRegistry registry;
            registry.from_cache_ = true;
            for (const AtlasFont& f : fonts.value()) {
                if (f.tag > static_cast<unsigned char>(FontRole::MonospaceStrong)) break;
                registry.entries_.push_back({static_cast<FontRole>(f.tag), f.size, f.font});
            }
            if (registry.entries_.size() == fonts.value().size()) return registry;
        }
    }
    const std::size_t warned = warnings.size();
    Result<FontRegistry> built = build(atlas, warnings, extra);
    if (!built || warnings.size() != warned) return built; // a makeshift atlas is not kept
    std::vector<AtlasFont> fonts;
    for (const Entry& e : built.value().entries_)
        fonts.push_back({static_cast<unsigned char>(e.role), e.size, e.font});
    if (std::optional<std::string> bytes = encode_font_atlas(key, atlas, fonts)) {
        std::error_code ignored;
        std::filesystem::create_directories(cache->parent_path(), ignored);
        (void)replace_file_contents(*cache, *bytes);
    }
    return built;
}

Result<FontRegistry> FontRegistry::build(ImFontAtlas& atlas, std::vector<std::string>& warnings,
                                         std::span<const char32_t> extra) {
    static_assert(sizeof(ImWchar) == sizeof(unsigned int), "ImGui must be built with IMGUI_USE_WCHAR32");
    atlas.Clear();
    atlas.TexDesiredWidth = kAtlasWidth;
    atlas.Flags |= kAtlasFlags;

    std::vector<std::unique_ptr<LoadedFile>> files; // stable addresses for the atlas
    std::map<std::string, LoadedFile*> by_path;     // one copy of a file shared by its sizes and roles
    auto open_found = [&](const FontFile& found) -> LoadedFile* {
        if (auto it = by_path.find(found.path); it != by_path.end()) return it->second;
        std::optional<LoadedFile> loaded = load(found);
        if (!loaded) {
            warnings.push_back(fmt::format("police illisible : {}", found.path));
            return nullptr;
        }
        files.push_back(std::make_unique<LoadedFile>(std::move(*loaded)));
        by_path.emplace(found.path, files.back().get());
        return files.back().get();
    };
    auto open = [&](const char* pattern, const char* family) -> LoadedFile* {
        std::optional<FontFile> found = find_font_file(pattern, family);
        return found ? open_found(*found) : nullptr;
    };

    const BakeRanges ranges(extra);
    std::vector<LoadedFile*> symbols;
    for (const SymbolFace& face : kSymbolFaces) {
        if (LoadedFile* f = open(face.pattern, face.family))
            symbols.push_back(f);
        else
            warnings.push_back(fmt::format("police de symboles introuvable : {}", face.family));
    }
    std::vector<LoadedFile*> covering;
    for (const FontFile& found : covering_fonts(extra))
        if (LoadedFile* f = open_found(found)) covering.push_back(f);

    FontRegistry registry;
    for (const RoleFace& face : role_faces()) {
        unsigned flags = 0;
        LoadedFile* base = nullptr;
        if (std::optional<FontFile> found = find_font_file(face.pattern, face.family);
            found && found->style.find(face.style_word) != std::string::npos)
            base = open_found(*found);
        if (base == nullptr) {
            // The styled face is missing: style the regular one, or DejaVu Sans, or fall back to the built-in
            // font.
            flags = face.synthetic;
            base = open(face.family, face.family);
            if (base == nullptr) base = open("DejaVu Sans", "DejaVu Sans");
            warnings.push_back(fmt::format("police introuvable : {} ({})", face.pattern,
                                           base ? "style simulé" : "police intégrée utilisée"));
        }
        for (float size : face.sizes) {
            ImFont* font =
                base ? add_face(atlas, *base, size, ranges.base, flags, false) : add_builtin(atlas, size);
            if (font == nullptr) return make_error(fmt::format("police non chargée : {}", face.pattern));
            for (LoadedFile* symbol : symbols)
                add_face(atlas, *symbol, size, ranges.symbols, flags, true);
            if (ranges.extra.size() > 1)
                for (LoadedFile* cover : covering)
                    add_face(atlas, *cover, size, ranges.extra, flags, true);
            for (char32_t c : zero_width_code_points())
                atlas.AddCustomRectFontGlyph(font, c, 1, 1, 0.0f);
            registry.entries_.push_back({face.role, size, font});
        }
    }
    if (!atlas.Build()) return make_error("impossible de construire l'atlas des polices");
    atlas.ClearInputData(); // the glyphs are baked; the font files' bytes can go
    return registry;
}

ImFont* FontRegistry::get(FontRole role, float size) const {
    ImFont* best = nullptr;
    float best_distance = 0.0f;
    for (const Entry& e : entries_) {
        if (e.role != role) continue;
        const float distance = std::fabs(e.size - size);
        if (best == nullptr || distance < best_distance) {
            best = e.font;
            best_distance = distance;
        }
    }
    if (best == nullptr && role != FontRole::Proportional) return get(FontRole::Proportional, size);
    return best;
}

std::vector<float> FontRegistry::sizes(FontRole role) const {
    std::vector<float> out;
    for (const Entry& e : entries_) {
        if (e.role == role) out.push_back(e.size);
    }
    return out;
}

ScopedFont::ScopedFont(const FontRegistry& fonts, FontRole role, float size) {
    ImGui::PushFont(fonts.get(role, size));
}
ScopedFont::~ScopedFont() {
    ImGui::PopFont();
}

} // namespace tavirex::shell
