/*
 * Checks the file cache that spares the program from baking its font atlas at each start. One real
 * bake is encoded to bytes once for the suite; the tests decode those bytes into fresh atlases,
 * compare every glyph and pixel, and feed in damaged copies that must be refused. Another test
 * goes through FontRegistry with a real file, where a refusal has to lead to a new bake that
 * replaces the file. The last one covers where the cache is placed for the user.
 */
#include "gui/shell/fonts/font_atlas_cache.h"
#include "gui/shell/fonts/font_files.h"
#include "gui/shell/fonts/font_registry.h"
#include "support/file_bytes.h"
#include "support/missing_service.h"
#include "support/temp_working_folder.h"

#include <cstring>
#include <gtest/gtest.h>
#include <imgui.h>
#include <memory>

namespace tavirex::shell {
namespace {

using test_support::TempFolder;

// Compares exactly, floats included, because a restored font must carry the same values and not
// merely close ones. A failed ASSERT leaves only this helper, so the caller goes on to the next
// font.
void expect_same_font(const ImFont& a, const ImFont& b) {
    EXPECT_EQ(a.FontSize, b.FontSize);
    EXPECT_EQ(a.Ascent, b.Ascent);
    EXPECT_EQ(a.Descent, b.Descent);
    EXPECT_EQ(a.FallbackChar, b.FallbackChar);
    EXPECT_EQ(a.FallbackAdvanceX, b.FallbackAdvanceX);
    EXPECT_EQ(a.EllipsisChar, b.EllipsisChar);
    EXPECT_EQ(a.EllipsisCharCount, b.EllipsisCharCount);
    ASSERT_EQ(a.Glyphs.Size, b.Glyphs.Size);
    for (int i = 0; i < a.Glyphs.Size; ++i) {
        const ImFontGlyph& x = a.Glyphs[i];
        const ImFontGlyph& y = b.Glyphs[i];
        // With different code points the remaining comparisons of this pair would mean nothing.
        ASSERT_EQ(x.Codepoint, y.Codepoint) << i;
        EXPECT_EQ(x.Visible, y.Visible) << x.Codepoint;
        EXPECT_EQ(x.Colored, y.Colored) << x.Codepoint;
        EXPECT_EQ(x.AdvanceX, y.AdvanceX) << x.Codepoint;
        EXPECT_TRUE(x.X0 == y.X0 && x.Y0 == y.Y0 && x.X1 == y.X1 && x.Y1 == y.Y1) << x.Codepoint;
        EXPECT_TRUE(x.U0 == y.U0 && x.V0 == y.V0 && x.U1 == y.U1 && x.V1 == y.V1) << x.Codepoint;
    }
    // The lookup tables are compared as raw bytes, so their sizes have to agree first or memcmp
    // would read past the shorter one.
    ASSERT_EQ(a.IndexLookup.Size, b.IndexLookup.Size);
    EXPECT_EQ(0, std::memcmp(a.IndexLookup.Data, b.IndexLookup.Data, a.IndexLookup.size_in_bytes()));
    ASSERT_EQ(a.IndexAdvanceX.Size, b.IndexAdvanceX.Size);
    EXPECT_EQ(0, std::memcmp(a.IndexAdvanceX.Data, b.IndexAdvanceX.Data, a.IndexAdvanceX.size_in_bytes()));
}

// One bake for the suite: it takes a good part of a second.
struct AtlasCacheTest : ::testing::Test {
    static void SetUpTestSuite() {
        // Leaving early keeps baked null, which SetUp takes as the sign to skip each test.
        if (!find_font_file("DejaVu Sans", "DejaVu Sans")) return;
        baked = std::make_unique<ImFontAtlas>();
        std::vector<std::string> warnings;
        auto built = FontRegistry::build(*baked, warnings);
        ASSERT_TRUE(built) << built.error();
        const std::vector<FontRole> roles{FontRole::Proportional, FontRole::Strong, FontRole::Italic,
                                          FontRole::Monospace, FontRole::MonospaceStrong};
        for (FontRole role : roles) {
            // Every baked size of every role is listed, and the list's order matters: the
            // read-back test expects entry i to belong to font i of the restored atlas.
            for (float size : built.value().sizes(role))
                fonts.push_back({static_cast<unsigned char>(role), size, built.value().get(role, size)});
        }
        auto encoded = encode_font_atlas("key", *baked, fonts);
        ASSERT_TRUE(encoded);
        bytes = *encoded;
    }
    // The entries in fonts point into this atlas, so it has to live until the last test is done.
    static void TearDownTestSuite() { baked.reset(); }
    void SetUp() override {
        if (!baked)
            TAVIREX_SKIP_MISSING_SERVICE("DejaVu fonts are not installed (package fonts-dejavu-core)");
    }

    static inline std::unique_ptr<ImFontAtlas> baked;
    static inline std::vector<AtlasFont> fonts;
    static inline std::string bytes;
};

TEST_F(AtlasCacheTest, ReadsBackTheSameAtlas) {
    ImFontAtlas atlas;
    auto read = decode_font_atlas(bytes, "key", atlas);
    ASSERT_TRUE(read) << read.error();
    ASSERT_TRUE(atlas.IsBuilt());
    ASSERT_EQ(read.value().size(), fonts.size());
    ASSERT_EQ(atlas.TexWidth, baked->TexWidth);
    ASSERT_EQ(atlas.TexHeight, baked->TexHeight);
    // The atlas holds one alpha byte per pixel, so width times height is the byte count. The sizes
    // were asserted equal just before, which keeps the comparison inside both buffers.
    EXPECT_EQ(
        0, std::memcmp(atlas.TexPixelsAlpha8, baked->TexPixelsAlpha8,
                       static_cast<std::size_t>(atlas.TexWidth) * static_cast<std::size_t>(atlas.TexHeight)));
    EXPECT_EQ(atlas.TexUvWhitePixel.x, baked->TexUvWhitePixel.x);
    EXPECT_EQ(atlas.TexUvWhitePixel.y, baked->TexUvWhitePixel.y);
    EXPECT_EQ(0, std::memcmp(atlas.TexUvLines, baked->TexUvLines, sizeof atlas.TexUvLines));
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        EXPECT_EQ(read.value()[i].tag, fonts[i].tag);
        EXPECT_EQ(read.value()[i].size, fonts[i].size);
        // The returned pointers must refer to the new atlas's own fonts, not to those of the atlas
        // that was encoded.
        EXPECT_EQ(read.value()[i].font, atlas.Fonts[static_cast<int>(i)]);
        expect_same_font(*read.value()[i].font, *fonts[i].font);
    }
}

TEST_F(AtlasCacheTest, RefusesAnythingButTheWholeFileOfTheSameKey) {
    const std::size_t middle = bytes.size() / 2;
    std::string flipped = bytes;
    // Flips a single bit and keeps the length, so a check of the size alone would not notice it.
    flipped[middle] = static_cast<char>(flipped[middle] ^ 0x10);
    const struct {
        const char* what;
        std::string bytes;
        const char* key;
    } cases[] = {
        {"another key", bytes, "other key"},
        {"cut in the middle", bytes.substr(0, middle), "key"},
        {"last byte missing", bytes.substr(0, bytes.size() - 1), "key"},
        {"one byte more", bytes + "x", "key"},
        {"one byte altered", flipped, "key"},
        {"header only", bytes.substr(0, 28), "key"},
        {"empty", "", "key"},
        {"another file", std::string(4096, 'a'), "key"},
    };
    for (const auto& c : cases) {
        // Each case gets an empty atlas, so the checks below can tell whether a refused decode
        // left something behind.
        ImFontAtlas atlas;
        EXPECT_FALSE(decode_font_atlas(c.bytes, c.key, atlas)) << c.what;
        EXPECT_EQ(atlas.Fonts.Size, 0) << c.what; // nothing half-restored
        EXPECT_EQ(atlas.TexPixelsAlpha8, nullptr) << c.what;
    }
}

TEST_F(AtlasCacheTest, TheRegistryKeepsItsBakeAndBakesAgainOverABadFile) {
    TempFolder folder;
    const auto cache = folder.path() / "cache" / "font_atlas.bin";
    // One program start in small: a new atlas, then load or bake. Returns true only if the fonts
    // came from the cache file; a failed load gives false too, but has already been reported by
    // the EXPECT above that return.
    auto load = [&] {
        ImFontAtlas atlas;
        std::vector<std::string> warnings;
        auto fonts = FontRegistry::load_or_build(atlas, warnings, cache);
        EXPECT_TRUE(fonts) << fonts.error();
        if (!fonts) return false;
        // Holds for the damaged files below as well: a refused cache is replaced without a
        // warning.
        EXPECT_TRUE(warnings.empty());
        EXPECT_EQ(fonts.value().get(FontRole::Strong, 36)->FontSize, 36.0f);
        EXPECT_EQ(fonts.value().get(FontRole::MonospaceStrong, 22)->FontSize, 22.0f);
        // Looks the glyph up without fallback, so a missing character gives null instead of the
        // substitute glyph.
        EXPECT_NE(fonts.value().get(FontRole::Proportional)->FindGlyphNoFallback(0x1F7E2), nullptr);
        return fonts.value().from_cache();
    };
    EXPECT_FALSE(load()) << "no file yet: baked";
    EXPECT_TRUE(load()) << "read back";
    // Nothing but the cache itself may remain in the folder, such as a partly written temporary
    // file.
    EXPECT_EQ(testing::file_names(cache.parent_path()), std::vector<std::string>{"font_atlas.bin"});
    const std::string good = testing::read_file(cache);
    // One file starts like a good one and breaks off after a third; the other is a short text.
    for (const std::string& bad : {good.substr(0, good.size() / 3), std::string("TVXATLS1 not an atlas")}) {
        testing::write_file(cache, bad);
        EXPECT_FALSE(load()) << "a bad file is baked over";
        EXPECT_TRUE(load()) << "and replaced by a good one";
    }
}

TEST(FontAtlasCachePath, FollowsTheCacheFolderOfTheUser) {
    const char* saved_cache = std::getenv("XDG_CACHE_HOME");
    const char* saved_home = std::getenv("HOME");
    // Copied at once, because the pointers from getenv may become invalid when setenv changes the
    // same variable.
    const std::string cache = saved_cache ? saved_cache : "";
    const std::string home = saved_home ? saved_home : "";
    ::setenv("XDG_CACHE_HOME", "/x/cache", 1);
    ::setenv("HOME", "/x/home", 1);
    EXPECT_EQ(font_atlas_cache_path(), std::filesystem::path("/x/cache/tavirex/font_atlas.bin"));
    ::setenv("XDG_CACHE_HOME", "relative", 1);
    // A relative XDG_CACHE_HOME is ignored, and the path falls back to .cache under HOME.
    EXPECT_EQ(font_atlas_cache_path(), std::filesystem::path("/x/home/.cache/tavirex/font_atlas.bin"));
    ::unsetenv("XDG_CACHE_HOME");
    ::unsetenv("HOME");
    // With neither variable set there is no place for a cache, which is a valid answer and not an
    // error.
    EXPECT_EQ(font_atlas_cache_path(), std::nullopt);
    // The old pointers serve only to tell a variable that was unset from one that was empty; the
    // values come from the copies. Later tests in the process see the original environment again.
    saved_cache ? ::setenv("XDG_CACHE_HOME", cache.c_str(), 1) : ::unsetenv("XDG_CACHE_HOME");
    saved_home ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
}

} // namespace
} // namespace tavirex::shell
