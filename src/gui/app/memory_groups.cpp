#include "gui/app/memory_groups.h"

#include <map>
#include <string_view>

namespace tavirex {

std::vector<MemoryGroup> group_memories(std::span<const MemoryEntry> memories) {
    // Built once per new list of up to a million memories: rows mostly come grouped, so a category is looked
    // up only when it differs from the row before.
    std::map<std::string_view, std::vector<std::uint32_t>> rows_of;
    std::vector<std::uint32_t>* current = nullptr;
    const std::string* previous = nullptr;
    for (std::uint32_t i = 0; i < memories.size(); ++i) {
        const MemoryEntry& memory = memories[i];
        if (previous == nullptr || *previous != memory.category) {
            previous = &memory.category;
            current = &rows_of[memory.category];
        }
        current->push_back(i);
    }
    std::vector<MemoryGroup> groups;
    groups.reserve(rows_of.size());
    for (auto& [category, rows] : rows_of)
        groups.push_back(MemoryGroup{std::string(category), std::move(rows)});
    return groups;
}

bool memory_is_lit(std::uint64_t memory_hz, std::uint64_t current_hz) {
    return (memory_hz > current_hz ? memory_hz - current_hz : current_hz - memory_hz) <= 1000;
}

} // namespace tavirex
