/*
 * Turns each kind of setting value into the text kept in the settings table and back, through a
 * pair of overloads per type. SettingsWriter calls the format side, and SettingsReader calls the
 * parse side and picks the fallback when it returns false. Parsers that can fail give an optional,
 * which `take` turns into that bool. The float formatter does the real work, laying out digits by
 * hand; the enumerations go through their own text tables. No state is kept between calls.
 */
#include "gui/app/settings/setting_codec.h"

#include "database/number_text.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <optional>

namespace tavirex {
namespace {

// On failure `value` keeps what it held, so a caller must check the result before using it.
template <class T> bool take(std::optional<T> parsed, T& value) {
    if (!parsed) return false;
    value = *parsed;
    return true;
}

} // namespace

std::string format_setting_value(bool value) {
    return value ? "1" : "0";
}

bool parse_setting_value(std::string_view text, bool& value) {
    // Other texts, such as "true" or an empty one, become false and count as parsed, so a bool
    // setting's fallback is never used.
    value = text == "1";
    return true;
}

template <SettingInteger T> std::string format_setting_value(T value) {
    return fmt::format("{}", value);
}

template <SettingInteger T> bool parse_setting_value(std::string_view text, T& value) {
    return take(parse_integer<T>(text), value);
}

// The template bodies are visible only in this file, so each integer type used elsewhere needs its
// pair of instantiations here, or the program fails to link.
template std::string format_setting_value<std::uint8_t>(std::uint8_t);
template std::string format_setting_value<std::uint16_t>(std::uint16_t);
template std::string format_setting_value<std::uint32_t>(std::uint32_t);
template std::string format_setting_value<std::uint64_t>(std::uint64_t);
template bool parse_setting_value<std::uint8_t>(std::string_view, std::uint8_t&);
template bool parse_setting_value<std::uint16_t>(std::string_view, std::uint16_t&);
template bool parse_setting_value<std::uint32_t>(std::string_view, std::uint32_t&);
template bool parse_setting_value<std::uint64_t>(std::string_view, std::uint64_t&);

std::string format_setting_value(float value) {
    // NaN and the infinities have no exponent part, so they must leave before the text is split at
    // 'e'.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // The shortest digits that read back to the value, then laid out without an exponent: 3e10 is written
    // "30000000000", not the float's exact integer 30000001024.
    char buffer[32];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (error != std::errc{}) return fmt::format("{}", value);
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = text.find('e');
    const bool negative = text.front() == '-';
    std::string digits;
    // Collects the significant digits without sign or point: 460 arrives as "4.6e+02" and gives
    // "46".
    for (char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0)))
        if (c != '.') digits.push_back(c);
    int exponent = 0;
    std::string_view exponent_text = text.substr(e + 1);
    // std::from_chars does not accept a leading '+'; left in place, it would leave the exponent at
    // 0.
    if (!exponent_text.empty() && exponent_text.front() == '+') exponent_text.remove_prefix(1);
    std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);

    std::string plain = negative ? "-" : "";
    // For 460 the exponent 2 gives point 3, one more than the two digits, so one zero is appended.
    const int point = exponent + 1; // digits before the decimal point
    const int count = static_cast<int>(digits.size());
    if (point <= 0) {
        // 0.05 is "5e-02": point is -1, so one zero goes between "0." and "5".
        plain += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (point >= count) {
        plain += digits + std::string(static_cast<std::size_t>(point - count), '0');
    } else {
        // The point falls inside the digits: 14.5 has digits "145" and point 2, giving "14" and
        // "5".
        plain += digits.substr(0, static_cast<std::size_t>(point)) + "." +
                 digits.substr(static_cast<std::size_t>(point));
    }
    return plain;
}

bool parse_setting_value(std::string_view text, float& value) {
    return take(parse_decimal_float(text), value);
}

std::string format_setting_value(const std::string& value) {
    return value;
}

bool parse_setting_value(std::string_view text, std::string& value) {
    value.assign(text);
    return true;
}

std::string format_setting_value(RadioModel value) {
    return std::string(radio_model_info(value).settings_text);
}

bool parse_setting_value(std::string_view text, RadioModel& value) {
    return take(radio_model_from_text(text), value);
}

std::string format_setting_value(Theme value) {
    // `theme_info` indexes its table by the enumerator's number, so the rows must stay in enum
    // order: MediumDark is 1 and takes the second row.
    return std::string(theme_info(value).settings_text);
}

bool parse_setting_value(std::string_view text, Theme& value) {
    return take(theme_from_settings_text(text), value);
}

std::string format_setting_value(PerformanceProfile value) {
    return std::string(performance_profile_info(value).settings_text);
}

bool parse_setting_value(std::string_view text, PerformanceProfile& value) {
    return take(performance_profile_from_settings_text(text), value);
}

std::string format_setting_value(RadioMode value) {
    return std::string(radio_mode_settings_text(value));
}

bool parse_setting_value(std::string_view text, RadioMode& value) {
    return take(radio_mode_from_settings_text(text), value);
}

std::string format_setting_value(ConnectionMode value) {
    return std::string(connection_mode_info(value).settings_text);
}

bool parse_setting_value(std::string_view text, ConnectionMode& value) {
    return take(connection_mode_from_text(text), value);
}

} // namespace tavirex
