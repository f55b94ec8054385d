#pragma once
// The help window's reload: the operator edits "info.txt" outside the program and reads it in again.

#include <filesystem>
#include <string>

namespace tavirex {

// Replaces `info_text` with the whole of `file` when it reads as UTF-8 text within the start-up bounds;
// otherwise leaves it as it was. Never creates or writes the file. True when the text was replaced.
bool reload_info_text(std::string& info_text, const std::filesystem::path& file);

} // namespace tavirex
