#pragma once
// The VFO display's frequency text: MHz with exactly six decimals ("14.074000").

#include <cstdint>
#include <string>

namespace tavirex {

std::string frequency_text_of(std::uint64_t hz);

} // namespace tavirex
