/*
 * Checks both halves of the text form of a setting: format_setting_value turns a value into text,
 * and parse_setting_value reads text into a variable of the wanted type and returns whether it
 * could. Writing gives one fixed form per value, while reading numbers accepts a few more
 * spellings. The tests share no state.
 */
#include "gui/app/settings/setting_codec.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace tavirex {
namespace {

TEST(SettingCodec, FloatsAreWrittenInTheShortestPlainForm) {
    struct Case {
        float value;
        const char* text;
    };
    // Shortest means the fewest digits that still pick out the same float: 123456.79f is held as
    // 123456.7890625 but written with two decimals. Large values are spelled out without an
    // exponent, and negative zero keeps its sign.
    const std::vector<Case> cases = {
        {460.0f, "460"},
        {25.0f, "25"},
        {1.0f, "1"},
        {0.5f, "0.5"},
        {0.1f, "0.1"},
        {1000.5f, "1000.5"},
        {-20.0f, "-20"},
        {-0.0f, "-0"},
        {123456.79f, "123456.79"},
        {16777216.0f, "16777216"},
        {3.0e10f, "30000000000"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_setting_value(c.value), c.text);
}

TEST(SettingCodec, EveryFloatTextReadsBackToTheSameValue) {
    // The list reaches the edges of the type: 1e-45f rounds to the smallest subnormal,
    // 1.17549435e-38f is the smallest normal value and 3.4028235e38f the largest finite one.
    for (float value : {0.1f, 1.0f / 3.0f, 1e-45f, 1.17549435e-38f, 3.4028235e38f, 0.3f, 537.25f, -1e-7f}) {
        const std::string text = format_setting_value(value);
        EXPECT_EQ(text.find('e'), std::string::npos) << text;
        float back = 0;
        ASSERT_TRUE(parse_setting_value(text, back)) << text;
        EXPECT_EQ(back, value) << text;
    }
}

TEST(SettingCodec, FloatsReadTheDecimalSyntaxOnly) {
    float value = 0;
    for (const char* text : {"460", "460.0", "4.6e2", "+460"}) {
        ASSERT_TRUE(parse_setting_value(text, value)) << text;
        EXPECT_EQ(value, 460.0f) << text;
    }
    ASSERT_TRUE(parse_setting_value("INFINITY", value));
    EXPECT_TRUE(std::isinf(value));
    ASSERT_TRUE(parse_setting_value("NaN", value));
    EXPECT_TRUE(std::isnan(value));
    // The whole text has to be a number, so a blank on either side or a trailing suffix fails
    // instead of being skipped.
    for (const char* text : {"", " 460", "460 ", "4,6", "0x1p3", "460f", "abc"})
        EXPECT_FALSE(parse_setting_value(text, value)) << '"' << text << '"';
}

TEST(SettingCodec, IntegersAndBooleans) {
    std::uint16_t port = 0;
    EXPECT_TRUE(parse_setting_value("+8080", port));
    EXPECT_EQ(port, 8080);
    // 65536 is one above the largest 16-bit value, and it is refused rather than wrapped to 0.
    EXPECT_FALSE(parse_setting_value("65536", port));
    EXPECT_EQ(format_setting_value(std::uint64_t{18446744073709551615u}), "18446744073709551615");
    EXPECT_EQ(format_setting_value(std::uint8_t{0}), "0");
    // Reading a boolean succeeds for these texts too and gives false, so a caller cannot tell a
    // misspelled flag from a stored 0.
    bool flag = true;
    for (const char* text : {"0", "true", "yes", "", " 1", "01"}) {
        EXPECT_TRUE(parse_setting_value(text, flag));
        EXPECT_FALSE(flag) << '"' << text << '"';
    }
    EXPECT_TRUE(parse_setting_value("1", flag));
    EXPECT_TRUE(flag);
    EXPECT_EQ(format_setting_value(true), "1");
    EXPECT_EQ(format_setting_value(false), "0");
}

TEST(SettingCodec, EnumerationsUseTheirExactTexts) {
    RadioModel model{};
    EXPECT_TRUE(parse_setting_value("IC-9700", model));
    EXPECT_EQ(model, RadioModel::Ic9700);
    // Case and spacing count, so a near miss fails.
    EXPECT_FALSE(parse_setting_value("ic-9700", model));
    EXPECT_EQ(format_setting_value(RadioModel::Ic7100), "IC-7100");
    Theme theme{};
    EXPECT_TRUE(parse_setting_value("MediumDark", theme));
    EXPECT_EQ(theme, Theme::MediumDark);
    EXPECT_FALSE(parse_setting_value("Medium Dark", theme));
    EXPECT_EQ(format_setting_value(Theme::Colorful), "Colorful");
    PerformanceProfile profile{};
    EXPECT_FALSE(parse_setting_value("dynamic", profile));
    EXPECT_EQ(format_setting_value(PerformanceProfile::Dynamic), "Dynamic");
    RadioMode mode{};
    EXPECT_FALSE(parse_setting_value("Cw", mode));
    EXPECT_TRUE(parse_setting_value("FM", mode));
    EXPECT_EQ(mode, RadioMode::Fm);
    EXPECT_EQ(format_setting_value(RadioMode::Lsb), "LSB");
    ConnectionMode connection{};
    EXPECT_FALSE(parse_setting_value("server", connection));
    EXPECT_EQ(format_setting_value(ConnectionMode::Client), "Client");
}

} // namespace
} // namespace tavirex
