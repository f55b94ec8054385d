#include "gui/shell/painter/drawing_choice.h"

#include <array>

namespace tavirex::shell {

DrawingChoice drawing_choice_from(const char* value) {
    if (value == nullptr) return DrawingChoice::AskDriver;
    const std::string_view v(value);
    if (v == "0") return DrawingChoice::Driver;
    if (v == "1") return DrawingChoice::Program;
    return DrawingChoice::AskDriver;
}

bool is_software_gl_renderer(std::string_view renderer) {
    // Mesa's rasterisers (llvmpipe, softpipe, the old swrast) and the generic name some builds report.
    constexpr std::array<std::string_view, 4> names = {"llvmpipe", "softpipe", "swrast",
                                                       "Software Rasterizer"};
    for (std::string_view name : names)
        if (renderer.find(name) != std::string_view::npos) return true;
    return false;
}

} // namespace tavirex::shell
