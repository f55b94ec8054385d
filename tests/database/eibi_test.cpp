/*
 * Checks how the eibi table is searched by frequency or station name. plan_eibi_search turns the
 * typed text into a frequency range or a name pattern, and search_eibi applies it and returns at
 * most 50 entries in rising frequency. eibi_near_frequency skips the text and the cap and lists
 * what lies within 2 kHz. Rows that cannot be read and a missing table shorten the list rather
 * than raise an error.
 */
#include "database/eibi.h"
#include "working_folder.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace tavirex {
namespace {

class EibiTest : public testing::StoreFolderTest {
  protected:
    // The station goes into the SQL text as it is, so it must not contain a single quote.
    static void add(std::uint64_t frequency, const std::string& station) {
        sql("INSERT INTO eibi (frequency, station, time, language, target) VALUES (" +
            std::to_string(frequency) + ", '" + station + "', '0000-2400', 'F', 'Eu');");
    }

    // Keeps the order of the entries, so comparing the result checks the sorting as well.
    static std::vector<std::uint64_t> frequencies(const std::vector<EibiEntry>& entries) {
        std::vector<std::uint64_t> result;
        for (const auto& entry : entries)
            result.push_back(entry.frequency);
        return result;
    }
};

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// Blank text means 100 kHz each side of the current frequency: 7100000 gives 7000000 to 7200000. A
// number is taken as kHz with 10 kHz each side, so 9410 gives 9400000 to 9420000. Other text
// becomes a name pattern between two % signs.
TEST(EibiSearchPlan, TextDecidesBetweenBandAndName) {
    struct Case {
        const char* text;
        std::uint64_t current;
        EibiSearch expected;
    };
    // Range ends stop at 0 and kMax instead of wrapping round: 50000 gives 0 to 150000. Negative
    // numbers and nan count as 0, and inf or 1e400 as kMax. A space beside the digits makes the
    // text a name, and the space stays in the pattern.
    const std::vector<Case> cases = {
        {"", 7100000, EibiRange{7000000, 7200000}},
        {" \t\u3000", 7100000, EibiRange{7000000, 7200000}}, // Unicode white space only
        {"", 50000, EibiRange{0, 150000}},
        {"", kMax - 5, EibiRange{kMax - 100005, kMax}},
        {"9410", 0, EibiRange{9400000, 9420000}},
        {"+9410", 0, EibiRange{9400000, 9420000}},
        {"9410.5", 0, EibiRange{9400500, 9420500}},
        {"1e4", 0, EibiRange{9990000, 10010000}},
        {".5", 0, EibiRange{0, 10500}},
        {"-5", 0, EibiRange{0, 10000}},
        {"nan", 0, EibiRange{0, 10000}},
        {"inf", 0, EibiRange{kMax - 10000, kMax}},
        {"1e400", 0, EibiRange{kMax - 10000, kMax}},
        {" 9410", 0, EibiNamePattern{"% 9410%"}},
        {"9410 ", 0, EibiNamePattern{"%9410 %"}},
        {"0x10", 0, EibiNamePattern{"%0x10%"}},
        {"9,41", 0, EibiNamePattern{"%9,41%"}},
        {"radio", 0, EibiNamePattern{"%radio%"}},
        {"5%", 0, EibiNamePattern{"%5%%"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plan_eibi_search(c.text, c.current), c.expected) << '"' << c.text << '"';
}

TEST_F(EibiTest, BlankSearchListsTheBandAroundTheFrequency) {
    // Both ends of the band belong to it; the first and last values lie 1 Hz outside.
    for (std::uint64_t f : {6999999u, 7000000u, 7100000u, 7200000u, 7200001u})
        add(f, "S");
    EXPECT_EQ(frequencies(search_eibi("", 7100000)), (std::vector<std::uint64_t>{7000000, 7100000, 7200000}));
    EXPECT_EQ(frequencies(search_eibi("   ", 7100000)),
              (std::vector<std::uint64_t>{7000000, 7100000, 7200000}));
}

TEST_F(EibiTest, NumbersAreKilohertz) {
    // The values sit on the range ends and 1 Hz beyond some of them. For example, 9410.5 covers
    // 9400500 to 9420500, so 9420500 is found and 9420501 is not.
    for (std::uint64_t f : {9399999u, 9400000u, 9400500u, 9410000u, 9420000u, 9420500u, 9420501u, 9990000u,
                            10010000u, 10010001u, 0u, 10000u, 10001u})
        add(f, "S");
    EXPECT_EQ(frequencies(search_eibi("9410", 0)),
              (std::vector<std::uint64_t>{9400000, 9400500, 9410000, 9420000}));
    EXPECT_EQ(frequencies(search_eibi("9410.5", 0)),
              (std::vector<std::uint64_t>{9400500, 9410000, 9420000, 9420500}));
    EXPECT_EQ(frequencies(search_eibi("1e4", 0)), (std::vector<std::uint64_t>{9990000, 10010000}));
    EXPECT_EQ(frequencies(search_eibi("-5", 0)), (std::vector<std::uint64_t>{0, 10000}));
    EXPECT_EQ(frequencies(search_eibi("NaN", 0)), (std::vector<std::uint64_t>{0, 10000}));
    EXPECT_TRUE(search_eibi("inf", 0).empty()); // the saturated bound cannot be bound
    // Here both ends of the range exceed 2^63 - 1, the largest integer SQLite can hold.
    EXPECT_TRUE(search_eibi("", kMax).empty());
}

TEST_F(EibiTest, OtherTextSearchesStationNames) {
    add(6000000, "Radio Exterior");
    add(5000000, "RADIO TAIWAN");
    add(7000000, "Voice of radio");
    add(8000000, "BBC");
    add(9000000, "Test 9410 kHz");
    add(9100000, "5% Power");
    // An underscore in the search text stands for one character, so a_b also finds axb.
    add(9200000, "a_b");
    add(9300000, "axb");
    // The literal is split because a hex escape takes in as many hex digits as follow, and the d
    // of "dio" is one.
    add(9400000, "R\xC3\xA4"
                 "dio");
    EXPECT_EQ(frequencies(search_eibi("radio", 0)), (std::vector<std::uint64_t>{5000000, 6000000, 7000000}));
    EXPECT_EQ(frequencies(search_eibi(" 9410", 0)), (std::vector<std::uint64_t>{9000000}));
    EXPECT_EQ(frequencies(search_eibi("5%", 0)), (std::vector<std::uint64_t>{9100000}));
    EXPECT_EQ(frequencies(search_eibi("a_b", 0)), (std::vector<std::uint64_t>{9200000, 9300000}));
    EXPECT_EQ(frequencies(search_eibi("R\xC3\x84"
                                      "DIO",
                                      0)),
              (std::vector<std::uint64_t>{9400000})); // case folds beyond ASCII
}

// Letter case is folded in every script, and a letter typed precomposed finds it written with a combining
// mark; the wildcards keep working on the folded text.
TEST_F(EibiTest, NameSearchFoldsCaseInEveryScript) {
    add(4000000, "Радио Россия");
    add(4100000, "Η Φωνή της Ελλάδας");
    // The ñ is stored as n plus the combining tilde U+0303, while the searches below use the
    // single precomposed letter.
    add(4200000, "Radio Espan\u0303a");
    add(4300000, "Deutsche Welle Straße");
    add(4400000, "BBC");
    struct Case {
        const char* text;
        std::vector<std::uint64_t> found;
    };
    // Folding can change the length of a text: ß becomes ss, so STRASSE finds Straße. In рАдИо_р
    // the underscore matches the space between the two words.
    const std::vector<Case> cases = {
        {"радио", {4000000}},  {"РАДИО РОССИЯ", {4000000}}, {"рАдИо_р", {4000000}},
        {"ΦΩΝΉ", {4100000}},   {"ελλάδασ", {4100000}}, // the final sigma folds to the plain one
        {"ESPAÑA", {4200000}}, {"españa", {4200000}},       {"STRASSE", {4300000}},
        {"bbc", {4400000}},    {"радиоактив", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frequencies(search_eibi(c.text, 0)), c.found) << c.text;
}

TEST_F(EibiTest, SearchStopsAtFiftyRowsButTheNearListDoesNot) {
    // Sixty rows 1 Hz apart, from 9409970 to 9410029. The search keeps the 50 lowest, so its last
    // one is 9409970 + 49 = 9410019.
    for (std::uint64_t i = 0; i < 60; ++i)
        add(9410000 - 30 + i, "S" + std::to_string(i));
    const auto searched = search_eibi("", 9410000);
    ASSERT_EQ(searched.size(), 50u);
    EXPECT_EQ(searched.front().frequency, 9409970u);
    EXPECT_EQ(searched.back().frequency, 9410019u);
    EXPECT_EQ(search_eibi("S", 0).size(), 50u);
    EXPECT_EQ(eibi_near_frequency(9410000).size(), 60u);
}

TEST_F(EibiTest, NearFrequencyIsTwoKilohertzEachSide) {
    // The range includes its ends and stops at 0: around 1000 it runs from 0 to 3000, around
    // 9410000 from 9408000 to 9412000.
    for (std::uint64_t f : {0u, 3000u, 3001u, 9407999u, 9408000u, 9412000u, 9412001u})
        add(f, "S");
    EXPECT_EQ(frequencies(eibi_near_frequency(1000)), (std::vector<std::uint64_t>{0, 3000}));
    EXPECT_EQ(frequencies(eibi_near_frequency(9410000)), (std::vector<std::uint64_t>{9408000, 9412000}));
    EXPECT_TRUE(eibi_near_frequency(kMax).empty());
}

TEST_F(EibiTest, EntriesCarryTheirTextsAndUnreadableRowsAreSkipped) {
    // Column affinity does not repair these values: 7100004.5 stays a real number because it has
    // no exact integer form, and the blob X'31' stays a blob in a TEXT column.
    sql("DROP TABLE eibi; CREATE TABLE eibi (id INTEGER PRIMARY KEY AUTOINCREMENT, frequency INTEGER, "
        "station TEXT, time TEXT, language TEXT, target TEXT);"
        "INSERT INTO eibi (frequency, station, time, language, target) VALUES "
        "(7100000, 'Radio A', '0600-0700', 'E', 'NAm'), (7100001, NULL, 't', 'l', 'x'), "
        "(-7100002, 'neg', 't', 'l', 'x'), (7100003, 'blob', 't', 'l', X'31'), (7100004.5, 'frac', 't', 'l', "
        "'x');");
    const auto entries = search_eibi("", 7100000);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0], (EibiEntry{7100000, "Radio A", "0600-0700", "E", "NAm"}));
    // The near list covers 7098000 to 7102000, so it meets the NULL, blob and fractional rows too
    // and must skip them.
    EXPECT_EQ(eibi_near_frequency(7100000).size(), 1u);
}

TEST_F(EibiTest, MissingTableGivesEmptyLists) {
    sql("DROP TABLE eibi;");
    EXPECT_TRUE(search_eibi("", 7100000).empty());
    EXPECT_TRUE(search_eibi("radio", 0).empty());
    EXPECT_TRUE(eibi_near_frequency(7100000).empty());
}

} // namespace
} // namespace tavirex
