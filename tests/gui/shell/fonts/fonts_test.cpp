/*
 * Checks the way from characters to baked fonts: which code points are baked, how fontconfig finds
 * the font files, and which sizes and glyphs the registry offers for each role. Characters outside
 * the baked set take a longer path: GlyphDemand notes them while text is in hand, hands each out
 * once, and a second bake includes them. They are also saved beside the atlas cache and become
 * part of its key. Tests that need particular system fonts are skipped where those are not
 * installed.
 */
#include "gui/shell/fonts/font_files.h"
#include "gui/shell/fonts/font_registry.h"
#include "gui/shell/fonts/glyph_demand.h"
#include "gui/shell/fonts/glyph_ranges.h"
#include "gui/shell/headless_imgui.h"
#include "support/missing_service.h"
#include "support/temp_working_folder.h"

#include <algorithm>
#include <cstring>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <set>

namespace tavirex::shell {
namespace {

using ::testing::ElementsAre;

// Ranges are a flat list of inclusive pairs, first and last, closed by a zero. The search stops at
// that zero or at an incomplete pair.
bool in_ranges(const GlyphRanges& r, char32_t c) {
    for (std::size_t i = 0; i + 1 < r.size() && r[i] != 0; i += 2) {
        if (c >= r[i] && c <= r[i + 1]) return true;
    }
    return false;
}

TEST(GlyphRanges, CodePointsBecomeSortedMergedRanges) {
    const char32_t points[] = {U'c', U'a', U'b', U'b', U'x', 0x1F7E2, U'z', U'y'};
    // Sorted and with the second b dropped, a b c and x y z become two ranges; the lone symbol
    // becomes a range with equal ends. The closing zero makes seven values.
    EXPECT_THAT(ranges_from_code_points(points), ElementsAre(U'a', U'c', U'x', U'z', 0x1F7E2u, 0x1F7E2u, 0u));
    // Even an empty list needs its closing zero, since readers stop there.
    EXPECT_THAT(ranges_from_code_points({}), ElementsAre(0u));
}

TEST(GlyphRanges, TheProgramsCharactersAreBaked) {
    for (char32_t c : std::u32string_view(U"éèàçœŒßäöüÄÖÜЖжЁё€…–«»"))
        EXPECT_TRUE(in_ranges(text_ranges(), c)) << static_cast<unsigned>(c);
    for (char32_t c :
         std::u32string_view(U"🟢⏰🔴🔄🔌📻⚠⚡👤🖥⏳🎛📊📋📈📂★▼−≤≥"))
        EXPECT_TRUE(in_ranges(symbol_ranges(), c)) << static_cast<unsigned>(c);
    const auto zero = zero_width_code_points();
    // U+FE0F, the variation selector that can follow an emoji, has no picture of its own and is
    // listed as zero width.
    EXPECT_NE(std::find(zero.begin(), zero.end(), U'\uFE0F'), zero.end());
}

TEST(FontFiles, FontconfigFindsTheFacesByFamilyOnly) {
    const auto sans = find_font_file("DejaVu Sans:bold", "DejaVu Sans");
    if (!sans) TAVIREX_SKIP_MISSING_SERVICE("DejaVu fonts are not installed (package fonts-dejavu-core)");
    EXPECT_NE(sans->style.find("Bold"), std::string::npos);
    // Fontconfig on its own answers an unknown family with the nearest font it has, so the finder
    // must notice that the family is a different one.
    EXPECT_FALSE(find_font_file("No Such Family Anywhere", "No Such Family Anywhere"));
}

struct RegistryTest : ::testing::Test {
    static void SetUpTestSuite() {
        atlas = new ImFontAtlas();
        auto built = FontRegistry::build(*atlas, warnings);
        ASSERT_TRUE(built) << built.error();
        // The fonts it hands out live in the shared atlas, which is why both are kept for the
        // whole suite.
        registry = new FontRegistry(std::move(built.value()));
    }
    static void TearDownTestSuite() {
        // The registry goes first because it refers to fonts owned by the atlas.
        delete registry;
        delete atlas;
    }
    static inline ImFontAtlas* atlas = nullptr;
    static inline FontRegistry* registry = nullptr;
    static inline std::vector<std::string> warnings;
};

TEST_F(RegistryTest, EveryRoleHasTheSizesTheWindowsUse) {
    // Extra sizes are allowed; only a size missing from these lists is a failure.
    EXPECT_THAT(registry->sizes(FontRole::Proportional),
                ::testing::IsSupersetOf({10.f, 11.f, 13.f, 22.f, 36.f}));
    EXPECT_THAT(registry->sizes(FontRole::Strong),
                ::testing::IsSupersetOf({10.f, 11.f, 12.f, 13.f, 16.f, 36.f}));
    EXPECT_THAT(registry->sizes(FontRole::Italic), ::testing::IsSupersetOf({10.f, 11.f}));
    EXPECT_THAT(registry->sizes(FontRole::Monospace), ::testing::IsSupersetOf({9.f, 10.f, 13.f, 18.f}));
    EXPECT_THAT(registry->sizes(FontRole::MonospaceStrong), ::testing::IsSupersetOf({13.f, 22.f}));
    EXPECT_EQ(registry->get(FontRole::Strong, 36)->FontSize, 36.0f);
    // Among 9, 10, 13 and 18, the size 13 is one away from 14 and the next nearest, 18, is four
    // away.
    EXPECT_EQ(registry->get(FontRole::Monospace, 14)->FontSize, 13.0f); // nearest baked size
    EXPECT_EQ(registry->default_font()->FontSize, kDefaultFontSize);
}

TEST_F(RegistryTest, TextAndSymbolsHaveRealGlyphsInOneTexture) {
    if (!find_font_file("DejaVu Sans", "DejaVu Sans") || !find_font_file("Symbola", "Symbola"))
        TAVIREX_SKIP_MISSING_SERVICE("fonts-dejavu-core, fonts-noto-core and fonts-symbola are needed");
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    for (FontRole role : {FontRole::Proportional, FontRole::Strong, FontRole::Italic, FontRole::Monospace}) {
        for (char32_t c :
             std::u32string_view(U"Français Deutsch Русский 🟢⏰🔴🔄🔌📻⚠👤")) {
            if (c == U' ') continue;
            EXPECT_NE(registry->get(role)->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
                << "role " << static_cast<int>(role) << " U+" << std::hex << static_cast<unsigned>(c);
        }
    }
    // The selector needs a glyph of its own with no advance; otherwise an emoji followed by it
    // would show a fallback mark or take extra room.
    const ImFontGlyph* selector = registry->default_font()->FindGlyphNoFallback(0xFE0F);
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->AdvanceX, 0.0f);
    // Upper limits for the texture: each added size or character range takes space from them.
    EXPECT_LE(atlas->TexWidth, 2048);
    EXPECT_LE(atlas->TexHeight, 4096);
    // How long the baking takes is measured by bench/font_atlas_bench.cpp, not here: a loaded machine takes
    // several times longer.
}

TEST_F(RegistryTest, ATextFieldKeepsEmojiIntact) {
    testing::HeadlessImGui ui(atlas);
    ImGui::GetIO().FontDefault = registry->default_font();
    char field[64] = "";
    auto body = [&] { ImGui::InputText("##memory", field, sizeof field); };
    ui.frame([&] {
        // Focus is requested for the next widget, so this has to come before the field is drawn.
        // It takes hold over the following frame, and only then is text sent.
        ImGui::SetKeyboardFocusHere();
        body();
    });
    ui.frame(body);
    ImGui::GetIO().AddInputCharactersUTF8("📻 Radio 🟢é⏰️");
    ui.frame(body);
    ui.frame(body);
    // Several of these emoji lie above U+FFFF and would be lost or replaced if ImWchar had only 16
    // bits.
    EXPECT_STREQ(field, "📻 Radio 🟢é⏰️");
}

// Texts in hand with characters beyond the program's own: a Romanian memory name, a Greek station, a CJK
// one, an emoji beyond the few of the labels. The atlas lacks them; noted, they are asked for once, and a
// bake with them draws each with a glyph of its own in every role and size, from our fonts or from the
// font fontconfig finds for them.
TEST(TextsInHand, CharactersOutsideTheBakedOnesAreAskedForAndBaked) {
    if (!find_font_file("DejaVu Sans", "DejaVu Sans") ||
        !find_font_file("Droid Sans Fallback", "Droid Sans Fallback"))
        TAVIREX_SKIP_MISSING_SERVICE("fonts-dejavu-core and fonts-droid-fallback are needed");
    struct Case {
        const char* text;
        // Characters the first bake must lack. The list may be incomplete, as with the Greek text,
        // whose α and η are not named; it is empty where everything is baked already.
        std::u32string_view wanted;
    };
    const Case cases[] = {
        {"Radio România Actualități: știri", U"țș"}, // Latin Extended-B (ș ț) beside Extended-A (ă)
        {"ΕΡΤ Φωνή της Ελλάδας", U"ΕΡΤΦωνήτςλάδ"},   // Greek
        {"中国国际广播电台 / 日本 NHK", U"中国际广播电台日本"}, // CJK
        {"🚀 Test 🎸", U"🚀🎸"},                                    // emoji the labels do not use
        {"Fréquence ★ Ж ⏰", U""},                               // all baked already
    };
    ImFontAtlas before;
    std::vector<std::string> warnings;
    auto baked = FontRegistry::build(before, warnings);
    ASSERT_TRUE(baked) << baked.error();
    GlyphDemand demand;
    std::set<char32_t> expected;
    for (const Case& c : cases) {
        demand.note(c.text, *baked.value().default_font());
        for (char32_t w : c.wanted) {
            expected.insert(w);
            // Guards the test itself: a character that is already baked would never be asked for,
            // and the case would prove nothing.
            EXPECT_EQ(baked.value().default_font()->FindGlyphNoFallback(static_cast<ImWchar>(w)), nullptr)
                << static_cast<unsigned>(w) << " was baked already";
        }
    }
    const std::vector<char32_t> fresh = demand.take_new();
    // Checked in one direction only, since the texts may ask for more characters than the cases
    // name.
    for (char32_t w : expected)
        EXPECT_NE(std::find(fresh.begin(), fresh.end(), w), fresh.end()) << static_cast<unsigned>(w);
    EXPECT_EQ(std::find(fresh.begin(), fresh.end(), U'é'), fresh.end()) << "a baked character was asked for";
    // Noting the same texts against the same font must yield nothing new, although the glyphs are
    // still missing: what was handed out is remembered.
    for (const Case& c : cases)
        demand.note(c.text, *baked.value().default_font());
    EXPECT_TRUE(demand.take_new().empty()) << "asked for twice";

    ImFontAtlas after;
    // The full list of characters asked for so far, which taking the new ones did not empty; the
    // bake needs them all.
    const std::vector<char32_t> asked = demand.asked();
    auto rebaked = FontRegistry::build(after, warnings, asked);
    ASSERT_TRUE(rebaked) << rebaked.error();
    for (FontRole role : {FontRole::Proportional, FontRole::Strong, FontRole::Italic, FontRole::Monospace,
                          FontRole::MonospaceStrong})
        for (float size : rebaked.value().sizes(role)) {
            const ImFont* font = rebaked.value().get(role, size);
            for (char32_t w : expected) {
                const ImFontGlyph* glyph = font->FindGlyphNoFallback(static_cast<ImWchar>(w));
                // A null glyph would be dereferenced on the next line, so this one ends the test.
                ASSERT_NE(glyph, nullptr)
                    << static_cast<unsigned>(w) << " role " << static_cast<int>(role) << " size " << size;
                // An entry without pixels would satisfy the lookup but draw nothing.
                EXPECT_TRUE(glyph->Visible) << static_cast<unsigned>(w);
            }
        }
    // A new object remembers no earlier requests, so an empty answer can only mean that the new
    // atlas has the characters.
    GlyphDemand next_run;
    for (const Case& c : cases)
        next_run.note(c.text, *rebaked.value().default_font());
    EXPECT_TRUE(next_run.take_new().empty()) << "a baked character is asked for again";
}

// The characters asked for are kept beside the atlas's cache, so the next start bakes them (and finds the
// cache baked with them).
TEST(TextsInHand, TheAskedCharactersAreKeptForTheNextStart) {
    test_support::TempWorkingFolder folder{"tavirex-glyphs "};
    // The name is derived from the cache file's: font_atlas.bin gives font_atlas_chars.txt in the
    // same folder.
    const auto file = asked_characters_path(folder.path() / "tavirex" / "font_atlas.bin");
    EXPECT_EQ(file, folder.path() / "tavirex" / "font_atlas_chars.txt");
    // A file that does not exist yet, as on a first start, reads as an empty list.
    EXPECT_TRUE(read_asked_characters(file).empty());
    // Characters of two, three and four bytes in UTF-8, in ascending order; they must come back in
    // the same order.
    const std::vector<char32_t> asked{U'ș', U'Ω', U'中', 0x1F680};
    write_asked_characters(file, asked);
    EXPECT_EQ(read_asked_characters(file), asked);
    // The key changes with the characters, so an atlas cached without them counts as another key's
    // file and is refused.
    EXPECT_NE(FontRegistry::bake_key(asked), FontRegistry::bake_key())
        << "a cache baked without them would do";
}

} // namespace
} // namespace tavirex::shell
