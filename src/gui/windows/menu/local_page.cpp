#include "gui/windows/menu/local_page.h"

#include "platform/background_task.h"
#include "platform/process_launch.h"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <system_error>

namespace tavirex {

std::string local_page_url(std::string_view folder, std::string_view file_name) {
    std::string path(folder);
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path.push_back('/');
    path.append(file_name);
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::size_t first = path.find_first_not_of('/');
    return "file:///" + (first == std::string::npos ? std::string() : path.substr(first));
}

Status open_local_page_now(std::string_view file_name, const UrlOpener& open) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) return make_error(fmt::format("dossier de travail illisible : {}", error.message()));
    // The folder's bytes stay as they are: replacing what is not valid text would name another file.
    const std::filesystem::path page = folder / std::filesystem::path(std::string(file_name));
    if (!std::filesystem::is_regular_file(page, error))
        return make_error(fmt::format("{} introuvable", page.string()));
    return open(local_page_url(folder.string(), file_name));
}

void open_local_page(std::string_view file_name, Console& console) {
    const std::string name(file_name);
    run_in_background(
        "open guide",
        [name] { return open_local_page_now(name, [](std::string_view url) { return open_url(url); }); },
        [&console, name](const Status& opened) {
            if (!opened) console.err(fmt::format("⚠️ Guide {} non ouvert : {}\n", name, opened.error()));
        });
}

} // namespace tavirex
