#pragma once
// The VFO display's frequency text: MHz with exactly six decimals ("14.074000"), exact for every value.
// Header-only so the window logic, which does not link the state library, formats it the same way.

#include <cstdint>
#include <fmt/format.h>
#include <string>

namespace tavirex {

inline std::string frequency_text_of(std::uint64_t hz) {
    return fmt::format("{}.{:06}", hz / 1'000'000, hz % 1'000'000);
}

} // namespace tavirex
