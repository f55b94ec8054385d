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

} // namespace
} // namespace tavirex
