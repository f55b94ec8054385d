/*
 * Pins down a semicolon-separated CSV dialect: when a field is put in quotes, how text loses its
 * line breaks, how a line is split into fields and how a file is cut into lines. Splitting must
 * undo quoting, while csv_text_field gives up the breaks for spaces before it quotes.
 */
#include "database/csv_record.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavirex {
namespace {

// A comma separates nothing here and stays bare; a semicolon, a quote, CR or LF puts the field in
// quotes, and an inner quote is doubled.
TEST(CsvRecordTest, QuotingOnlyWhereNeeded) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"plain text, with comma", "plain text, with comma"},
        {"a;b", "\"a;b\""},
        {"a\"b", "\"a\"\"b\""},
        {"\r", "\"\r\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"📻 RADIODIFFUSION (SWL)", "📻 RADIODIFFUSION (SWL)"},
    };
    for (const auto& [text, written] : cases)
        EXPECT_EQ(quote_csv_field(text), written) << text;
}

TEST(CsvRecordTest, TextFieldsLoseTheirLineBreaks) {
    // CR LF counts as one break and becomes one space, so two pairs in a row leave two spaces.
    EXPECT_EQ(csv_text_field("a\r\nb\nc\rd"), "a b c d");
    EXPECT_EQ(csv_text_field("x;\ny"), "\"x; y\"");
    EXPECT_EQ(csv_text_field("\r\n\r\n"), "  ");
}

// A quote switches quoting on or off even in mid-field: in a"b;c"d the semicolon falls between the
// quotes, giving the one field ab;cd. An unclosed quote runs to the end of the line.
TEST(CsvRecordTest, SplittingFollowsTheQuoteToggle) {
    const std::vector<std::pair<std::string, CsvRecord>> cases = {
        {"", {""}},
        {"a;b;", {"a", "b", ""}},
        {";", {"", ""}},
        {"\"a;b\";c", {"a;b", "c"}},
        {"a\"b;c\"d", {"ab;cd"}},
        {"\"unclosed;rest;of line", {"unclosed;rest;of line"}},
        {" a ; b ", {" a ", " b "}},
        {"\"say \"\"hi\"\"\";2", {"say \"hi\"", "2"}},
        {"tab\there;cr\r", {"tab\there", "cr\r"}},
    };
    for (const auto& [line, fields] : cases)
        EXPECT_EQ(split_csv_line(line), fields) << line;
}

TEST(CsvRecordTest, WrittenFieldsReadBackUnchanged) {
    for (const std::string text :
         {"", "a;b", "\"", "\"\"x\"", ";;", "Radio \"Caroline\"; UK", "émoji ✈️"}) {
        // The text is written twice so that a quoting error in the first field also spoils the
        // second.
        const CsvRecord fields = split_csv_line(quote_csv_field(text) + ";" + quote_csv_field(text));
        EXPECT_EQ(fields, (CsvRecord{text, text})) << text;
    }
}

TEST(CsvRecordTest, LinesAreCutAtLineFeeds) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(cut_csv_lines(""), Lines{});
    EXPECT_EQ(cut_csv_lines("h\n"), Lines{"h"});
    EXPECT_EQ(cut_csv_lines("h\r\na\r\nb"), (Lines{"h", "a", "b"}));
    EXPECT_EQ(cut_csv_lines("h\n\nb\n"), (Lines{"h", "", "b"}));
    // CR is dropped just before LF; a lone one, in mid-line or at the end of the text, stays.
    EXPECT_EQ(cut_csv_lines("h\na\rb\nlast\r"), (Lines{"h", "a\rb", "last\r"}));
}

} // namespace
} // namespace tavirex
