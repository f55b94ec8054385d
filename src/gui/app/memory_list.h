#pragma once
// The stored memories as the windows list them: the entries as the store returned them, and their grouping
// by category, built once when the list is replaced (on the store's worker where it reads them) so that no
// frame walks the whole list. A copy is a cheap snapshot: the list is only ever replaced whole, and a
// snapshot taken before stays valid while the rest of a frame draws from it.

#include "database/memories.h"
#include "gui/app/memory_groups.h"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

namespace tavirex {

class MemoryList {
  public:
    MemoryList() = default;
    // Implicit: what the store returned becomes the list.
    MemoryList(std::vector<MemoryEntry> entries); // NOLINT(google-explicit-constructor)
    MemoryList(std::initializer_list<MemoryEntry> entries) : MemoryList(std::vector<MemoryEntry>(entries)) {}

    const std::vector<MemoryEntry>& entries() const { return contents().entries; }
    const std::vector<MemoryGroup>& groups() const { return contents().groups; }
    operator std::span<const MemoryEntry>() const { return entries(); } // NOLINT(google-explicit-constructor)

    bool empty() const { return entries().empty(); }
    std::size_t size() const { return entries().size(); }
    const MemoryEntry& operator[](std::size_t i) const { return entries()[i]; }
    const MemoryEntry& front() const { return entries().front(); }
    std::vector<MemoryEntry>::const_iterator begin() const { return entries().begin(); }
    std::vector<MemoryEntry>::const_iterator end() const { return entries().end(); }

    bool operator==(const MemoryList& other) const { return entries() == other.entries(); }

  private:
    struct Contents {
        std::vector<MemoryEntry> entries;
        std::vector<MemoryGroup> groups;
    };
    const Contents& contents() const;

    std::shared_ptr<const Contents> contents_;
};

} // namespace tavirex
