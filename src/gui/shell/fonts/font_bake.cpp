/*
 * Runs the registry's load-or-build on a thread started by the constructor and joined by take() or
 * the destructor. That thread fills result_, warnings_ and extra_ without a lock, so they may be
 * read only after the join.
 */
#include "gui/shell/fonts/font_bake.h"

#include "gui/shell/fonts/font_atlas_cache.h"
#include "gui/shell/fonts/glyph_demand.h"

#include <malloc.h>
#include <utility>

namespace tavirex::shell {

FontBake::FontBake(ImFontAtlas& atlas) : atlas_(atlas) {
    Result<JoinHandle> started = start_thread("font-bake", [this] { bake(); });
    if (started)
        thread_ = std::move(started.value());
    else
        bake();
}

FontBake::~FontBake() {
    if (thread_.joinable()) thread_.join();
}

void FontBake::bake() {
    const std::optional<std::filesystem::path> cache = font_atlas_cache_path();
    // Read first, since these characters enter both the cache key and the baked ranges.
    if (cache) extra_ = read_asked_characters(asked_characters_path(*cache));
    result_.emplace(FontRegistry::load_or_build(atlas_, warnings_, cache, extra_));
}

Result<FontRegistry> FontBake::take(std::vector<std::string>& warnings) {
    if (thread_.joinable()) {
        thread_.join();
        // The bake's passing buffers (font files, glyph bitmaps) stay in its thread's malloc arena otherwise.
        malloc_trim(0);
    }
    warnings.insert(warnings.end(), warnings_.begin(), warnings_.end());
    warnings_.clear();
    if (!result_) return make_error("atlas des polices déjà remis");
    Result<FontRegistry> out = std::move(*result_);
    // Emptied so that a second call meets the error above.
    result_.reset();
    return out;
}

} // namespace tavirex::shell
