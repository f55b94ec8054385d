/*
 * Exercises the CSV backup writer and reader on real files: which bytes an export leaves, which
 * names it refuses, and how a backup is read back, whole or record by record. A test prepares
 * files, calls the writer or reader, then compares bytes, folder listings and French error texts.
 * The listings matter as much as the bytes, because they show a temporary file left behind or one
 * wrongly removed. Names are mostly relative, so the tests rely on the current folder being their
 * own.
 */
#include "database/csv_backup_file.h"
#include "support/file_bytes.h"
#include "working_folder.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tavirex {
namespace {

using testing::file_names;
using testing::read_file;
using testing::write_file;

class CsvBackupFileTest : public testing::WorkingFolderTest {};

// Already formatted CSV text: the quotes around b;c reach the file as they stand, so quoting has
// to happen before the export is called.
const std::vector<std::string> kLines = {"a;1", "\"b;c\";2"};

TEST_F(CsvBackupFileTest, WritesHeaderAndLinesEachEndedByLineFeed) {
    ASSERT_TRUE(write_csv_backup("backup.csv", kSettingsCsvHeader, kLines));
    EXPECT_EQ(read_file("backup.csv"), "key;value\na;1\n\"b;c\";2\n");
    EXPECT_EQ(file_names("."), std::vector<std::string>{"backup.csv"});
    // An export without lines is valid. Run over the longer file, it must leave the header alone,
    // with no tail of the old content.
    ASSERT_TRUE(write_csv_backup("backup.csv", kSettingsCsvHeader, {}));
    EXPECT_EQ(read_file("backup.csv"), "key;value\n");
}

TEST_F(CsvBackupFileTest, ReplacedFileKeepsItsPermissions) {
    write_file("backup.csv", "old");
    // Under the usual umask 022 a new file gets 0644, so 0640 afterwards shows that the mode was
    // carried over from the replaced file.
    std::filesystem::permissions("backup.csv", std::filesystem::perms(0640));
    ASSERT_TRUE(write_csv_backup("backup.csv", kSettingsCsvHeader, kLines));
    EXPECT_EQ(std::filesystem::status("backup.csv").permissions(), std::filesystem::perms(0640));
}

TEST_F(CsvBackupFileTest, FailedExportIntoReadOnlyFolderLeavesTheOldFile) {
    std::filesystem::permissions(".", std::filesystem::perms(0755)); // reachable by the unprivileged user
    std::filesystem::create_directory("locked");
    write_file("locked/backup.csv", "key;value\nprevious;backup\n");
    // Without write permission on the folder no entry can be created or renamed in it, while the
    // old backup stays readable for the checks below.
    std::filesystem::permissions("locked", std::filesystem::perms(0555));
    Status written;
    {
        // Root is not stopped by permission bits, so the export must run unprivileged for 0555 to
        // have an effect. The block limits this to the one call, and the status is declared
        // outside it to outlive it.
        const testing::UnprivilegedScope unprivileged;
        written = write_csv_backup("locked/backup.csv", kSettingsCsvHeader, kLines);
    }
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().find("accès refusé"), std::string::npos) << written.error();
    EXPECT_EQ(read_file("locked/backup.csv"), "key;value\nprevious;backup\n");
    EXPECT_EQ(file_names("locked"), std::vector<std::string>{"backup.csv"});
}

TEST_F(CsvBackupFileTest, UnusableNamesFailAndWriteNothing) {
    std::filesystem::create_directory("folder");
    // In turn: no name at all, an existing folder, a file in a folder that does not exist, and a
    // folder with a trailing slash.
    for (const std::string name : {"", "folder", "missing/backup.csv", "folder/"}) {
        const auto written = write_csv_backup(name, kSettingsCsvHeader, kLines);
        EXPECT_FALSE(written) << name;
        EXPECT_FALSE(written.error().empty()) << name;
        EXPECT_FALSE(read_csv_backup(name, kSettingsCsvHeader)) << name;
    }
    // Also shows that the export did not create the folder "missing" on its way to failing.
    EXPECT_EQ(file_names("."), std::vector<std::string>{"folder"});
}

TEST_F(CsvBackupFileTest, TheDatabaseAndItsCompanionFilesAreRefused) {
    init_database();
    std::filesystem::create_directory("sub");
    // A relative link target is resolved from the link's own folder, hence the "../" to reach the
    // database from sub.
    std::filesystem::create_symlink("../memories.db", "sub/link.csv");
    // A hard link shares the file but has no path leading back to memories.db, so resolving paths
    // is not enough to recognise it.
    std::filesystem::create_hard_link("memories.db", "hard.csv");
    const auto before = read_file("memories.db");
    // The -wal and -shm names are SQLite's write-ahead log and shared memory; overwriting them can
    // damage the database as surely as overwriting memories.db.
    const std::vector<std::string> names = {
        "memories.db",        "./memories.db",
        "sub/../memories.db", "memories.db-wal",
        "memories.db-shm",    "sub/link.csv",
        "hard.csv",           (std::filesystem::current_path() / "memories.db").string()};
    for (const auto& name : names) {
        EXPECT_TRUE(names_database_file(name)) << name;
        const auto written = write_csv_backup(name, kSettingsCsvHeader, kLines);
        ASSERT_FALSE(written) << name;
        // The message must name memories.db even when the caller gave an alias such as hard.csv.
        EXPECT_NE(written.error().find("memories.db"), std::string::npos) << written.error();
    }
    EXPECT_EQ(read_file("memories.db"), before);
    // The refusal must not spread to names that merely begin with memories.db, nor to the same
    // file name in another folder.
    EXPECT_FALSE(names_database_file("memories.db.csv"));
    EXPECT_FALSE(names_database_file("sub/memories.db"));
}

TEST_F(CsvBackupFileTest, ReadingChecksTheHeaderThenSplitsEveryLaterLine) {
    // One file mixes the edge cases: CR LF endings, a blank line, which becomes a record with one
    // empty field, a quoted separator, a field too many, which is kept, and a last line without a
    // line feed.
    write_file("ok.csv", "key;value\r\na;1\r\n\r\n\"b;c\";2;extra\r\nlast;no line feed");
    const auto records = read_csv_backup("ok.csv", kSettingsCsvHeader);
    ASSERT_TRUE(records) << records.error();
    EXPECT_EQ(*records,
              (std::vector<CsvRecord>{{"a", "1"}, {""}, {"b;c", "2", "extra"}, {"last", "no line feed"}}));

    // The three leading bytes are the UTF-8 byte order mark. Left in place they would become part
    // of the first header field and the header would no longer match.
    write_file("bom.csv", "\xEF\xBB\xBFkey;value\nk;v\n");
    const auto with_mark = read_csv_backup("bom.csv", kSettingsCsvHeader);
    ASSERT_TRUE(with_mark) << with_mark.error();
    EXPECT_EQ(*with_mark, (std::vector<CsvRecord>{{"k", "v"}}));

    // A header without a line feed is still complete, and no records is a success here; refusing
    // such a file is left to the imports.
    write_file("header_only.csv", "key;value");
    EXPECT_EQ(read_csv_backup("header_only.csv", kSettingsCsvHeader).value(), std::vector<CsvRecord>{});
}

TEST_F(CsvBackupFileTest, WrongOrBrokenFilesAreRefused) {
    // The header must match exactly: another table's header, a record in its place or one added
    // space is refused. In the last file 0xE9 opens a three-byte UTF-8 sequence, but a line feed
    // follows it.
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
    // The reason in French, with the file's name.
    EXPECT_EQ(read_csv_backup("absent.csv", kSettingsCsvHeader).error(),
              "« absent.csv » : fichier introuvable");
}

TEST_F(CsvBackupFileTest, OnlyRegularFilesAreRead) {
    ASSERT_EQ(::mkfifo("pipe.csv", 0600), 0);
    // Opening a pipe for reading waits for a writer: the read must not wait at all.
    auto read =
        std::async(std::launch::async, [] { return read_csv_backup("pipe.csv", kSettingsCsvHeader); });
    // The future from std::async waits for its thread when destroyed, so leaving through FAIL with
    // the read still stuck would hang the test. Opening the pipe for writing first releases it.
    if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        const int writer = ::open("pipe.csv", O_WRONLY); // lets the stuck read end
        ::close(writer);
        FAIL() << "reading a pipe waited for a writer";
    }
    const auto from_pipe = read.get();
    ASSERT_FALSE(from_pipe);
    EXPECT_NE(from_pipe.error().find("pas un fichier ordinaire"), std::string::npos) << from_pipe.error();
    // /dev/zero opens at once but never ends, so it has to be refused by its file type and not by
    // waiting for an end of file.
    const auto from_device = read_csv_backup("/dev/zero", kSettingsCsvHeader);
    ASSERT_FALSE(from_device);
    EXPECT_NE(from_device.error().find("pas un fichier ordinaire"), std::string::npos) << from_device.error();
}

TEST_F(CsvBackupFileTest, RecordsAreReadOneLineAtATime) {
    write_file("ok.csv", "key;value\r\na;1\r\n\nb;2\nlast;3\r");
    std::vector<CsvRecord> seen;
    auto reader = CsvBackupReader::open("ok.csv", kSettingsCsvHeader);
    ASSERT_TRUE(reader) << reader.error();
    const Status read = reader->for_each_record([&](const CsvRecord& record) -> Status {
        seen.push_back(record);
        // Failing on the third record must end the reading, so "last" never reaches the sink.
        if (seen.size() == 3) return make_error("stop");
        return {};
    });
    EXPECT_EQ(read.error(), "stop"); // the sink's own error, as it gave it
    EXPECT_EQ(seen, (std::vector<CsvRecord>{{"a", "1"}, {""}, {"b", "2"}}));
    // A carriage return is dropped only before a line feed; at the end of the file it stays in the
    // field.
    EXPECT_EQ(read_csv_backup("ok.csv", kSettingsCsvHeader).value().back(), (CsvRecord{"last", "3\r"}));

    write_file("long.csv", "key;value\na;" + std::string(kCsvBackupLineLimit, 'x') + "\n");
    const auto long_line = read_csv_backup("long.csv", kSettingsCsvHeader);
    ASSERT_FALSE(long_line);
    EXPECT_NE(long_line.error().find("ligne 2 trop longue"), std::string::npos) << long_line.error();
    write_file("late_latin1.csv", "key;value\na;1\nname;caf\xE9\n");
    EXPECT_NE(read_csv_backup("late_latin1.csv", kSettingsCsvHeader).error().find("UTF-8 (ligne 3)"),
              std::string::npos);
}

TEST_F(CsvBackupFileTest, StaleTemporariesOfOursAreRemovedAtTheNextExport) {
    // The child leaves through _Exit so that it runs none of the test program's exit handlers and
    // flushes none of its copied buffers.
    const pid_t gone = ::fork(); // a process that has ended, as a killed export's has
    if (gone == 0) std::_Exit(0);
    ASSERT_GT(gone, 0);
    // Until it is waited for, an ended child still holds its process id and could pass for a
    // running writer.
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string stale = fmt::format(".backup.csv.{}-3-0.tmp", gone);
    const std::string running = fmt::format(".backup.csv.{}-9-0.tmp", ::getpid()); // a writer still running
    // Close to the pattern but not ours to delete: no process id, letters in place of the id, and
    // a temporary of another backup, even though its writer has ended.
    const std::vector<std::string> foreign = {".backup.csv.tmp", ".backup.csv.abc-1-0.tmp",
                                              fmt::format(".other.csv.{}-3-0.tmp", gone)};
    for (const auto& name : foreign)
        write_file(name, "x");
    write_file(stale, "key;value\ncut");
    write_file(running, "x");
    ASSERT_TRUE(write_csv_backup("backup.csv", kSettingsCsvHeader, kLines));
    std::vector<std::string> expected = foreign;
    expected.push_back(running);
    expected.push_back("backup.csv");
    // The listing is compared in order. Five names remain: three foreign ones, the running
    // writer's and the backup; only the stale one has gone.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(file_names("."), expected);
}

} // namespace
} // namespace tavirex
