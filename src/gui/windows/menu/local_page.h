#pragma once
// The guides that sit in the working folder, opened in the browser: their address, and the opener the guide
// buttons call.

#include "platform/console.h"
#include "platform/result.h"

#include <functional>
#include <string>
#include <string_view>

namespace tavirex {

// "file:///" and the folder joined with the file name, backslashes turned into slashes, nothing escaped:
// "C:\Radio" and "Tutoriel géneral.html" give "file:///C:/Radio/Tutoriel géneral.html". An absolute POSIX
// folder keeps three slashes in all ("/home/op" gives "file:///home/op/...").
std::string local_page_url(std::string_view folder, std::string_view file_name);

// Opens an address in the browser; open_url in the program.
using UrlOpener = std::function<Status(std::string_view url)>;

// Opens the guide `file_name` of the current working folder through `open`, waiting for its answer. Fails
// when the working folder cannot be read, the guide is not there, or `open` fails.
Status open_local_page_now(std::string_view file_name, const UrlOpener& open);

// What a guide button calls: the same on a thread of its own with the desktop's URL handler (a browser can
// take seconds to answer, and the windows must not wait for it); a failure becomes one line on `console`,
// which must outlive the launch (the process's console does).
void open_local_page(std::string_view file_name, Console& console = StdConsole::instance());

} // namespace tavirex
