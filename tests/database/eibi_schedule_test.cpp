/*
 * Checks how schedule text becomes entries, first line by line, then as a whole file. A usable
 * line has at least seven semicolon-separated fields and a number in kHz first; other lines are
 * skipped without an error. The header needs no special case, because its first field is no
 * number.
 */
#include "database/eibi_schedule.h"
#include "support/eibi_schedule_sample.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavirex {
namespace {

TEST(EibiScheduleLine, FieldsAndSkippedLines) {
    struct Case {
        std::string line;
        // nullopt means that the line is skipped.
        std::optional<EibiEntry> expected;
    };
    // The line's order is not the entry's: time is field 1, station 4, language 5 and target 6,
    // counted from 0, while fields 2 and 3 are not kept. Fields are trimmed and kHz become Hz, so
    // " 9410.5 " gives 9410500.
    const std::vector<Case> cases = {
        {"9410;0600-0700;;G;BBC;E;Eu", EibiEntry{9410000, "BBC", "0600-0700", "E", "Eu"}}, // exactly 7 fields
        {" 9410.5 ;t;d;i; Radio Nacional ;S;", EibiEntry{9410500, "Radio Nacional", "t", "S", ""}},
        {"6005;t;;;Radio A;E;Eu;remark;1;;;extra", EibiEntry{6005000, "Radio A", "t", "E", "Eu"}},
        {"\t15300\u00A0;\u3000t ;;;RFI;F;Af", EibiEntry{15300000, "RFI", "t", "F", "Af"}}, // Unicode spaces
        {"-5;t;;;S;E;Eu", EibiEntry{0, "S", "t", "E", "Eu"}},                              // negative: 0 Hz
        {"1e3;t;;;S;E;Eu", EibiEntry{1000000, "S", "t", "E", "Eu"}},
        {"kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62", std::nullopt},
        {"   ", std::nullopt},
        {"", std::nullopt},
        {"9410;t;;;BBC;E", std::nullopt},     // 6 fields
        {"abc;t;;;BBC;E;Eu", std::nullopt},   // field 0 no number
        {"94 10;t;;;BBC;E;Eu", std::nullopt}, // nor this
        {"1e16;t;;;S;E;Eu", std::nullopt},    // 10^19 Hz: beyond what the table stores
        {"inf;t;;;S;E;Eu", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_eibi_line(c.line), c.expected) << c.line;
}

TEST(EibiSchedule, LineEndsHeaderAndLastLine) {
    // A header, an empty line and a last line without a line feed in one text; three entries must
    // remain.
    const std::string lf = "kHz;x\n9410;a;;;One;E;Eu\n\n6005;b;;;Two;E;Eu\n7100;c;;;Three;E;Eu";
    std::string crlf;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::vector<EibiEntry> expected = {{9410000, "One", "a", "E", "Eu"},
                                             {6005000, "Two", "b", "E", "Eu"},
                                             {7100000, "Three", "c", "E", "Eu"}};
    EXPECT_EQ(parse_eibi_schedule(lf), expected);
    EXPECT_EQ(parse_eibi_schedule(crlf), expected);
    EXPECT_EQ(parse_eibi_schedule(lf + "\n"), expected);
    // A page that is no schedule gives an empty list, not an error, so it is left to the caller to
    // judge the number of rows.
    EXPECT_TRUE(parse_eibi_schedule("<html><body>Not Found</body></html>\n").empty());
}

TEST(EibiSchedule, AGeneratedFullSizeScheduleParsesEveryLine) {
    const auto entries =
        parse_eibi_schedule(test_support::eibi_sample_schedule({.lines = 12'000, .crlf = true}));
    ASSERT_EQ(entries.size(), 12'000u);
    // Index 1 is the second data line, as the header takes up no entry.
    EXPECT_EQ(entries[1].frequency, 2'301'500u); // 2301.5 kHz
    EXPECT_EQ(entries[1].station, "Station 1");
    EXPECT_EQ(entries.back().frequency, test_support::eibi_sample_frequency(11'999));
}

} // namespace
} // namespace tavirex
