#pragma once
// The font atlas baked (or read back from its cache file) on a thread of its own: the bake takes a good part
// of the start, and so do SDL and the graphics driver, which need no fonts, so both go at once. Where no
// thread can be started the fonts are baked on the caller's.

#include "gui/shell/fonts/font_registry.h"
#include "platform/result.h"
#include "platform/thread.h"

#include <optional>
#include <string>
#include <vector>

struct ImFontAtlas;

namespace tavirex::shell {

class FontBake {
  public:
    // Starts baking into `atlas`, which nobody else may touch until take() returned.
    explicit FontBake(ImFontAtlas& atlas);
    ~FontBake(); // waits for the bake
    FontBake(const FontBake&) = delete;
    FontBake& operator=(const FontBake&) = delete;

    // Waits for the bake and gives its result; the bake's warnings are added to `warnings`. Once only.
    Result<FontRegistry> take(std::vector<std::string>& warnings);
    // The characters of earlier runs' texts baked in besides the program's own (valid once taken).
    const std::vector<char32_t>& extra() const { return extra_; }

  private:
    void bake();

    ImFontAtlas& atlas_;
    std::optional<Result<FontRegistry>> result_;
    std::vector<std::string> warnings_;
    std::vector<char32_t> extra_;
    JoinHandle thread_;
};

} // namespace tavirex::shell
