#pragma once
// The memory manager's writes: one memory added, modified or deleted by its id, each on a connection of its
// own in autocommit mode. Modify and delete tell whether the memory still existed, since the ids held by a
// window change under it after an import.

#include "database/memories.h"
#include "platform/result.h"

#include <cstdint>
#include <string_view>

namespace tavirex {

inline constexpr std::string_view kUpdateMemorySql =
    "UPDATE memories SET category = ?1, name = ?2, frequency = ?3, mode = ?4, is_data = ?5, filter = ?6, "
    "preamp = ?7 WHERE id = ?8";
inline constexpr std::string_view kDeleteMemorySql = "DELETE FROM memories WHERE id = ?1";

// Inserts one new memory.
Status add_memory(const MemoryRow& memory);

// Replaces every field of the memory `id`; false (and nothing changed) when no memory has that id.
Result<bool> modify_memory(std::int32_t id, const MemoryRow& memory);

// Deletes the memory `id`; false when no memory has that id.
Result<bool> delete_memory(std::int32_t id);

} // namespace tavirex
