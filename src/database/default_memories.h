#pragma once
// The memories a new (or emptied) memory table is filled with.

#include "database/memories.h"

#include <array>

namespace tavirex {

extern const std::array<MemoryRow, 23> kDefaultMemories;

} // namespace tavirex
