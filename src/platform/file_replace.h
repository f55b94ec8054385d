#pragma once
// Replacing a file's contents so that a failure never destroys the old file: the new contents go to a
// temporary file in the same folder, are flushed to the disk, and only then renamed over the old name.

#include "platform/result.h"

#include <filesystem>
#include <string_view>

namespace tavirex {

// Writes the contents to the file, all or nothing: on any failure the file keeps its old contents (or stays
// missing) and no temporary file is left behind. A new file gets the usual permissions; a replaced one keeps
// its own. A symbolic link is followed: the file it names is replaced and the link stays.
// Only a regular file (or a missing one) is replaced. Temporary files of ours for this file left by a process
// that has ended (a killed save) are removed first.
Status replace_file_contents(const std::filesystem::path& file, std::string_view contents);

// Removes the temporary files of ours beside `file` whose writing process no longer runs.
void remove_stale_temporaries(const std::filesystem::path& file);

} // namespace tavirex
