#include "database/csv_backup_file.h"
#include "support/file_bytes.h"
#include "working_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavirex {
namespace {

using testing::file_names;
using testing::read_file;
using testing::write_file;

class CsvBackupFileTest : public testing::WorkingFolderTest {};

const std::vector<std::string> kLines = {"a;1", "\"b;c\";2"};

TEST_F(CsvBackupFileTest, WritesHeaderAndLinesEachEndedByLineFeed) {
    ASSERT_TRUE(write_csv_backup("backup.csv", kSettingsCsvHeader, kLines));
    EXPECT_EQ(read_file("backup.csv"), "key;value\na;1\n\"b;c\";2\n");
    EXPECT_EQ(file_names("."), std::vector<std::string>{"backup.csv"});
    ASSERT_TRUE(write_csv_backup("backup.csv", kSettingsCsvHeader, {}));
    EXPECT_EQ(read_file("backup.csv"), "key;value\n");
}

TEST_F(CsvBackupFileTest, ReplacedFileKeepsItsPermissions) {
    write_file("backup.csv", "old");
    std::filesystem::permissions("backup.csv", std::filesystem::perms(0640));
    ASSERT_TRUE(write_csv_backup("backup.csv", kSettingsCsvHeader, kLines));
    EXPECT_EQ(std::filesystem::status("backup.csv").permissions(), std::filesystem::perms(0640));
}

TEST_F(CsvBackupFileTest, FailedExportIntoReadOnlyFolderLeavesTheOldFile) {
    std::filesystem::permissions(".", std::filesystem::perms(0755)); // reachable by the unprivileged user
    std::filesystem::create_directory("locked");
    write_file("locked/backup.csv", "key;value\nprevious;backup\n");
    std::filesystem::permissions("locked", std::filesystem::perms(0555));
    Status written;
    {
        const testing::UnprivilegedScope unprivileged;
        written = write_csv_backup("locked/backup.csv", kSettingsCsvHeader, kLines);
    }
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().find("Permission denied"), std::string::npos) << written.error();
    EXPECT_EQ(read_file("locked/backup.csv"), "key;value\nprevious;backup\n");
    EXPECT_EQ(file_names("locked"), std::vector<std::string>{"backup.csv"});
}

TEST_F(CsvBackupFileTest, UnusableNamesFailAndWriteNothing) {
    std::filesystem::create_directory("folder");
    for (const std::string name : {"", "folder", "missing/backup.csv", "folder/"}) {
        const auto written = write_csv_backup(name, kSettingsCsvHeader, kLines);
        EXPECT_FALSE(written) << name;
        EXPECT_FALSE(written.error().empty()) << name;
        EXPECT_FALSE(read_csv_backup(name, kSettingsCsvHeader)) << name;
    }
    EXPECT_EQ(file_names("."), std::vector<std::string>{"folder"});
}

TEST_F(CsvBackupFileTest, TheDatabaseAndItsCompanionFilesAreRefused) {
    init_database();
    std::filesystem::create_directory("sub");
    std::filesystem::create_symlink("../memories.db", "sub/link.csv");
    std::filesystem::create_hard_link("memories.db", "hard.csv");
    const auto before = read_file("memories.db");
    const std::vector<std::string> names = {
        "memories.db",        "./memories.db",
        "sub/../memories.db", "memories.db-wal",
        "memories.db-shm",    "sub/link.csv",
        "hard.csv",           (std::filesystem::current_path() / "memories.db").string()};
    for (const auto& name : names) {
        EXPECT_TRUE(names_database_file(name)) << name;
        const auto written = write_csv_backup(name, kSettingsCsvHeader, kLines);
        ASSERT_FALSE(written) << name;
        EXPECT_NE(written.error().find("memories.db"), std::string::npos) << written.error();
    }
    EXPECT_EQ(read_file("memories.db"), before);
    EXPECT_FALSE(names_database_file("memories.db.csv"));
    EXPECT_FALSE(names_database_file("sub/memories.db"));
}

TEST_F(CsvBackupFileTest, ReadingChecksTheHeaderThenSplitsEveryLaterLine) {
    write_file("ok.csv", "key;value\r\na;1\r\n\r\n\"b;c\";2;extra\r\nlast;no line feed");
    const auto records = read_csv_backup("ok.csv", kSettingsCsvHeader);
    ASSERT_TRUE(records) << records.error();
    EXPECT_EQ(*records,
              (std::vector<CsvRecord>{{"a", "1"}, {""}, {"b;c", "2", "extra"}, {"last", "no line feed"}}));

    write_file("bom.csv", "\xEF\xBB\xBFkey;value\nk;v\n");
    const auto with_mark = read_csv_backup("bom.csv", kSettingsCsvHeader);
    ASSERT_TRUE(with_mark) << with_mark.error();
    EXPECT_EQ(*with_mark, (std::vector<CsvRecord>{{"k", "v"}}));

    write_file("header_only.csv", "key;value");
    EXPECT_EQ(read_csv_backup("header_only.csv", kSettingsCsvHeader).value(), std::vector<CsvRecord>{});
}

TEST_F(CsvBackupFileTest, WrongOrBrokenFilesAreRefused) {
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"empty.csv", ""},
        {"memories.csv", std::string(kMemoriesCsvHeader) + "\ncat;name;1;AM;0;1;0\n"},
        {"no_header.csv", "port_name;/dev/ttyUSB0\n"},
        {"spaced.csv", "key; value\n"},
        {"latin1.csv", "key;value\nname;caf\xE9\n"},
    };
    for (const auto& [name, bytes] : refused) {
        write_file(name, bytes);
        const auto records = read_csv_backup(name, kSettingsCsvHeader);
        EXPECT_FALSE(records) << name;
        if (!records) {
            EXPECT_FALSE(records.error().empty());
        }
    }
    EXPECT_NE(read_csv_backup("memories.csv", kSettingsCsvHeader).error().find("key;value"),
              std::string::npos);
    EXPECT_NE(read_csv_backup("absent.csv", kSettingsCsvHeader).error().find("No such file"),
              std::string::npos);
}

} // namespace
} // namespace tavirex
