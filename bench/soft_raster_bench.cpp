// Time to clear and draw, on the CPU, a frame like each of the program's two busiest windows: the scope (the
// spectrum panel with its grid, trace fill and trace, the waterfall picture, frequency labels) and the
// metering window (five bars of rounded segments, buttons). Each frame is built once; only drawing is timed,
// the window's background folded into the clear colour as the program does.

#include "gui/shell/backdrop_fold.h"
#include "gui/shell/headless_imgui.h"
#include "gui/shell/painter/soft_damage.h"
#include "gui/shell/painter/soft_raster.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <imgui.h>
#include <memory>
#include <vector>

namespace tavirex::shell {
namespace {

ImTextureID id_of(const SoftImage& image) {
    return const_cast<SoftImage*>(&image);
}

// A small repeatable noise source, so every run draws the same picture.
struct Noise {
    std::uint32_t state = 12345;
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

// An ImGui context with its font atlas as a coverage picture, one window filling a picture of `size`.
class Scene {
  public:
    explicit Scene(ImVec2 size) : size_(size), pixels_(static_cast<std::size_t>(size.x * size.y)) {
        unsigned char* alpha = nullptr;
        int width = 0, height = 0;
        ImGui::GetIO().Fonts->GetTexDataAsAlpha8(&alpha, &width, &height);
        atlas_ = SoftImage::from_coverage(width, height, {alpha, static_cast<std::size_t>(width * height)});
        ImGui::GetIO().Fonts->SetTexID(id_of(atlas_));
        ImGui::GetIO().DisplaySize = size;
        ImGui::GetStyle().WindowPadding = {5, 5};
        ImGui::GetStyle().Colors[ImGuiCol_WindowBg].w = 1.0f; // the program's themes paint opaque windows
    }

    template <class F> void build(F&& body) {
        for (int i = 0; i < 2; ++i) { // a new window settles its layout in its first frame
            ImGui::NewFrame();
            ImGui::SetNextWindowPos({0, 0});
            ImGui::SetNextWindowSize(size_);
            ImGui::Begin("window", nullptr, ImGuiWindowFlags_NoDecoration);
            body();
            ImGui::End();
            ImGui::Render();
        }
        data_ = ImGui::GetDrawData(); // the context's own, kept until its next frame
    }

    void run(benchmark::State& state, const SoftImage* picture = nullptr) {
        ImDrawData& data = *data_;
        const SoftTarget target{pixels_.data(), static_cast<int>(size_.x), static_cast<int>(size_.y),
                                static_cast<int>(size_.x)};
        const float backdrop[4] = {0.1f, 0.1f, 0.12f, 1.0f};
        // As the program draws: the window's background becomes the clear colour.
        const BackdropFold fold(data, backdrop, ImGui::GetIO().Fonts->TexUvWhitePixel, id_of(atlas_));
        const float* clear = fold.clear_rgba();
        const auto lookup = [&](void* id) -> const SoftImage* {
            if (id == id_of(atlas_)) return &atlas_;
            return (picture != nullptr && id == id_of(*picture)) ? picture : nullptr;
        };
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state) {
            soft_clear(target, clear);
            soft_draw(target, data, lookup);
            benchmark::DoNotOptimize(pixels_.data());
            benchmark::ClobberMemory();
        }
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        state.counters["ms_per_frame"] = spent.count() / static_cast<double>(state.iterations());
        state.counters["triangles"] = data.TotalIdxCount / 3;
    }

    // The tile prints a window takes of its frame to find what changed, before drawing any of it.
    void prints(benchmark::State& state, const SoftImage* picture = nullptr) {
        const float clear[4] = {0.1f, 0.1f, 0.12f, 1.0f};
        const auto lookup = [&](void* id) -> const SoftImage* {
            if (id == id_of(atlas_)) return &atlas_;
            return (picture != nullptr && id == id_of(*picture)) ? picture : nullptr;
        };
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state) {
            SoftTiles tiles =
                soft_fingerprint(static_cast<int>(size_.x), static_cast<int>(size_.y), *data_, clear, lookup);
            benchmark::DoNotOptimize(tiles.prints.data());
        }
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        state.counters["ms_per_frame"] = spent.count() / static_cast<double>(state.iterations());
    }

  private:
    testing::HeadlessImGui ui_;
    ImVec2 size_;
    SoftImage atlas_;
    std::vector<std::uint32_t> pixels_;
    ImDrawData* data_ = nullptr;
};

enum TraceParts { kFill = 1, kLines = 2, kWholeTrace = kFill | kLines };

// The spectrum's trace over a panel 580 x 80 from `o`: a fill under it fading out, and its segments.
void spectrum_trace(ImDrawList* draw, ImVec2 o, ImVec2 panel_max, int parts = kWholeTrace) {
    constexpr int kPoints = 475;

    Noise noise;
    std::vector<ImVec2> trace(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        const float peak = std::exp(-std::pow((static_cast<float>(i) - 160.0f) / 6.0f, 2.0f)) +
                           0.6f * std::exp(-std::pow((static_cast<float>(i) - 330.0f) / 3.0f, 2.0f));
        const float level = 0.15f + 0.1f * noise.next() + 0.7f * peak;
        trace[static_cast<std::size_t>(i)] = {o.x + 580.0f * static_cast<float>(i) / (kPoints - 1),
                                              panel_max.y - 2 - 74 * level};
    }
    // The fill under the trace: a quad a segment, opaque-ish at the trace, transparent at the bottom.
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    const ImU32 fill = IM_COL32(80, 170, 255, 40), none = IM_COL32(80, 170, 255, 0);
    if (parts & kFill) draw->PrimReserve((kPoints - 1) * 6, (kPoints - 1) * 4);
    for (std::size_t i = 0; (parts & kFill) && i + 1 < trace.size(); ++i) {
        const auto base = static_cast<ImDrawIdx>(draw->_VtxCurrentIdx);
        for (int k : {0, 1, 2, 0, 2, 3})
            draw->PrimWriteIdx(static_cast<ImDrawIdx>(base + k));
        draw->PrimWriteVtx(trace[i], uv, fill);
        draw->PrimWriteVtx(trace[i + 1], uv, fill);
        draw->PrimWriteVtx({trace[i + 1].x, panel_max.y}, uv, none);
        draw->PrimWriteVtx({trace[i].x, panel_max.y}, uv, none);
    }
    for (std::size_t i = 0; (parts & kLines) && i + 1 < trace.size(); ++i) {
        const auto heat = static_cast<int>(255.0f * (panel_max.y - trace[i].y) / 80.0f);
        draw->AddLine(trace[i], trace[i + 1], IM_COL32(heat, 200, 255 - heat, 255), 1.5f);
    }
}

void scope_window(const SoftImage& waterfall) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 o = ImGui::GetCursorScreenPos();
    const ImVec2 panel_max{o.x + 580, o.y + 80};
    draw->AddRectFilled(o, panel_max, IM_COL32(18, 22, 30, 255), 4);
    for (int i = 1; i < 10; ++i) {
        const float x = o.x + 58.0f * static_cast<float>(i);
        draw->AddLine({x, o.y}, {x, panel_max.y}, IM_COL32(255, 255, 255, 30));
    }
    for (int i = 1; i < 4; ++i) {
        const float y = o.y + 20.0f * static_cast<float>(i);
        draw->AddLine({o.x, y}, {panel_max.x, y}, IM_COL32(255, 255, 255, 30));
    }
    spectrum_trace(draw, o, panel_max);

    const ImVec2 picture{o.x, panel_max.y + 5};
    draw->AddImage(id_of(waterfall), picture, {picture.x + 580, picture.y + 400});
    ImGui::SetCursorScreenPos({o.x, picture.y + 405});
    ImGui::TextUnformatted("14.000  14.050  14.100  14.150  14.200  14.250");
    ImGui::TextUnformatted("REF -10 dB");
}

void metering_window() {
    static const char* const kBars[] = {"S", "Po", "SWR", "ALC", "COMP"};
    ImDrawList* draw = ImGui::GetWindowDrawList();
    for (int bar = 0; bar < 5; ++bar) {
        ImGui::TextUnformatted(kBars[bar]);
        const ImVec2 o = ImGui::GetCursorScreenPos();
        draw->AddRectFilled(o, {o.x + 270, o.y + 12}, IM_COL32(30, 34, 40, 255), 4);
        const int lit = 12 + bar * 9;
        for (int i = 0; i < 60; ++i) {
            const float x = o.x + 3 + 4.4f * static_cast<float>(i);
            const ImU32 col = i >= lit ? IM_COL32(50, 60, 60, 255)
                                       : (i < 40 ? IM_COL32(60, 220, 90, 255) : IM_COL32(240, 80, 40, 255));
            draw->AddRectFilled({x, o.y + 2}, {x + 3.6f, o.y + 10}, col, 1.0f);
        }
        ImGui::Dummy({270, 16});
    }
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 4);
    static const char* const kButtons[] = {"AGC F", "NB", "NR", "ATT", "P.AMP1", "TUNE", "FIL1", "FIL2"};
    for (int i = 0; i < 8; ++i) {
        if (i % 4 != 0) ImGui::SameLine();
        ImGui::Button(kButtons[i], {62, 24});
    }
    ImGui::PopStyleVar();
}

const SoftImage& waterfall_picture() {
    static const auto waterfall = [] {
        Noise noise;
        std::vector<std::uint8_t> rgba;
        for (int i = 0; i < 475 * 200; ++i) {
            const float v = noise.next();
            rgba.insert(rgba.end(),
                        {static_cast<std::uint8_t>(255 * v * v), static_cast<std::uint8_t>(200 * v),
                         static_cast<std::uint8_t>(255 * (1 - v)), 255});
        }
        return SoftImage::from_rgba(475, 200, rgba);
    }();
    return waterfall;
}
Scene& scope_scene() {
    static const auto scene = [] {
        auto s = std::make_unique<Scene>(ImVec2{590, 560});
        s->build([] { scope_window(waterfall_picture()); });
        return s;
    }();
    return *scene;
}

void BM_ScopeWindow(benchmark::State& state) {
    scope_scene().run(state, &waterfall_picture());
}
BENCHMARK(BM_ScopeWindow)->Unit(benchmark::kMillisecond);

void BM_ScopeWindowTilePrints(benchmark::State& state) {
    scope_scene().prints(state, &waterfall_picture());
}
BENCHMARK(BM_ScopeWindowTilePrints)->Unit(benchmark::kMillisecond);

// The trace alone, most of the scope's triangles: whole, its fill alone (tall thin triangles) and its lines
// alone (small ones).
std::unique_ptr<Scene> trace_scene(int parts) {
    auto s = std::make_unique<Scene>(ImVec2{590, 90});
    s->build([parts] {
        const ImVec2 o = ImGui::GetCursorScreenPos();
        spectrum_trace(ImGui::GetWindowDrawList(), o, {o.x + 580, o.y + 80}, parts);
    });
    return s;
}
void BM_SpectrumTrace(benchmark::State& state) {
    static const auto scene = trace_scene(kWholeTrace);
    scene->run(state);
}
BENCHMARK(BM_SpectrumTrace)->Unit(benchmark::kMillisecond);
void BM_TraceFill(benchmark::State& state) {
    static const auto scene = trace_scene(kFill);
    scene->run(state);
}
BENCHMARK(BM_TraceFill)->Unit(benchmark::kMillisecond);
void BM_TraceLines(benchmark::State& state) {
    static const auto scene = trace_scene(kLines);
    scene->run(state);
}
BENCHMARK(BM_TraceLines)->Unit(benchmark::kMillisecond);

void BM_MeteringWindow(benchmark::State& state) {
    static const auto scene = [] {
        auto s = std::make_unique<Scene>(ImVec2{280, 500});
        s->build(metering_window);
        return s;
    }();
    scene->run(state);
}
BENCHMARK(BM_MeteringWindow)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tavirex::shell
