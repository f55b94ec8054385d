/*
 * Formats the program's version once and hands out a view of that static text.
 */
#include "platform/app_version.h"

#include <fmt/format.h>
#include <string>

namespace tavirex {

std::string_view version_text() {
    static const std::string text =
        fmt::format("{}.{}.{}", kAppVersion.major, kAppVersion.minor, kAppVersion.patch);
    return text;
}

} // namespace tavirex
