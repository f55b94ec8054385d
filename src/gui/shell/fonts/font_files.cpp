/*
 * Asks fontconfig which file matches a name pattern, and which fonts together draw a set of
 * characters. Both searches parse a pattern, apply the configuration's substitutions and then the
 * defaults, and match or sort with the result. Answers are copied into FontFile values, so nothing
 * returned points into fontconfig's memory, and the unique_ptr aliases free its objects on every
 * return path.
 */
#include "gui/shell/fonts/font_files.h"

#include <cctype>
#include <fontconfig/fontconfig.h>
#include <memory>

namespace tavirex::shell {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;
struct CharSetDeleter {
    void operator()(FcCharSet* s) const { FcCharSetDestroy(s); }
};
using CharSet = std::unique_ptr<FcCharSet, CharSetDeleter>;

// Makes family names comparable: "DejaVu Sans" and "dejavusans" both become "dejavusans". The cast
// to unsigned char keeps tolower defined for bytes above 0x7F.
std::string squeeze(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c != ' ') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return out;
}

// Copies the property's first value, since the string belongs to the pattern and dies with it; an
// absent property gives an empty string.
std::string text_of(FcPattern* p, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(p, object, 0, &value) != FcResultMatch || value == nullptr) return {};
    return reinterpret_cast<const char*>(value);
}

FontFile file_of(FcPattern* p) {
    FontFile file;
    file.path = text_of(p, FC_FILE);
    file.family = text_of(p, FC_FAMILY);
    file.style = text_of(p, FC_STYLE);
    if (FcPatternGetInteger(p, FC_INDEX, 0, &file.face_index) != FcResultMatch) file.face_index = 0;
    return file;
}

// A property the pattern does not state refuses nothing: only an explicit "not scalable" or
// "colour" does.
bool drawable(FcPattern* p) {
    FcBool flag = FcFalse;
    if (FcPatternGetBool(p, FC_SCALABLE, 0, &flag) == FcResultMatch && !flag) return false;
    if (FcPatternGetBool(p, FC_COLOR, 0, &flag) == FcResultMatch && flag) return false;
    return true;
}

} // namespace

std::vector<FontFile> fonts_covering(std::span<const char32_t> wanted,
                                     std::span<const std::string> merged_paths, std::size_t max_fonts) {
    std::vector<FontFile> out;
    FcConfig* config = FcConfigGetCurrent();
    if (config == nullptr || wanted.empty() || max_fonts == 0) return out;
    CharSet missing(FcCharSetCreate());
    if (!missing) return out;
    for (char32_t c : wanted)
        FcCharSetAddChar(missing.get(), static_cast<FcChar32>(c));
    Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif")));
    if (!pattern) return out;
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, missing.get());
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // FcFalse turns trimming off. With it on, fontconfig drops fonts that add no character to
    // those before them, and a merged font could be absent from the list scanned below.
    FontSet sorted(FcFontSort(config, pattern.get(), FcFalse, nullptr, &result));
    if (!sorted) return out;
    // The set returned is still owned by the pattern, so it must not be destroyed here.
    const auto coverage = [](FcPattern* p) -> FcCharSet* {
        FcCharSet* set = nullptr;
        return FcPatternGetCharSet(p, FC_CHARSET, 0, &set) == FcResultMatch ? set : nullptr;
    };
    // What the fonts merged already draw is not missing.
    for (int i = 0; i < sorted->nfont; ++i) {
        FcPattern* p = sorted->fonts[i];
        const std::string path = text_of(p, FC_FILE);
        bool merged = false;
        for (const std::string& m : merged_paths)
            merged = merged || m == path;
        if (!merged) continue;
        if (FcCharSet* set = coverage(p)) missing.reset(FcCharSetSubtract(missing.get(), set));
        if (!missing) return out;
    }
    // Greedy choice in fontconfig's order. With A, B and C missing, a font drawing A and B is
    // taken and leaves C; a next one drawing only B is skipped; one drawing C empties the set and
    // ends the loop.
    for (int i = 0; i < sorted->nfont && out.size() < max_fonts && FcCharSetCount(missing.get()) > 0; ++i) {
        FcPattern* p = sorted->fonts[i];
        FcCharSet* set = coverage(p);
        if (set == nullptr || !drawable(p) || FcCharSetIntersectCount(missing.get(), set) == 0) continue;
        FontFile file = file_of(p);
        // Skipped before the subtraction, so its characters stay missing and a later font can
        // still supply them.
        if (file.path.empty()) continue;
        out.push_back(std::move(file));
        missing.reset(FcCharSetSubtract(missing.get(), set));
        if (!missing) break;
    }
    return out;
}

std::optional<FontFile> find_font_file(std::string_view pattern_text, std::string_view family) {
    FcConfig* config = FcConfigGetCurrent(); // loads the configuration on first use
    if (config == nullptr) return std::nullopt;
    // FcNameParse needs a terminating zero, which a string_view does not promise.
    const std::string text(pattern_text);
    Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str())));
    if (!pattern) return std::nullopt;
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(config, pattern.get(), &result));
    if (!match || result != FcResultMatch) return std::nullopt;

    FontFile file = file_of(match.get());
    if (file.path.empty() || squeeze(file.family) != squeeze(family)) return std::nullopt;
    return file;
}

} // namespace tavirex::shell
