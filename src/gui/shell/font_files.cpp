/*
 * Asks fontconfig for the best match to a pattern and accepts it only if the family is the one
 * wanted. The query pattern and the match are held by owning pointers, so every early return
 * releases them, and the result carries copies of the strings.
 */
#include "gui/shell/font_files.h"

#include <cctype>
#include <fontconfig/fontconfig.h>
#include <memory>

namespace tavirex::shell {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// "DejaVu Sans" becomes "dejavusans". The unsigned cast matters because tolower is undefined for
// negative char values.
std::string squeeze(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c != ' ') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return out;
}

// The string belongs to the pattern; returning a std::string copies it before the pattern is
// destroyed.
std::string text_of(FcPattern* p, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(p, object, 0, &value) != FcResultMatch || value == nullptr) return {};
    return reinterpret_cast<const char*>(value);
}

} // namespace

std::optional<FontFile> find_font_file(std::string_view pattern_text, std::string_view family) {
    FcConfig* config = FcConfigGetCurrent(); // loads the configuration on first use
    if (config == nullptr) return std::nullopt;
    const std::string text(pattern_text);
    Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str())));
    if (!pattern) return std::nullopt;
    // FcFontMatch expects both substitutions to have been applied first.
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(config, pattern.get(), &result));
    if (!match || result != FcResultMatch) return std::nullopt;

    FontFile file;
    file.path = text_of(match.get(), FC_FILE);
    file.family = text_of(match.get(), FC_FAMILY);
    file.style = text_of(match.get(), FC_STYLE);
    // A collection file holds several faces; without an index the first is used.
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &file.face_index) != FcResultMatch) file.face_index = 0;
    if (file.path.empty() || squeeze(file.family) != squeeze(family)) return std::nullopt;
    return file;
}

} // namespace tavirex::shell
