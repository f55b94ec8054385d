#pragma once
// The emulated radio's record as text, for failure messages: each frame's time before the last one, in hex.

#include "civ-sim/civ_simulator.h"

#include <chrono>
#include <fmt/format.h>
#include <string>
#include <vector>

namespace tavirex::testing_support {

inline std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    for (auto b : bytes)
        out += fmt::format("{:02X} ", b);
    return out;
}

inline std::string recorded_text(const std::vector<civsim::RecordedFrame>& recorded) {
    std::string out;
    const Instant last = recorded.empty() ? Instant{} : recorded.back().at;
    for (const auto& f : recorded)
        out += fmt::format("{:6} ms  {}\n",
                           std::chrono::duration_cast<std::chrono::milliseconds>(f.at - last).count(),
                           hex(f.bytes));
    return out;
}

} // namespace tavirex::testing_support
