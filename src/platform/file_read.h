#pragma once
// Reading a whole file from outside into memory, with a cap on its size.

#include "platform/result.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace tavirex {

// The file's bytes; an error with the system's description when it cannot be opened or read, and when it
// holds more than `limit` bytes.
Result<std::string> read_file_capped(const std::filesystem::path& file, std::size_t limit);

} // namespace tavirex
