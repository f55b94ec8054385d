/*
 * Checks that redrawing only the changed parts of a picture gives the same pixels as drawing the
 * whole frame. A fingerprint gives each tile of the target a print; comparing two fingerprints
 * yields a limited number of regions, and each region is cleared and drawn again. The first test
 * feeds made-up prints to that comparison, while the fixture's tests use real ImGui frames. The
 * pixels and the prints must describe the same frame, so an update returns the new prints for the
 * next one.
 */
#include "gui/shell/headless_imgui.h"
#include "gui/shell/painter/soft_damage.h"
#include "gui/shell/painter/soft_raster.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <vector>

namespace tavirex::shell {
namespace {

// Builds a tile grid without drawing: the prints are 7 except for the listed tiles, counted row by
// row, which get 8 and so differ from a plain grid. Both divisions round up, so a part tile at the
// edge still counts: width 100 gives (100 + 31) / 32 = 4 columns.
SoftTiles tiles_of(int width, int height, std::initializer_list<int> changed = {}) {
    SoftTiles tiles;
    tiles.width = width;
    tiles.height = height;
    tiles.columns = (width + SoftTiles::kTileWidth - 1) / SoftTiles::kTileWidth;
    tiles.rows = (height + SoftTiles::kTileHeight - 1) / SoftTiles::kTileHeight;
    tiles.prints.assign(static_cast<std::size_t>(tiles.columns * tiles.rows), 7);
    for (int t : changed)
        tiles.prints[static_cast<std::size_t>(t)] = 8;
    return tiles;
}

// The right and bottom edges lie outside a region: {0, 0, 32, 16} covers x = 31 but not x = 32.
bool covers(const std::vector<SoftRegion>& regions, int x, int y) {
    for (const SoftRegion& r : regions)
        if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return true;
    return false;
}

TEST(SoftDamage, RegionsAreTheChangedTilesMergedDownToTheLimit) {
    // 100 x 40: 4 columns of tiles (the last 4 pixels wide), 3 rows (the last 8 high).
    const SoftTiles before = tiles_of(100, 40);
    EXPECT_TRUE(damaged_regions(before, tiles_of(100, 40), 4).empty());
    EXPECT_EQ(damaged_regions(before, tiles_of(100, 40, {0}), 4), (std::vector<SoftRegion>{{0, 0, 32, 16}}));
    // Tile 11 is column 3, row 2, so it starts at 96, 32; its region is cut at 100, 40 instead of
    // running on to 128, 48.
    EXPECT_EQ(damaged_regions(before, tiles_of(100, 40, {11}), 4),
              (std::vector<SoftRegion>{{96, 32, 100, 40}}));
    // A column of two tiles stacks into one region.
    EXPECT_EQ(damaged_regions(before, tiles_of(100, 40, {1, 5}), 4),
              (std::vector<SoftRegion>{{32, 0, 64, 32}}));
    // A width of 120 also makes 4 columns, with the same print in each tile, so only the recorded
    // size can tell the two apart.
    EXPECT_EQ(damaged_regions(before, tiles_of(120, 40), 4), (std::vector<SoftRegion>{{0, 0, 120, 40}}))
        << "another size: all of it";

    // No two of these five tiles share an edge, so a limit below five forces regions that take in
    // unchanged tiles. That is why coverage is checked and not the exact regions.
    const SoftTiles scattered = tiles_of(100, 40, {0, 3, 6, 8, 11});
    for (std::size_t limit : {1u, 2u, 3u, 8u}) {
        const std::vector<SoftRegion> regions = damaged_regions(before, scattered, limit);
        EXPECT_LE(regions.size(), limit);
        for (int t : {0, 3, 6, 8, 11}) {
            const int x = (t % 4) * SoftTiles::kTileWidth, y = (t / 4) * SoftTiles::kTileHeight;
            EXPECT_TRUE(covers(regions, x, y)) << "tile " << t << " with at most " << limit << " regions";
        }
    }
}

// A picture updated region by region must come out exactly as the same frame drawn whole.
class SoftDamageFrames : public ::testing::Test {
  protected:
    static constexpr int kWidth = 400, kHeight = 300;

    // Members are built before this body runs, so ui_ has already set the context that GetIO()
    // needs. ImGui then knows the two images by the addresses of atlas_ and picture_, which find()
    // compares.
    SoftDamageFrames() {
        unsigned char* alpha = nullptr;
        int w = 0, h = 0;
        ImGui::GetIO().Fonts->GetTexDataAsAlpha8(&alpha, &w, &h);
        atlas_ = SoftImage::from_coverage(w, h, {alpha, static_cast<std::size_t>(w * h)});
        ImGui::GetIO().Fonts->SetTexID(&atlas_);
        std::vector<std::uint8_t> rgba(16 * 8 * 4);
        for (std::size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 255 : i * 7);
        picture_ = SoftImage::from_rgba(16, 8, rgba);
    }

    // A meter of `lit` segments, a text, a fading fill and the picture.
    ImDrawData& frame(int lit, const char* text) {
        return ui_.frame([&] {
            ImDrawList* draw = ImGui::GetWindowDrawList();
            // Going from 10 to 25 lit recolours segments 10 to 24 alone, from x = 70 to 158.
            for (int i = 0; i < 40; ++i)
                draw->AddRectFilled({10.0f + 6 * i, 20}, {14.0f + 6 * i, 34},
                                    i < lit ? 0xFF20E070 : 0xFF203020, 1.0f);
            ImGui::SetCursorPos({10, 50});
            ImGui::TextUnformatted(text);
            draw->AddRectFilledMultiColor({10, 100}, {390, 180}, 0x6040A0FF, 0x6040A0FF, 0x0040A0FF,
                                          0x0040A0FF);
            draw->AddLine({10, 140}, {390, 120 + lit * 0.5f}, 0xFFFFE000, 1.5f);
            draw->AddImage(&picture_, {200, 200}, {392, 296});
        });
    }

    std::vector<std::uint32_t> draw_whole(const ImDrawData& data) {
        std::vector<std::uint32_t> pixels(kWidth * kHeight);
        const SoftTarget target{pixels.data(), kWidth, kHeight, kWidth};
        soft_clear(target, kClear);
        soft_draw(target, data, [this](void* id) { return find(id); });
        return pixels;
    }

    // Draws `data` over `pixels` (which hold the frame whose prints are `before`) region by region.
    SoftTiles update(std::vector<std::uint32_t>& pixels, const SoftTiles& before, const ImDrawData& data,
                     std::size_t* region_count = nullptr) {
        SoftTiles now =
            soft_fingerprint(kWidth, kHeight, data, kClear, [this](void* id) { return find(id); });
        const SoftTarget target{pixels.data(), kWidth, kHeight, kWidth};
        const std::vector<SoftRegion> regions = damaged_regions(before, now, 4);
        for (const SoftRegion& r : regions) {
            // The old pixels must go first: the fading fill is translucent and would otherwise
            // blend over the previous frame.
            soft_clear(target, kClear, r);
            soft_draw(
                target, data, [this](void* id) { return find(id); }, r);
        }
        if (region_count) *region_count = regions.size();
        return now;
    }

    const SoftImage* find(void* id) const {
        if (id == &atlas_) return &atlas_;
        return id == &picture_ ? &picture_ : nullptr;
    }

    static constexpr float kClear[4] = {0.1f, 0.1f, 0.12f, 1.0f};
    testing::HeadlessImGui ui_;
    SoftImage atlas_, picture_;
};

TEST_F(SoftDamageFrames, AFrameUpdatedByRegionsEqualsTheFrameDrawnWhole) {
    // The draw data belongs to ImGui and is replaced by the next frame, so each frame() result is
    // used up before the next call, and the same frame is built anew wherever it is needed again.
    std::vector<std::uint32_t> pixels = draw_whole(frame(10, "S5"));
    SoftTiles prints =
        soft_fingerprint(kWidth, kHeight, frame(10, "S5"), kClear, [this](void* id) { return find(id); });

    std::size_t regions = 0;
    prints = update(pixels, prints, frame(10, "S5"), &regions);
    EXPECT_EQ(regions, 0u) << "the same frame again changes nothing";

    prints = update(pixels, prints, frame(25, "S9+10"), &regions);
    EXPECT_GT(regions, 0u);
    EXPECT_EQ(pixels, draw_whole(frame(25, "S9+10"))) << "meter, text and line moved";

    // Same geometry, new texels: the picture's tiles change with its version.
    std::vector<std::uint8_t> row(16 * 4, 200);
    ASSERT_TRUE(picture_.replace_rows(3, 1, row));
    prints = update(pixels, prints, frame(25, "S9+10"), &regions);
    EXPECT_GT(regions, 0u);
    EXPECT_EQ(pixels, draw_whole(frame(25, "S9+10"))) << "a texture row replaced";
}

// A line's first glyphs come in one group of triangles, wider than a few tiles: a changed glyph redraws its
// own tiles only, not the group's.
TEST_F(SoftDamageFrames, AGlyphChangedRedrawsItsOwnTilesNotTheLine) {
    const auto text = [&](const char* line) {
        return ui_.frame([&] {
            ImGui::SetCursorPos({10, 50});
            ImGui::TextUnformatted(line);
        });
    };
    const auto find_image = [this](void* id) { return find(id); };
    const SoftTiles before = soft_fingerprint(kWidth, kHeight, text("7 Signal level"), kClear, find_image);
    const SoftTiles after = soft_fingerprint(kWidth, kHeight, text("9 Signal level"), kClear, find_image);
    const std::vector<SoftRegion> regions = damaged_regions(before, after, 4);
    ASSERT_FALSE(regions.empty());
    EXPECT_TRUE(covers(regions, 12, 55));
    // Within the group of the first eight glyphs, a tile on.
    const int same = 10 + static_cast<int>(ImGui::CalcTextSize("7 Signa").x) + 1;
    // Guards the check below: the point must be at 40 or beyond, past the first tile's right edge
    // at 32, or it could lie in a tile that the changed glyph redraws.
    ASSERT_GE(same, SoftTiles::kTileWidth + 8);
    EXPECT_FALSE(covers(regions, same, 55)) << "the glyphs after it did not change";
}

} // namespace
} // namespace tavirex::shell
