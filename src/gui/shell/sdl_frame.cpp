/*
 * Fills in ImGui's size, scale and time step from SDL, keeping the last counter reading between
 * frames.
 */
#include "gui/shell/sdl_frame.h"

#include <imgui.h>

namespace tavirex::shell {

namespace {

constexpr float kFirstStep = 1.0f / 60.0f;

} // namespace

float SdlFrame::step_seconds(std::uint64_t previous, std::uint64_t now, std::uint64_t frequency) {
    // Zero stands for no earlier reading.
    if (previous == 0 || frequency == 0) return kFirstStep;
    if (now <= previous) return 1.0f / static_cast<float>(frequency);
    return static_cast<float>(static_cast<double>(now - previous) / static_cast<double>(frequency));
}

void SdlFrame::start(SDL_Window* window, ImGuiIO& io) {
    int w = 0, h = 0, pixels_w = 0, pixels_h = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowSizeInPixels(window, &pixels_w, &pixels_h);
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0) w = h = 0;
    io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
    // A window without size keeps its last scale, which avoids a division by zero; 1600 pixels
    // over 800 points give 2.
    if (w > 0 && h > 0)
        io.DisplayFramebufferScale = ImVec2(static_cast<float>(pixels_w) / static_cast<float>(w),
                                            static_cast<float>(pixels_h) / static_cast<float>(h));
    std::uint64_t now = SDL_GetPerformanceCounter();
    io.DeltaTime = step_seconds(previous_, now, SDL_GetPerformanceFrequency());
    // Moves on by the one tick that step_seconds() reported for a stalled counter, and never stays
    // at zero.
    if (now <= previous_) now = previous_ + 1;
    previous_ = now;
}

} // namespace tavirex::shell
