/*
 * Checks the hash that tells whether a frame would look different from the one before. Each test
 * draws a small body in a headless ImGui, hashes the resulting draw data together with the texture
 * versions, and compares hashes of equal and of changed pictures. The versions are needed because
 * draw data names a texture only by its id and says nothing about its pixels.
 */
#include "gui/shell/draw_data_hash.h"
#include "headless_imgui.h"

#include <gtest/gtest.h>
#include <string>

namespace tavirex::shell {
namespace {

struct HashTest : ::testing::Test {
    testing::HeadlessImGui ui;
    TextureVersions textures;

    // Runs one whole frame and hashes it with the versions as they stand at that moment.
    template <class F> std::uint64_t hash_of(F&& body) { return hash_draw_data(ui.frame(body), textures); }
    // Frames after the first: a new ImGui window settles its size on its first frame.
    template <class F> std::uint64_t settled(F&& body) {
        hash_of(body);
        return hash_of(body);
    }
};

TEST_F(HashTest, TheSamePictureGivesTheSameHash) {
    auto body = [] { ImGui::TextUnformatted("14.074.000 MHz"); };
    const std::uint64_t first = settled(body);
    EXPECT_EQ(hash_of(body), first);
    EXPECT_EQ(hash_of(body), first);
}

TEST_F(HashTest, AnyChangeOfWhatIsDrawnChangesTheHash) {
    const std::uint64_t base = settled([] { ImGui::TextUnformatted("14.074.000"); });
    EXPECT_NE(settled([] { ImGui::TextUnformatted("14.074.001"); }), base) << "text";
    EXPECT_NE(settled([] {
                  ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 0, 0, 255));
                  ImGui::TextUnformatted("14.074.000");
                  ImGui::PopStyleColor();
              }),
              base)
        << "colour";
    // The empty item pushes the same text down, so only vertex positions differ.
    EXPECT_NE(settled([] {
                  ImGui::Dummy({0, 1});
                  ImGui::TextUnformatted("14.074.000");
              }),
              base)
        << "position";
    // The hash depends on the picture alone, not on the frames drawn in between.
    EXPECT_EQ(settled([] { ImGui::TextUnformatted("14.074.000"); }), base) << "back to the first picture";
}

TEST_F(HashTest, ClipRectanglesCount) {
    // The square ends at 50, inside both clip limits, so its vertices are equal and only the clip
    // rectangle can change the hash.
    auto clipped = [](float right) {
        return [right] {
            ImGui::GetWindowDrawList()->PushClipRect({0, 0}, {right, 300});
            ImGui::GetWindowDrawList()->AddRectFilled({10, 10}, {50, 50}, IM_COL32_WHITE);
            ImGui::GetWindowDrawList()->PopClipRect();
        };
    };
    EXPECT_NE(settled(clipped(100)), settled(clipped(120)));
}

TEST_F(HashTest, ATexturesNewPixelsChangeTheHashAlthoughTheDrawDataIsTheSame) {
    const auto texture = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(42));
    auto body = [&] { ImGui::Image(texture, {100, 50}); };
    const std::uint64_t before = settled(body);
    EXPECT_EQ(hash_of(body), before);
    // The number matches the id drawn above; the draw calls stay identical.
    textures.bump(42);
    const std::uint64_t after = hash_of(body);
    EXPECT_NE(after, before);
    EXPECT_EQ(hash_of(body), after);
    textures.bump(7); // another texture: no effect here
    EXPECT_EQ(hash_of(body), after);
}

TEST_F(HashTest, TheDisplayAreaCounts) {
    auto body = [] { ImGui::TextUnformatted("x"); };
    const std::uint64_t base = settled(body);
    // One point wider, with the same text.
    ImGui::GetIO().DisplaySize = {401, 300};
    EXPECT_NE(hash_of(body), base);
}

} // namespace
} // namespace tavirex::shell
