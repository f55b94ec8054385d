#pragma once
// How the stored memories are grouped and lit wherever they are listed (the bands window's memories tab, the
// memory manager's list and its category choice): the categories in order, the rows of each, and which rows
// stand near the current frequency.

#include "database/memories.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tavirex {

// One category and the positions, in the listed memories, of the memories that belong to it.
struct MemoryGroup {
    std::string category;
    std::vector<std::uint32_t> rows; // in list order (by ascending frequency as loaded)
    bool operator==(const MemoryGroup&) const = default;
};

// The categories of the memories, sorted by byte order, each once, with the rows whose category is exactly
// the group's text.
std::vector<MemoryGroup> group_memories(std::span<const MemoryEntry> memories);

// A memory at most 1000 Hz from the current frequency is lit.
bool memory_is_lit(std::uint64_t memory_hz, std::uint64_t current_hz);

} // namespace tavirex
