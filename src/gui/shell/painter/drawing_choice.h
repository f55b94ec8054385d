#pragma once
// Who draws the windows when OpenGL is chosen: the OpenGL driver, or the program itself when the driver is
// only a software rasteriser (no graphics card, a virtual machine, a remote or virtual display), where the
// program's own painter costs a fraction of the driver's time and memory. TAVIREX_SOFTWARE_DRAWING set to "0"
// keeps the driver in every case, "1" makes the program draw in every case.

#include <optional>
#include <string_view>

namespace tavirex::shell {

enum class DrawingChoice : unsigned char { Driver, Program, AskDriver };

// The choice from the variable's value (null when it is not set); anything but "0" and "1" asks the driver.
DrawingChoice drawing_choice_from(const char* value);

// Whether an OpenGL renderer string (GL_RENDERER) names a software rasteriser.
bool is_software_gl_renderer(std::string_view renderer);

} // namespace tavirex::shell
