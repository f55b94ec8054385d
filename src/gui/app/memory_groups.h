#pragma once
// How the stored memories are grouped and lit wherever they are listed (the bands window's memories tab and
// the memory manager's list): the categories in order, the memories of one category, and which rows stand
// near the current frequency.

#include "database/memories.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavirex {

// The categories of the memories, sorted by byte order, each once.
std::vector<std::string> memory_categories(std::span<const MemoryEntry> memories);

// Copies of the memories whose category is exactly `category`, in list order: a click on a row may replace
// the list while the rest of the group is drawn.
std::vector<MemoryEntry> memories_in_category(std::span<const MemoryEntry> memories,
                                              std::string_view category);

// A memory at most 1000 Hz from the current frequency is lit.
bool memory_is_lit(std::uint64_t memory_hz, std::uint64_t current_hz);

} // namespace tavirex
