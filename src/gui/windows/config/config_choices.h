#pragma once
// The fixed choices of the configuration window and the small decisions behind its rows: the serial speeds
// offered, the reading of a typed TCP port and the closed text of the virtual COM port choice.

#include "gui/app/settings/settings_schema.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavirex {

// The serial speeds offered, slowest first: the ones the settings accept.
inline constexpr const auto& kBaudRates = kBaudRateChoices;

// A TCP port typed by hand: an optional '+', then decimal digits only (leading zeros allowed), 0 to 65535.
// Anything else (empty, a lone '+', a sign '-', spaces, other characters, a larger value) is no port.
std::optional<std::uint16_t> parse_tcp_port(std::string_view text);

// True when the text holds nothing but spaces and tabs (or nothing at all).
bool is_blank(std::string_view text);

// The interface languages offered: the code stored and the name shown (not translated).
struct LanguageChoice {
    std::string_view code;
    std::string_view name;
};
inline constexpr std::array<LanguageChoice, 5> kLanguageChoices{
    {{"fr", "Français"}, {"en", "English"}, {"de", "Deutsch"}, {"it", "Italiano"}, {"ru", "Русский"}}};

// The name of the language whose code is `code`; "Français" for any code not offered.
std::string_view language_closed_text(std::string_view code);

// What a closed sound-card choice shows: the saved text, or `default_text` when it is blank.
std::string_view device_closed_text(std::string_view saved, std::string_view default_text);

// What the closed virtual COM port choice shows: the names as typed, or `disabled_text` when there are none.
std::string_view virtual_port_closed_text(std::string_view proxy_port_name, std::string_view disabled_text);

} // namespace tavirex
