/*
 * Divides the hertz by a million: 7100000 gives "7.100000".
 */
#include "gui/app/frequency_text.h"

#include <fmt/core.h>

namespace tavirex {

std::string frequency_text_of(std::uint64_t hz) {
    return fmt::format("{:.6f}", static_cast<double>(hz) / 1000000.0);
}

} // namespace tavirex
