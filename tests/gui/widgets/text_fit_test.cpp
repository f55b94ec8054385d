#include "gui/widgets/text_fit.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

// Every character 10 units wide, the ellipsis too.
float ten_per_character(std::string_view text) {
    float width = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) width += 10;
    return width;
}

TEST(FitWithEllipsis, KeepsWhatFitsAndCutsTheRestBetweenCharacters) {
    const std::string port =
        "ONLINE (Icom IC-7300 : /dev/serial/by-id/usb-Silicon_Labs_CP2102-if00-port0 @ 115200 bauds)";
    const struct {
        std::string_view text;
        float width;
        std::string_view shown;
    } cases[] = {
        {"", 0, ""},
        {"ONLINE", 60, "ONLINE"},          // exactly fits
        {"ONLINE", 59, "ONLI…"},           // four and the ellipsis
        {"ONLINE", 15, "…"},               // room for nothing else
        {"ONLINE", -5, "…"},               // no room at all: still a sign that text is hidden
        {"Échec à l'écoute", 50, "Éche…"}, // never a cut inside a two-byte character
        {port, 245, "ONLINE (Icom IC-7300 : …"},
        {port, 10000, port},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(fit_with_ellipsis(c.text, c.width, ten_per_character), c.shown);
    }
}

// The port's name gives way first, from its middle, so the cause and the address around it stay whole; only
// when the name is down to the ellipsis does the end of the line give way.
TEST(FitGivingWay, TheNamedPartShrinksBeforeTheEnd) {
    const std::string before = "PORT INDISPONIBLE : port inexistant (";              // 37 characters
    const std::string name = "/dev/serial/by-id/usb-Silicon_Labs_CP2102-if00-port0"; // 52
    const std::string after = ") - nouvel essai";                                    // 16
    const std::string line = before + name + after;                                  // 105
    const struct {
        float width;
        std::string_view shown;
    } cases[] = {
        {1050, line},
        {1049, "PORT INDISPONIBLE : port inexistant (/dev/serial/by-id/usb-Silicon_Labs…P2102-if00-port0) - "
               "nouvel essai"},
        {660, "PORT INDISPONIBLE : port inexistant (/dev/ser…ort0) - nouvel essai"},
        {540, "PORT INDISPONIBLE : port inexistant (…) - nouvel essai"},
        {539, "PORT INDISPONIBLE : port inexistant (…) - nouvel ess…"},
        {20, "P…"},
        {15, "…"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(fit_giving_way(line, before.size(), name.size(), c.width, ten_per_character), c.shown);
    }
    // Multi-byte characters in the part are never split.
    EXPECT_EQ(fit_giving_way("é: ÀÉÎÕÜ!", 4, 10, 80, ten_per_character), "é: ÀÉ…Ü!");
}

} // namespace
} // namespace tavirex
