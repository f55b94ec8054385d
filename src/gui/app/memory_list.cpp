/*
 * Holds entries and groups in one shared constant block; a default-constructed list reads a static
 * empty one instead.
 */
#include "gui/app/memory_list.h"

#include <utility>

namespace tavirex {

MemoryList::MemoryList(std::vector<MemoryEntry> entries) {
    // Grouped first, because the next line moves the entries away.
    std::vector<MemoryGroup> groups = group_memories(entries);
    contents_ = std::make_shared<const Contents>(Contents{std::move(entries), std::move(groups)});
}

const MemoryList::Contents& MemoryList::contents() const {
    static const Contents kEmpty;
    return contents_ ? *contents_ : kEmpty;
}

} // namespace tavirex
