/*
 * Collects the non-ASCII characters of drawn texts that the font lacks, and keeps such characters
 * in a UTF-8 file beside the atlas cache, which the next bake reads. In a GlyphDemand, asked_
 * remembers what was noted or added, up to a cap, while fresh_ holds only what was noted since the
 * last take_new().
 */
#include "gui/shell/fonts/glyph_demand.h"

#include "platform/file_read.h"
#include "platform/file_replace.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <system_error>
#include <utility>

namespace tavirex::shell {
namespace {

// Below the first drawable character nothing is drawn (line breaks, tabs).
constexpr char32_t kFirstDrawn = 0x20;
// The joiners and selectors drawn as nothing, baked as empty glyphs.
bool drawn_as_nothing(char32_t c) {
    return c == 0x200B || c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F);
}

} // namespace

void GlyphDemand::note(std::string_view utf8, const ImFont& font) {
    const char* at = utf8.data();
    const char* const end = at + utf8.size();
    while (at < end) {
        if (static_cast<unsigned char>(*at) < 0x80) { // every font has the ASCII ones
            ++at;
            continue;
        }
        unsigned int c = 0;
        const int length = ImTextCharFromUtf8(&c, at, end);
        // Moves on by at least one byte, so the loop ends whatever the decoder answers.
        at += length > 0 ? length : 1;
        const char32_t code = c;
        if (code < kFirstDrawn || code > IM_UNICODE_CODEPOINT_MAX || code == IM_UNICODE_CODEPOINT_INVALID ||
            drawn_as_nothing(code))
            continue;
        // The plain lookup would answer with the fallback glyph, and a missing character would
        // pass for a present one.
        if (font.FindGlyphNoFallback(static_cast<ImWchar>(code)) != nullptr) continue;
        // The cap is tested before the insertion, so a full set takes nothing more; a failed
        // insertion means the character was already asked for.
        if (asked_.size() >= kMaxExtraCharacters || !asked_.insert(code).second) continue;
        fresh_.push_back(code);
    }
}

std::vector<char32_t> GlyphDemand::take_new() {
    return std::exchange(fresh_, {});
}

std::vector<char32_t> GlyphDemand::asked() const {
    return {asked_.begin(), asked_.end()};
}

// Fills asked_ but not fresh_: a character added here is not handed out by take_new() when it is
// drawn later.
void GlyphDemand::add_asked(const std::vector<char32_t>& characters) {
    for (char32_t c : characters) {
        if (asked_.size() >= kMaxExtraCharacters) break;
        asked_.insert(c);
    }
}

GlyphDemand& glyph_demand() {
    // One collector per thread, so noting needs no lock.
    thread_local GlyphDemand demand;
    return demand;
}

void note_drawn_text(std::string_view utf8) {
    if (ImGui::GetCurrentContext() == nullptr) return;
    const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    if (atlas == nullptr || atlas->Fonts.empty() || !atlas->IsBuilt()) return;
    glyph_demand().note(utf8, *atlas->Fonts[0]);
}

std::filesystem::path asked_characters_path(const std::filesystem::path& cache_file) {
    return cache_file.parent_path() / "font_atlas_chars.txt";
}

std::vector<char32_t> read_asked_characters(const std::filesystem::path& file) {
    std::vector<char32_t> out;
    // UTF-8 takes at most four bytes a character, so the byte cap leaves room for a full list.
    Result<std::string> text = read_file_capped(file, kMaxExtraCharacters * 4);
    if (!text) return out;
    const char* at = text.value().data();
    const char* const end = at + text.value().size();
    while (at < end && out.size() < kMaxExtraCharacters) {
        unsigned int c = 0;
        const int length = ImTextCharFromUtf8(&c, at, end);
        at += length > 0 ? length : 1;
        if (c >= kFirstDrawn && c <= IM_UNICODE_CODEPOINT_MAX && c != IM_UNICODE_CODEPOINT_INVALID)
            out.push_back(static_cast<char32_t>(c));
    }
    return out;
}

void write_asked_characters(const std::filesystem::path& file, const std::vector<char32_t>& characters) {
    std::string text;
    for (char32_t c : characters) {
        // Four bytes at most and the terminating zero: U+1F600 becomes F0 9F 98 80 00.
        char buffer[5] = {};
        ImTextCharToUtf8(buffer, static_cast<unsigned int>(c));
        text += buffer;
    }
    // A failure here is dropped, as the list only serves to enrich a later bake.
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    (void)replace_file_contents(file, text);
}

} // namespace tavirex::shell
