#include "gui/app/memory_groups.h"

#include <set>

namespace tavirex {

std::vector<std::string> memory_categories(std::span<const MemoryEntry> memories) {
    // Drawn each frame over lists of up to a million memories: one pass that looks a category up only when
    // it differs from the row before (rows mostly come grouped), instead of copying and sorting them all.
    std::set<std::string_view> seen;
    const std::string* previous = nullptr;
    for (const MemoryEntry& memory : memories) {
        if (previous != nullptr && *previous == memory.category) continue;
        previous = &memory.category;
        seen.insert(memory.category);
    }
    return {seen.begin(), seen.end()};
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
