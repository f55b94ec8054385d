/*
 * Finds a guide in the current working folder, builds its file URL and hands it to the browser.
 * open_local_page looks for the guide on the calling thread, then leaves the opening to a
 * background task running open_local_page_now, which looks again because the folder or file may
 * have changed meanwhile.
 */
#include "gui/windows/menu/local_page.h"

#include "platform/background_task.h"
#include "platform/process_launch.h"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <system_error>

namespace tavirex {

namespace {

bool kept_in_url(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/' || c == ':';
}

// Every byte as it is, so a folder name that is not valid text still names the same file.
std::string percent_encoded(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (const char c : path) {
        // A plain char may be negative; as unsigned, the byte C3 is formatted as %C3.
        const auto byte = static_cast<unsigned char>(c);
        if (kept_in_url(byte))
            out.push_back(c);
        else
            out += fmt::format("%{:02X}", byte);
    }
    return out;
}

} // namespace

std::string local_page_url(std::string_view folder, std::string_view file_name) {
    std::string path(folder);
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path.push_back('/');
    path.append(file_name);
    std::replace(path.begin(), path.end(), '\\', '/');
    // Leading slashes are dropped because the prefix brings its own three. A path made only of
    // slashes, or an empty one, leaves the bare prefix.
    const std::size_t first = path.find_first_not_of('/');
    return "file:///" + percent_encoded(first == std::string::npos ? std::string_view() : path.substr(first));
}

Result<std::string> local_page_folder(std::string_view file_name) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) return make_error(fmt::format(fmt::runtime(kWorkingFolderUnreadableFormat), error.message()));
    // The folder's bytes stay as they are: replacing what is not valid text would name another file.
    const std::filesystem::path page = folder / std::filesystem::path(std::string(file_name));
    // An error during this check also gives false, so a page that cannot be examined is reported
    // as not found.
    if (!std::filesystem::is_regular_file(page, error))
        return make_error(fmt::format(fmt::runtime(kGuideMissingFormat), page.string()));
    return folder.string();
}

Status open_local_page_now(std::string_view file_name, const UrlOpener& open) {
    Result<std::string> folder = local_page_folder(file_name);
    if (!folder) return make_error(folder.error());
    return open(local_page_url(folder.value(), file_name));
}

std::string guide_failure_line(std::string_view file_name, std::string_view error) {
    return fmt::format("⚠️ Guide {} non ouvert : {}\n", file_name, error);
}

Status open_local_page(std::string_view file_name, Console& console) {
    const std::string name(file_name);
    if (Result<std::string> there = local_page_folder(name); !there) {
        console.err(guide_failure_line(name, there.error()));
        return make_error(there.error());
    }
    // The name is captured as an owned string because the caller's view may be gone when the task
    // runs.
    run_in_background(
        "open guide",
        [name] { return open_local_page_now(name, [](std::string_view url) { return open_url(url); }); },
        [&console, name](const Status& opened) {
            if (!opened) console.err(guide_failure_line(name, opened.error()));
        });
    // Success here means that the guide was found and the opening was handed over, not that the
    // browser has shown it.
    return {};
}

} // namespace tavirex
