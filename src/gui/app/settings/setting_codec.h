#pragma once
// The text form of each kind of setting value: how it is written into the settings table and how a stored
// text is read back. A read returns false when the text does not parse (the caller then uses its fallback).

#include "comm/radio_mode.h"
#include "comm/radio_model.h"
#include "gui/app/settings/performance_profile.h"
#include "gui/app/settings/theme.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavirex {

template <class T>
concept SettingInteger = std::unsigned_integral<T> && !std::same_as<T, bool>;

// Booleans: "1" and "0"; a stored text is true only when it is exactly "1" (so it always parses).
std::string format_setting_value(bool value);
bool parse_setting_value(std::string_view text, bool& value);

// Unsigned integers: decimal digits; read with an optional leading '+', nothing else, within the type's
// range.
template <SettingInteger T> std::string format_setting_value(T value);
template <SettingInteger T> bool parse_setting_value(std::string_view text, T& value);

// Single-precision floats: the shortest plain decimal that reads back to the same value ("460", "0.5"),
// "NaN", "inf", "-inf"; read with the usual decimal syntax, no surrounding spaces.
std::string format_setting_value(float value);
bool parse_setting_value(std::string_view text, float& value);

// Texts as held, an empty one included.
std::string format_setting_value(const std::string& value);
bool parse_setting_value(std::string_view text, std::string& value);

// Enumerations by their exact, case-sensitive texts.
std::string format_setting_value(RadioModel value);
bool parse_setting_value(std::string_view text, RadioModel& value);
std::string format_setting_value(Theme value);
bool parse_setting_value(std::string_view text, Theme& value);
std::string format_setting_value(PerformanceProfile value);
bool parse_setting_value(std::string_view text, PerformanceProfile& value);
std::string format_setting_value(RadioMode value);
bool parse_setting_value(std::string_view text, RadioMode& value);
std::string format_setting_value(ConnectionMode value);
bool parse_setting_value(std::string_view text, ConnectionMode& value);

} // namespace tavirex
