#pragma once
// The address of a guide that sits in the working folder, as the browser is asked to open it.

#include <string>
#include <string_view>

namespace tavirex {

// "file:///" and the folder joined with the file name, backslashes turned into slashes, nothing escaped:
// "C:\Radio" and "Tutoriel géneral.html" give "file:///C:/Radio/Tutoriel géneral.html". An absolute POSIX
// folder keeps three slashes in all ("/home/op" gives "file:///home/op/...").
std::string local_page_url(std::string_view folder, std::string_view file_name);

} // namespace tavirex
