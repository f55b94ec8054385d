/*
 * Reads a typed port number and picks the text a closed combo box shows. Nothing is stored here:
 * the closed-text functions return views of their arguments or of the constant language table, so
 * the caller's strings must outlive the result.
 */
#include "gui/windows/config/config_choices.h"

#include <limits>

namespace tavirex {

std::optional<std::uint16_t> parse_tcp_port(std::string_view text) {
    // One sign is dropped: "+80" gives 80, while "++80" fails at the second '+'.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // The value before this step is at most 65535, so the result stays below 655360, well
        // within 32 bits.
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // Checked at every digit, so a long run of digits cannot overflow.
        if (value > std::numeric_limits<std::uint16_t>::max()) return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

bool is_blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

std::string_view virtual_port_closed_text(std::string_view proxy_port_name, std::string_view disabled_text) {
    return is_blank(proxy_port_name) ? disabled_text : proxy_port_name;
}

std::string_view language_closed_text(std::string_view code) {
    for (const auto& language : kLanguageChoices)
        if (language.code == code) return language.name;
    return kLanguageChoices.front().name;
}

std::string_view device_closed_text(std::string_view saved, std::string_view default_text) {
    return is_blank(saved) ? default_text : saved;
}

} // namespace tavirex
