// Time to find the fonts through fontconfig and bake every role and size the windows use into one atlas, as
// the shell does once at start. Goal: about 0.3 s on an idle desktop core, the atlas within 2048 pixels wide.

#include "gui/shell/font_registry.h"

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <string>
#include <vector>

namespace tavirex::shell {
namespace {

void BM_BuildFontAtlas(benchmark::State& state) {
    int width = 0;
    int height = 0;
    for (auto _ : state) {
        ImFontAtlas atlas;
        std::vector<std::string> warnings;
        auto built = FontRegistry::build(atlas, warnings);
        if (!built) {
            state.SkipWithError(built.error().c_str());
            return;
        }
        width = atlas.TexWidth;
        height = atlas.TexHeight;
    }
    state.counters["atlas_width"] = width;
    state.counters["atlas_height"] = height;
}
BENCHMARK(BM_BuildFontAtlas)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tavirex::shell
