// Time to find the fonts through fontconfig and bake every role and size the windows use into one atlas, as
// the shell does once at start. Goal: about 0.3 s on an idle desktop core, the atlas within 2048 pixels wide.
// BM_BuildFontAtlasWithTextsInHand bakes as well the characters of texts in other scripts (Greek, Romanian,
// 60 CJK characters from the fallback font, a few emoji), as a start after such texts were shown does.

#include "gui/shell/fonts/font_registry.h"

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <string>
#include <string_view>
#include <vector>

namespace tavirex::shell {
namespace {

// Characters a few memories, stations and an info.txt in other scripts bring.
std::vector<char32_t> texts_in_hand() {
    std::vector<char32_t> out;
    for (char32_t c : std::u32string_view(U"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩαβγδεζηθικλμνξοπρστυφχψωάέήίόύώșțȘȚ🚀🎸🌊"))
        out.push_back(c);
    for (char32_t c = 0x4E2D; out.size() < 110; c += 7) // spread over the CJK block
        out.push_back(c);
    return out;
}

void bake(benchmark::State& state, const std::vector<char32_t>& extra) {
    int width = 0;
    int height = 0;
    for (auto _ : state) {
        ImFontAtlas atlas;
        std::vector<std::string> warnings;
        auto built = FontRegistry::build(atlas, warnings, extra);
        if (!built) {
            state.SkipWithError(built.error().c_str());
            return;
        }
        width = atlas.TexWidth;
        height = atlas.TexHeight;
    }
    state.counters["atlas_width"] = width;
    state.counters["atlas_height"] = height;
    state.counters["extra_characters"] = static_cast<double>(extra.size());
}

void BM_BuildFontAtlas(benchmark::State& state) {
    bake(state, {});
}
BENCHMARK(BM_BuildFontAtlas)->Unit(benchmark::kMillisecond);

void BM_BuildFontAtlasWithTextsInHand(benchmark::State& state) {
    bake(state, texts_in_hand());
}
BENCHMARK(BM_BuildFontAtlasWithTextsInHand)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tavirex::shell
