/*
 * Goes through kMenuGuides and copies those absent from the working folder; a guide that fails
 * adds its line to the result and the loop goes on with the next.
 */
#include "gui/windows/menu/guide_files.h"

#include "gui/windows/menu/menu_switches.h"

#include <fmt/format.h>
#include <system_error>

namespace tavirex {
namespace {

namespace fs = std::filesystem;

// Compares the folders themselves, so two spellings of one folder match. On an error the answer is
// false and the copying goes ahead.
bool same_folder(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::equivalent(a, b, error);
}

std::string guide_line(std::string_view file_name, std::string_view reason) {
    return fmt::format("⚠️ Guide {} non installé dans le dossier de travail : {}", file_name, reason);
}

} // namespace

std::vector<std::string> place_missing_guides(const std::optional<fs::path>& shipped_folder,
                                              const std::optional<fs::path>& working_folder) {
    std::vector<std::string> problems;
    if (!shipped_folder || !working_folder || same_folder(*shipped_folder, *working_folder)) return problems;
    for (const MenuGuide& guide : kMenuGuides) {
        const fs::path name{std::string(guide.file_name)};
        const fs::path target = *working_folder / name;
        std::error_code error;
        // symlink_status does not follow links, so even a link whose target is gone counts as
        // present and is kept.
        if (fs::exists(fs::symlink_status(target, error))) continue;
        const fs::path source = *shipped_folder / name;
        if (!fs::is_regular_file(source, error)) {
            problems.push_back(guide_line(guide.file_name, fmt::format("{} introuvable", source.string())));
            continue;
        }
        // With skip_existing, false without an error means the target appeared after the check
        // above, which is no failure.
        if (!fs::copy_file(source, target, fs::copy_options::skip_existing, error) && error)
            problems.push_back(guide_line(guide.file_name, error.message()));
    }
    return problems;
}

} // namespace tavirex
