/*
 * Checks the small rules behind the configuration window's choices: reading a port, the offered
 * speeds, the heading colour and the texts shown in closed drop-downs.
 */
#include "gui/theme/accent_colour.h"
#include "gui/windows/config/config_choices.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

// The whole text must be a number from 0 to 65535. One leading plus and any number of leading
// zeros are accepted, so length alone rules nothing out; spaces, a minus or trailing letters give
// no port.
TEST(TcpPortText, ReadsOnlyPlainDecimalPorts) {
    struct Case {
        std::string_view text;
        std::optional<std::uint16_t> port;
    };
    const Case cases[] = {
        {"+5000", 5000},
        {"00080", 80},
        {"0", 0},
        {"65535", 65535},
        {"50005", 50005},
        {"65536", {}},
        {"-1", {}},
        {" 5000", {}},
        {"50 05", {}},
        {"5000 ", {}},
        {"", {}},
        {"+", {}},
        {"++1", {}},
        {"12a", {}},
        {"0x10", {}},
        {"99999999999999999999", {}},
        {"000000000000000000065535", 65535},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_tcp_port(c.text), c.port) << '"' << c.text << '"';
}

TEST(ConfigChoices, OffersTheSixSerialSpeedsInOrder) {
    EXPECT_EQ(kBaudRates, (std::array<std::uint32_t, 6>{4800, 9600, 19200, 38400, 57600, 115200}));
}

TEST(ConfigChoices, HeadingsAreDeepBlueOnlyOnTheLightTheme) {
    EXPECT_EQ(accent_colour(Theme::Light), (Rgba8{13, 71, 161, 255}));
    for (Theme theme : {Theme::Dark, Theme::MediumDark, Theme::Colorful})
        EXPECT_EQ(accent_colour(theme), (Rgba8{100, 200, 255, 255})) << static_cast<int>(theme);
}

// A text of nothing but spaces and tabs counts as blank. Any other text is shown unchanged, its
// leading space included.
TEST(ConfigChoices, VirtualPortShowsDisabledWhenBlank) {
    EXPECT_EQ(virtual_port_closed_text("", "off"), "off");
    EXPECT_EQ(virtual_port_closed_text("   \t", "off"), "off");
    EXPECT_EQ(virtual_port_closed_text("/dev/tnt1", "off"), "/dev/tnt1");
    EXPECT_EQ(virtual_port_closed_text(" COM10;COM12", "off"), " COM10;COM12");
}

// A code that is not offered is shown as French. A blank device takes the default's label, while a
// stored name is shown as it stands.
TEST(ConfigChoices, LanguagesAndClosedTexts) {
    EXPECT_EQ(language_closed_text("ru"), "Русский");
    EXPECT_EQ(language_closed_text("es"), "Français");
    EXPECT_EQ(language_closed_text(""), "Français");
    EXPECT_EQ(device_closed_text("Par défaut", "System default"), "Par défaut");
    EXPECT_EQ(device_closed_text("  ", "System default"), "System default");
    EXPECT_EQ(device_closed_text("Line [2]", "System default"), "Line [2]");
}

} // namespace
} // namespace tavirex
