#pragma once
// Reading files from outside: only regular files are opened (a pipe or a device would block or never end),
// errors are French texts, and a whole file read into memory has a cap on its size.

#include "platform/file_descriptor.h"
#include "platform/result.h"

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>

namespace tavirex {

// The French description of an `errno` value met while opening or reading a file.
std::string file_error_text(int error);

// The file opened for reading, when it is a regular file; otherwise (missing, denied, a folder, a pipe or a
// device) the reason, without waiting on the file.
Result<FileDescriptor> open_regular_file(const std::filesystem::path& file);

// Reads up to `buffer.size()` bytes, going on after a signal; 0 at the end. An error with its reason.
Result<std::size_t> read_some(const FileDescriptor& file, std::span<char> buffer);

// The file's bytes; an error with the reason when it cannot be opened or read, and when it holds more than
// `limit` bytes.
Result<std::string> read_file_capped(const std::filesystem::path& file, std::size_t limit);

} // namespace tavirex
