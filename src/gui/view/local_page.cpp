/*
 * Joins folder and file name into a file URL.
 */
#include "gui/view/local_page.h"

#include <algorithm>

namespace tavirex {

std::string local_page_url(std::string_view folder, std::string_view file_name) {
    std::string path(folder);
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path.push_back('/');
    path.append(file_name);
    std::replace(path.begin(), path.end(), '\\', '/');
    // The prefix already ends in three slashes, so leading ones are dropped; a path of slashes
    // alone leaves just the prefix.
    const std::size_t first = path.find_first_not_of('/');
    return "file:///" + (first == std::string::npos ? std::string() : path.substr(first));
}

} // namespace tavirex
