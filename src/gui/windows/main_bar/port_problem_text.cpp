/*
 * Translates a French reason by comparing its text with the known ones, whole sentences first and
 * then patterns with a field. What fills a pattern's field goes through the same translation
 * again, so a reason nested in another comes out translated too.
 */
#include "gui/windows/main_bar/port_problem_text.h"

#include "comm/serial_link_engine.h"
#include "gui/app/language/fill_in.h"
#include "platform/port_open_error.h"
#include "platform/serial_port.h"

#include <array>
#include <optional>
#include <utility>

namespace tavirex {
namespace {

// Reasons given whole, and their keys.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kWholeReasons{{
    {kMissingReason, "msg_reason_missing"},
    {kDeniedReason, "msg_reason_denied"},
    {kDirectoryReason, "msg_reason_directory"},
    {kNotSerialReason, "msg_reason_not_serial"},
    {kInUseReason, "msg_reason_in_use"},
    {kHungUpText, "msg_reason_hung_up"},
}};

// A reason made of a pattern's text before its field and what fills it: the pattern's key with the rest.
std::optional<std::string> filled(const LanguageConfig& language, std::string_view reason,
                                  std::string_view french_pattern, std::string_view key) {
    // Only the text before the field is compared and cut off; the rest, to the end of the reason,
    // becomes the field. That text must not be empty: each round has to shorten the reason, or the
    // recursion through port_problem_text would not end.
    const std::string_view before = split_at_field(french_pattern).before;
    if (!reason.starts_with(before)) return std::nullopt;
    return tr_fill(language, key, {port_problem_text(language, reason.substr(before.size()))});
}

} // namespace

std::string port_problem_text(const LanguageConfig& language, std::string_view reason) {
    for (const auto& [french, key] : kWholeReasons)
        if (reason == french) return std::string(tr(language, key));
    if (auto text = filled(language, reason, kDeniedJoinFormat, "msg_reason_denied_join")) return *text;
    if (auto text = filled(language, reason, kLinkSuspendedStatusFormat, "msg_link_suspended")) return *text;
    // An unmatched reason, nested or not, comes back unchanged.
    return std::string(reason);
}

} // namespace tavirex
