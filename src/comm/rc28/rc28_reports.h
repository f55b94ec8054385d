#pragma once
// The RC-28's HID reports: what one input report says (a turn, the three keys) and the lamp output report.

#include "comm/radio_model.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tavirex {

inline constexpr std::uint8_t kRc28ReportId = 1;
inline constexpr std::size_t kRc28InputReportMinSize = 6;
inline constexpr std::size_t kRc28LampReportSize = 33;

// The keys as the knob reports them; true while pressed.
struct Rc28Keys {
    bool tx = false;
    bool f1 = false;
    bool f2 = false;
    bool operator==(const Rc28Keys&) const = default;
};

struct Rc28InputReport {
    std::optional<std::int16_t> turn; // none for a zero count or a direction other than 1 (up) and 2 (down)
    Rc28Keys keys;
};

// None for a short read or a report of another ID.
std::optional<Rc28InputReport> decode_rc28_input(std::span<const std::uint8_t> report);

// 0x0F with bit n cleared for each lit lamp n (0 = transmit lamp ... 3 = the fourth).
std::uint8_t rc28_lamp_byte(const Rc28Leds& lamps);

// Report ID 1, the lamp byte, then 31 zero bytes.
std::array<std::uint8_t, kRc28LampReportSize> rc28_lamp_report(const Rc28Leds& lamps);

} // namespace tavirex
