#include "platform/utf8.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavirex {
namespace {

TEST(ReplaceInvalidUtf8, EachIllFormedPartBecomesOneReplacement) {
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        std::string bytes;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"Radio Caroline", "Radio Caroline"},
        {"Deutsche Welle \xC3\xA9\xF0\x9F\x93\xBB", "Deutsche Welle \xC3\xA9\xF0\x9F\x93\xBB"},
        {"caf\xE9;", "caf" + r + ";"},                    // a Latin-1 byte
        {"\xC3", r},                                      // cut at the end
        {"\xE2\x82x", r + "x"},                           // one replacement for the started sequence
        {"\xF0\x9F\x93", r},                              // four-byte sequence missing its last byte
        {"\xC0\xAF", r + r},                              // overlong: neither byte can start a sequence
        {"\xED\xA0\x80", r + r + r},                      // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},              // above U+10FFFF
        {"\x80\x80", r + r},                              // stray continuation bytes
        {std::string("a\0b", 3), std::string("a\0b", 3)}, // NUL is well-formed
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replace_invalid_utf8(c.bytes), c.expected) << c.bytes;
        EXPECT_TRUE(is_valid_utf8(replace_invalid_utf8(c.bytes)));
    }
}

TEST(TrimUnicodeWhitespace, RemovesSpaceOfEveryKindAtBothEnds) {
    EXPECT_EQ(trim_unicode_whitespace("  Radio \t"), "Radio");
    EXPECT_EQ(trim_unicode_whitespace("\u3000\u00A0Radio Nacional\u2003\r"), "Radio Nacional");
    EXPECT_EQ(trim_unicode_whitespace(" \t "), "");
    EXPECT_EQ(trim_unicode_whitespace(""), "");
    EXPECT_EQ(trim_unicode_whitespace(" a b "), "a b");
    EXPECT_EQ(trim_unicode_whitespace(" \xFF "), "\xFF"); // malformed bytes are kept
}

} // namespace
} // namespace tavirex
