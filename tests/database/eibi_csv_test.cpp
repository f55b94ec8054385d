/*
 * Exports the eibi table to a CSV file and imports it back, checking both against a real SQLite
 * table. The tests fill the table with SQL, pass files through the working folder, then compare
 * the file's bytes or the table's rows flattened into one string. An import replaces the rows as
 * one unit: a delete or an insert that fails must leave the old rows standing.
 */
#include "database/eibi.h"
#include "database/eibi_csv.h"
#include "support/file_bytes.h"
#include "working_folder.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

using testing::read_file;
using testing::write_file;

class EibiCsvTest : public testing::StoreFolderTest {
  protected:
    // Rows come in id order, fields joined by '|' and rows by ' / '. A NULL in one column makes
    // the whole row's text NULL, and group_concat then leaves that row out.
    static std::string table() {
        return query_text(
            "SELECT group_concat(frequency || '|' || station || '|' || time || '|' || language || "
            "'|' || target, ' / ') FROM (SELECT * FROM eibi ORDER BY id)");
    }
};

constexpr const char* kHeader = "frequency;station;time;language;target\n";

// The trip is exact but for line breaks: char(10) in the RFI station is exported as a space and
// comes back as one. The spaces around ' spaced ' survive both ways.
TEST_F(EibiCsvTest, RoundTripInTableOrder) {
    sql("INSERT INTO eibi (frequency, station, time, language, target) VALUES "
        "(9410000, 'BBC; World \"Service\"', '0600-0700', 'E', 'Eu'),"
        "(6070000, 'Channel 292', '0000-2400', 'G', ''),"
        "(15300000, 'RFI' || char(10) || 'Afrique', '1200-1300', 'F', 'Af'),"
        "(1000, ' spaced ', '', '', '');");
    ASSERT_TRUE(export_eibi_csv("eibi_backup.csv"));
    EXPECT_EQ(read_file("eibi_backup.csv"), std::string(kHeader) +
                                                "9410000;\"BBC; World \"\"Service\"\"\";0600-0700;E;Eu\n"
                                                "6070000;Channel 292;0000-2400;G;\n"
                                                "15300000;RFI Afrique;1200-1300;F;Af\n"
                                                "1000; spaced ;;;\n");
    // With the table emptied, the rows found afterwards can come from nowhere but the file.
    sql("DELETE FROM eibi");
    const auto imported = import_eibi_csv("eibi_backup.csv");
    ASSERT_TRUE(imported) << imported.error();
    EXPECT_EQ(*imported, 4u);
    EXPECT_EQ(table(), "9410000|BBC; World \"Service\"|0600-0700|E|Eu / 6070000|Channel 292|0000-2400|G| / "
                       "15300000|RFI Afrique|1200-1300|F|Af / 1000| spaced |||");
}

TEST_F(EibiCsvTest, RecordsAreReadAsThePartsSay) {
    // Six records give four rows. Four fields are too few, and fields after the fifth are ignored.
    // Text that is no plain whole number becomes frequency 0, and so does 2^64, which overflows 64
    // bits. 2^63 does parse as unsigned but exceeds SQLite's signed integers, so that record is
    // dropped.
    write_file("in.csv", std::string(kHeader) + "1000;four;fields;only\r\n"
                                                "+2000;six;fields;x;y;ignored\r\n"
                                                "9.5;decimal;t;l;g\r\n"
                                                "3000 ;space;t;l;g\r\n"
                                                "9223372036854775808;too big;t;l;g\r\n"
                                                "18446744073709551616;beyond u64;t;l;g\r\n");
    const auto imported = import_eibi_csv("in.csv");
    ASSERT_TRUE(imported) << imported.error();
    EXPECT_EQ(*imported, 4u);
    EXPECT_EQ(table(), "2000|six|fields|x|y / 0|decimal|t|l|g / 0|space|t|l|g / 0|beyond u64|t|l|g");
}

TEST_F(EibiCsvTest, EmptyTableGivesTheHeaderAloneWhichKeepsTheTable) {
    ASSERT_TRUE(export_eibi_csv("empty.csv"));
    EXPECT_EQ(read_file("empty.csv"), kHeader);
    sql("INSERT INTO eibi (frequency, station, time, language, target) VALUES (1, 's', 't', 'l', 'g')");
    EXPECT_FALSE(import_eibi_csv("empty.csv")); // no record: refused (csv_import_test)
    EXPECT_EQ(query_text("SELECT COUNT(*) FROM eibi"), "1");
}

TEST_F(EibiCsvTest, UnreadableRowsAreLeftOutOfTheExport) {
    // Columns without a declared type have no affinity, so '3000' stays text; an INTEGER column
    // would turn it into a number and the row would be exported.
    sql("DROP TABLE eibi; CREATE TABLE eibi (id INTEGER PRIMARY KEY, frequency, station, time, language, "
        "target);"
        "INSERT INTO eibi (frequency, station, time, language, target) VALUES "
        "(1000, 'ok', 't', 'l', 'g'), (-5, 'negative', 't', 'l', 'g'), (2000, NULL, 't', 'l', 'g'),"
        "('3000', 'text frequency', 't', 'l', 'g'), (4000, 'ok too', 't', 'l', 'g');");
    ASSERT_TRUE(export_eibi_csv("eibi_backup.csv"));
    EXPECT_EQ(read_file("eibi_backup.csv"), std::string(kHeader) + "1000;ok;t;l;g\n4000;ok too;t;l;g\n");
}

TEST_F(EibiCsvTest, FailuresChangeNothing) {
    sql("INSERT INTO eibi (frequency, station, time, language, target) VALUES (1, 'kept', 't', 'l', 'g')");
    // The record has the five fields an eibi row needs, so the refusal has to come from the
    // header.
    write_file("memories.csv", "category;name;frequency;mode;is_data;filter;preamp\n1;2;3;4;5\n");
    EXPECT_FALSE(import_eibi_csv("memories.csv"));
    write_file("in.csv", std::string(kHeader) + "2;new;t;l;g\n3;refused;t;l;g\n");
    // The trigger lets the first record in and stops the second, so the import has to undo its
    // delete and one insert.
    sql("CREATE TRIGGER no_insert BEFORE INSERT ON eibi WHEN NEW.station = 'refused' "
        "BEGIN SELECT RAISE(ABORT, 'no insert'); END;");
    EXPECT_FALSE(import_eibi_csv("in.csv"));
    // Now the delete itself fails, before a new row is written.
    sql("DROP TRIGGER no_insert;"
        "CREATE TRIGGER no_delete BEFORE DELETE ON eibi BEGIN SELECT RAISE(ABORT, 'no delete'); END;");
    EXPECT_FALSE(import_eibi_csv("in.csv"));
    EXPECT_EQ(table(), "1|kept|t|l|g");

    // A failed export must not truncate the file already there, so an earlier backup outlives a
    // missing table.
    write_file("eibi_backup.csv", "old");
    sql("DROP TABLE eibi");
    EXPECT_FALSE(export_eibi_csv("eibi_backup.csv"));
    EXPECT_EQ(read_file("eibi_backup.csv"), "old");
}

} // namespace
} // namespace tavirex
