#pragma once
// The characters the texts in hand ask for that the font atlas lacks (a memory name in Greek, a station in
// Chinese, a Romanian "ș" in info.txt): the window bodies note the texts they draw, and the shell bakes what
// was new into the atlas before the next frame. Each character is asked for once a run, whether or not a
// font has it, and the list is kept with the atlas's cache so that the next start bakes it at once.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct ImFont;

namespace tavirex::shell {

// Beyond this many characters asked for, the atlas would outgrow its texture: later ones stay unbaked.
inline constexpr std::size_t kMaxExtraCharacters = 4096;

class GlyphDemand {
  public:
    // Notes the characters of `utf8` that `font` (one of the atlas's fonts, all of which hold the same
    // characters) cannot draw and that were not asked for before.
    void note(std::string_view utf8, const ImFont& font);
    // The characters noted since the last call.
    std::vector<char32_t> take_new();
    // Every character asked for so far (a fresh bake includes them all), ascending.
    std::vector<char32_t> asked() const;
    // Takes `characters` as asked for already (the list kept from an earlier run).
    void add_asked(const std::vector<char32_t>& characters);

  private:
    std::set<char32_t> asked_;
    std::vector<char32_t> fresh_;
};

// The GUI thread's demand, which window bodies note into through note_drawn_text.
GlyphDemand& glyph_demand();

// Notes `utf8` against the current toolkit context's first font (a no-op outside a frame's context).
void note_drawn_text(std::string_view utf8);

// "font_atlas_chars.txt" beside the atlas's cache file.
std::filesystem::path asked_characters_path(const std::filesystem::path& cache_file);
// The list kept there (empty when missing or unreadable; bounded like the demand).
std::vector<char32_t> read_asked_characters(const std::filesystem::path& file);
// Keeps `characters` there, as UTF-8 text; failures are ignored (the next start bakes them on demand).
void write_asked_characters(const std::filesystem::path& file, const std::vector<char32_t>& characters);

} // namespace tavirex::shell
