#pragma once
// An ImGui context without a window or a renderer, to build frames and look at their draw data.

#include <imgui.h>

namespace tavirex::shell::testing {

class HeadlessImGui {
  public:
    explicit HeadlessImGui(ImFontAtlas* atlas = nullptr) : context_(ImGui::CreateContext(atlas)) {
        ImGui::SetCurrentContext(context_);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = {400, 300};
        io.DeltaTime = 1.0f / 60.0f;
        if (atlas == nullptr) {
            io.Fonts->AddFontDefault();
            io.Fonts->Build();
        }
    }
    ~HeadlessImGui() { ImGui::DestroyContext(context_); }
    HeadlessImGui(const HeadlessImGui&) = delete;
    HeadlessImGui& operator=(const HeadlessImGui&) = delete;

    // Runs one frame with `body` inside a fixed window; returns the frame's draw data.
    template <class F> ImDrawData& frame(F&& body) {
        ImGui::SetCurrentContext(context_);
        ImGui::NewFrame();
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize({400, 300});
        ImGui::Begin("test", nullptr, ImGuiWindowFlags_NoDecoration);
        body();
        ImGui::End();
        ImGui::Render();
        return *ImGui::GetDrawData();
    }

  private:
    ImGuiContext* context_;
};

} // namespace tavirex::shell::testing
