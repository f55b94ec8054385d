/*
 * Converts between the knob's raw HID bytes and typed values, holding no state: input bytes become
 * an optional turn plus key states, and lamp flags become a fixed-size report.
 */
#include "comm/rc28/rc28_reports.h"

namespace tavirex {
namespace {

constexpr std::size_t kCountByte = 1;
constexpr std::size_t kDirectionByte = 3;
constexpr std::size_t kKeysByte = 5;
constexpr std::uint8_t kDirectionUp = 1;
constexpr std::uint8_t kDirectionDown = 2;

// Active low: a cleared bit is a pressed key.
bool pressed(std::uint8_t keys, unsigned bit) {
    return (keys & (1u << bit)) == 0;
}

} // namespace

std::optional<Rc28InputReport> decode_rc28_input(std::span<const std::uint8_t> report) {
    // The size test runs first, so an empty span never reaches report[0] and every offset used
    // below is in range.
    if (report.size() < kRc28InputReportMinSize || report[0] != kRc28ReportId) return std::nullopt;
    Rc28InputReport out;
    const std::uint8_t count = report[kCountByte];
    const std::uint8_t direction = report[kDirectionByte];
    if (count != 0 && direction == kDirectionUp) out.turn = static_cast<std::int16_t>(count);
    // The count is promoted to int before negation, so 255 gives -255, which int16_t holds.
    if (count != 0 && direction == kDirectionDown) out.turn = static_cast<std::int16_t>(-count);
    const std::uint8_t keys = report[kKeysByte];
    out.keys = Rc28Keys{pressed(keys, 0), pressed(keys, 1), pressed(keys, 2)};
    return out;
}

std::uint8_t rc28_lamp_byte(const Rc28Leds& lamps) {
    const std::array<bool, 4> lit{lamps.transmit, lamps.second, lamps.third, lamps.knob_connected};
    std::uint8_t byte = 0x0F;
    // Lamps 0 and 3 lit: 0x0F becomes 0x0E, then 0x06.
    for (unsigned n = 0; n < lit.size(); ++n)
        if (lit[n]) byte &= static_cast<std::uint8_t>(~(1u << n));
    return byte;
}

std::array<std::uint8_t, kRc28LampReportSize> rc28_lamp_report(const Rc28Leds& lamps) {
    std::array<std::uint8_t, kRc28LampReportSize> report{};
    report[0] = kRc28ReportId;
    report[1] = rc28_lamp_byte(lamps);
    return report;
}

} // namespace tavirex
