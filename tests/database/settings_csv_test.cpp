/*
 * Checks writing the settings table to a CSV file and reading it back, against a real store in a
 * fresh working folder. Tests fill the table through save_settings or write a CSV file by hand,
 * run an export or import, then compare the exact file bytes or the map load_settings returns. The
 * file names are relative, so they land in the fixture's folder. The failure tests check that a
 * refused import leaves the table, and a failed export the earlier file, as it was.
 */
#include "database/settings_csv.h"
#include "database/settings_store.h"
#include "support/file_bytes.h"
#include "working_folder.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

using testing::read_file;
using testing::write_file;

class SettingsCsvTest : public testing::StoreFolderTest {};

TEST_F(SettingsCsvTest, RoundTripKeepsEveryValue) {
    const SettingsMap stored = {{"port_name", "/dev/ttyUSB0"},
                                {"keyer_label_0", "CQ; \"DX\" ✈️"},
                                {"empty", ""},
                                {"semi;colon", "x"},
                                {"network_client_ip", "10.0.0.2"}};
    ASSERT_TRUE(save_settings(SettingPairs(stored.begin(), stored.end())));
    ASSERT_TRUE(export_settings_csv("settings_backup.csv"));
    // Rows come out in key order. A field holding a separator or a quote is wrapped in quotes with
    // inner quotes doubled, so "DX" is written as ""DX"".
    EXPECT_EQ(read_file("settings_backup.csv"),
              "key;value\nempty;\nkeyer_label_0;\"CQ; \"\"DX\"\" ✈️\"\nnetwork_client_ip;10.0.0.2\n"
              "port_name;/dev/ttyUSB0\n\"semi;colon\";x\n");

    // Emptied first, so what is read back can only come from the file.
    sql("DELETE FROM settings");
    const auto imported = import_settings_csv("settings_backup.csv");
    ASSERT_TRUE(imported) << imported.error();
    EXPECT_EQ(imported->stored, stored.size());
    EXPECT_EQ(imported->values, stored);
    EXPECT_EQ(load_settings(), stored);
}

TEST_F(SettingsCsvTest, LineBreaksInsideValuesBecomeSpaces) {
    ASSERT_TRUE(save_settings(SettingPairs{{"keyer_label_1", "two\r\nlines\nand\rmore"}}));
    ASSERT_TRUE(export_settings_csv("settings_backup.csv"));
    // The \r\n pair gives one space, not two, and a lone \n or \r gives one each, so a record
    // stays on one line.
    EXPECT_EQ(read_file("settings_backup.csv"), "key;value\nkeyer_label_1;two lines and more\n");
    ASSERT_TRUE(import_settings_csv("settings_backup.csv"));
    EXPECT_EQ(load_settings(), (SettingsMap{{"keyer_label_1", "two lines and more"}}));
}

TEST_F(SettingsCsvTest, ImportUpsertsRecordsInFileOrderAndKeepsOtherRows) {
    ASSERT_TRUE(save_settings(SettingPairs{{"kept", "1"}, {"baud_rate", "19200"}}));
    write_file("in.csv", "key;value\r\n"
                         "baud_rate;9600\r\n"
                         "lonely key\r\n"
                         "empty_value;\r\n"
                         "twice;first\r\n"
                         "twice;second;ignored\r\n"
                         " spaced ; kept \r\n"
                         "\r\n");
    // The predicate picks which values are returned, not which are stored: baud_rate is written
    // but not returned.
    const auto imported =
        import_settings_csv("in.csv", [](std::string_view key) { return key == "twice" || key == "kept"; });
    ASSERT_TRUE(imported) << imported.error();
    // Counts records, not distinct keys: baud_rate, empty_value, twice two times and " spaced ".
    EXPECT_EQ(imported->stored, 5u); // the line without ';' and the empty line are not stored
    // Only the wanted keys that the file holds come back.
    EXPECT_EQ(imported->values, (SettingsMap{{"twice", "second"}}));
    EXPECT_EQ(load_settings(), (SettingsMap{{"kept", "1"},
                                            {"baud_rate", "9600"},
                                            {"empty_value", ""},
                                            {"twice", "second"},
                                            {" spaced ", " kept "}}));
}

TEST_F(SettingsCsvTest, MemoriesFileIsRefusedAndChangesNothing) {
    ASSERT_TRUE(save_settings(SettingPairs{{"port_name", "/dev/ttyUSB0"}}));
    // The row would overwrite port_name with "x" if the header were not checked.
    write_file("memories_backup.csv",
               "category;name;frequency;mode;is_data;filter;preamp\nport_name;x;1;AM;0;1;0\n");
    const auto imported = import_settings_csv("memories_backup.csv");
    ASSERT_FALSE(imported);
    EXPECT_NE(imported.error().find("key;value"), std::string::npos) << imported.error();
    EXPECT_EQ(load_settings(), (SettingsMap{{"port_name", "/dev/ttyUSB0"}}));
}

TEST_F(SettingsCsvTest, FailedInsertRollsBackTheWholeImport) {
    ASSERT_TRUE(save_settings(SettingPairs{{"a", "old"}}));
    sql("CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key = 'bad' "
        "BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
    // The third record fails after a and b were accepted, so finding a still "old" proves the
    // rollback.
    write_file("in.csv", "key;value\na;new\nb;2\nbad;3\nc;4\n");
    const auto imported = import_settings_csv("in.csv");
    ASSERT_FALSE(imported);
    EXPECT_NE(imported.error().find("refused by test"), std::string::npos) << imported.error();
    EXPECT_EQ(load_settings(), (SettingsMap{{"a", "old"}}));
}

TEST_F(SettingsCsvTest, UnreadableTableFailsTheExportAndKeepsTheOldFile) {
    write_file("settings_backup.csv", "key;value\nold;backup\n");
    // With no table to read, the export must fail before it touches the existing file.
    sql("DROP TABLE settings");
    EXPECT_FALSE(export_settings_csv("settings_backup.csv"));
    EXPECT_EQ(read_file("settings_backup.csv"), "key;value\nold;backup\n");
}

TEST_F(SettingsCsvTest, EmptyTableExportsTheHeaderAlone) {
    ASSERT_TRUE(export_settings_csv("settings_backup.csv"));
    EXPECT_EQ(read_file("settings_backup.csv"), "key;value\n");
}

} // namespace
} // namespace tavirex
