/*
 * Translates operating modes to and from their CI-V codes and texts by scanning one constant
 * table, so a new mode needs a row here to be found.
 */
#include "comm/radio_mode.h"

#include <array>

namespace tavirex {
namespace {

struct ModeRow {
    RadioMode mode;
    std::string_view name;
    std::string_view settings_text;
};

constexpr std::array<ModeRow, 13> kModes{{
    {RadioMode::Lsb, "Lsb", "LSB"},
    {RadioMode::Usb, "Usb", "USB"},
    {RadioMode::Am, "Am", "AM"},
    {RadioMode::Cw, "Cw", "CW"},
    {RadioMode::Rtty, "Rtty", "RTTY"},
    {RadioMode::Fm, "Fm", "FM"},
    {RadioMode::CwR, "CwR", "CW-R"},
    {RadioMode::RttyR, "RttyR", "RTTY-R"},
    {RadioMode::Psk, "Psk", "PSK"},
    {RadioMode::PskR, "PskR", "PSK-R"},
    {RadioMode::Dv, "Dv", "DV"},
    {RadioMode::Wfm, "Wfm", "WFM"},
    {RadioMode::Dd, "Dd", "DD"},
}};

// A value without a row falls back to index 1, Usb, so the rows' order matters there.
const ModeRow& row_of(RadioMode mode) {
    for (const auto& row : kModes)
        if (row.mode == mode) return row;
    return kModes[1];
}

} // namespace

std::string_view radio_mode_name(RadioMode mode) {
    return row_of(mode).name;
}

// Compares instead of casting, so a code such as 0x09 gives none rather than an invalid enum
// value.
std::optional<RadioMode> radio_mode_from_code(std::uint8_t code) {
    for (const auto& row : kModes)
        if (static_cast<std::uint8_t>(row.mode) == code) return row.mode;
    return std::nullopt;
}

std::string_view radio_mode_settings_text(RadioMode mode) {
    return row_of(mode).settings_text;
}

// The match is exact: "CW-R" gives CwR, but "CwR" or "cw-r" gives none.
std::optional<RadioMode> radio_mode_from_settings_text(std::string_view text) {
    for (const auto& row : kModes)
        if (row.settings_text == text) return row.mode;
    return std::nullopt;
}

} // namespace tavirex
