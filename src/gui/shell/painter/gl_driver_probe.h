#pragma once
// Which OpenGL driver the display has, asked of the probe program that lives beside this executable while the
// start goes on (fonts bake meanwhile). Asking in a process of its own keeps a software driver, and the
// compiler it loads, out of this one when the program then draws by itself.

#include "platform/process_launch.h"

#include <chrono>
#include <optional>
#include <string>

namespace tavirex::shell {

class GlDriverProbe {
  public:
    // Starts "tavirex-gl-probe" from the folder of the running executable; one that cannot be started
    // answers nothing.
    static GlDriverProbe start();

    // The renderer string the probe printed, waiting at most `limit` in all; none when it could not start,
    // failed, printed nothing or took longer (it is then stopped). Asked once: a second call answers nothing.
    std::optional<std::string> renderer(std::chrono::milliseconds limit);

  private:
    std::optional<ProgramWithOutput> running_;
};

// The first line of what the probe printed, without its line break; none when it is empty.
std::optional<std::string> probe_answer(std::string_view output);

} // namespace tavirex::shell
