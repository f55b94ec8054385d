#include "gui/app/memory_groups.h"

#include <algorithm>

namespace tavirex {

std::vector<std::string> memory_categories(std::span<const MemoryEntry> memories) {
    std::vector<std::string> categories;
    categories.reserve(memories.size());
    for (const MemoryEntry& memory : memories)
        categories.push_back(memory.category);
    std::sort(categories.begin(), categories.end());
    categories.erase(std::unique(categories.begin(), categories.end()), categories.end());
    return categories;
}

std::vector<MemoryEntry> memories_in_category(std::span<const MemoryEntry> memories,
                                              std::string_view category) {
    std::vector<MemoryEntry> group;
    for (const MemoryEntry& memory : memories)
        if (memory.category == category) group.push_back(memory);
    return group;
}

bool memory_is_lit(std::uint64_t memory_hz, std::uint64_t current_hz) {
    return (memory_hz > current_hz ? memory_hz - current_hz : current_hz - memory_hz) <= 1000;
}

} // namespace tavirex
