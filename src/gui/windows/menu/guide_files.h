#pragma once
// The guides the program ships beside its executable, put in the working folder when they are not there, so
// that the menu's guide buttons find them. A guide already there (perhaps edited by the operator) is kept.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavirex {

// Copies each guide missing from `working_folder` out of `shipped_folder`. Returns one console line for each
// guide that could not be put there (not shipped, or not copied, and why); nothing when either folder is
// unknown or the two are the same folder.
std::vector<std::string> place_missing_guides(const std::optional<std::filesystem::path>& shipped_folder,
                                              const std::optional<std::filesystem::path>& working_folder);

} // namespace tavirex
