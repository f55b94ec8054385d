#pragma once
// The guides that sit in the working folder, opened in the browser: their address, and the opener the guide
// buttons call.

#include "platform/console.h"
#include "platform/result.h"

#include <functional>
#include <string>
#include <string_view>

namespace tavirex {

// "file:///" and the folder joined with the file name, backslashes turned into slashes and every byte but
// letters, digits, "-._~", "/" and ":" percent-encoded (a "#", "?" or "%" in a folder name would otherwise
// end the path or name another file): "C:\Radio" and "Tutoriel géneral.html" give
// "file:///C:/Radio/Tutoriel%20g%C3%A9neral.html". An absolute POSIX folder keeps three slashes in all
// ("/home/op" gives "file:///home/op/...").
std::string local_page_url(std::string_view folder, std::string_view file_name);

// Why a guide cannot be opened, as local_page_folder says it: {} is the guide's path, or the system's text.
inline constexpr std::string_view kGuideMissingFormat = "{} introuvable";
inline constexpr std::string_view kWorkingFolderUnreadableFormat = "dossier de travail illisible : {}";

// Opens an address in the browser; open_url in the program.
using UrlOpener = std::function<Status(std::string_view url)>;

// Opens the guide `file_name` of the current working folder through `open`, waiting for its answer. Fails
// when the working folder cannot be read, the guide is not there, or `open` fails.
Status open_local_page_now(std::string_view file_name, const UrlOpener& open);

// The current working folder, when the guide `file_name` is there; otherwise why not (the error text names
// the path looked for).
Result<std::string> local_page_folder(std::string_view file_name);

// What a guide button calls: a guide that is not there fails at once (the button shows why, and the console
// gets the line too); one that is there is opened on a thread of its own with the desktop's URL handler (a
// browser can take seconds to answer, and the windows must not wait for it), whose failure becomes one line
// on `console`, which must outlive the launch (the process's console does).
Status open_local_page(std::string_view file_name, Console& console = StdConsole::instance());

// The console line of a guide that did not open.
std::string guide_failure_line(std::string_view file_name, std::string_view error);

} // namespace tavirex
