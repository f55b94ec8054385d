/*
 * Takes the memories table out to a semicolon-separated backup file and back, and checks both the
 * file's bytes and the rows that return. Most tests start from the 23 seeded memories, write or
 * export a file in the test's own folder, import it, then compare load_memories() with the list
 * taken before. An import replaces the whole table, so success shows as new ids and failure as a
 * list that is equal down to its ids. The last tests provoke failures with triggers, a dropped
 * table and a capped address space.
 */
#include "database/csv_backup_file.h"
#include "database/default_memories.h"
#include "database/memories_csv.h"
#include "support/file_bytes.h"
#include "working_folder.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>

namespace tavirex {
namespace {

using testing::read_file;
using testing::write_file;

class MemoriesCsvTest : public testing::StoreFolderTest {
  protected:
    // The memories as the windows hold them, without the ids an import renews.
    static std::vector<MemoryEntry> without_ids(std::vector<MemoryEntry> memories) {
        // The list is a by-value copy, so the caller's own entries keep their ids and can still be
        // checked afterwards.
        for (auto& memory : memories)
            memory.id = 0;
        return memories;
    }
};

// Ends in a bare \n even where a test appends \r\n rows, so those files mix both line endings.
constexpr const char* kHeader = "category;name;frequency;mode;is_data;filter;preamp\n";

TEST_F(MemoriesCsvTest, DefaultMemoriesComeBackWithTheirEmojiAndAccents) {
    const auto before = load_memories();
    ASSERT_EQ(before.size(), 23u);
    ASSERT_TRUE(export_memories_csv("memories_backup.csv"));
    const std::string text = read_file("memories_backup.csv");
    // The clock emoji begins with bytes E2 8F, the lowest of the four categories, and 3330000 is
    // the lowest frequency in it, so this row must come first.
    EXPECT_TRUE(text.starts_with(std::string(kHeader) +
                                 "⏰ SIGNAUX HORAIRES;CHU Canada (Standard);3330000;AM;0;1;0\n"))
        << text;
    EXPECT_NE(
        text.find("🔴 URGENCE & SÉCURITÉ HF;Détresse Marine (Fréq d'appel mondiale);2182000;USB;0;1;1\n"),
        std::string::npos);

    const auto imported = import_memories_csv("memories_backup.csv");
    ASSERT_TRUE(imported) << imported.error();
    EXPECT_EQ(*imported, 23u);
    // init_database() seeds only an empty table, so it must hand back the imported rows here
    // without adding defaults to them.
    const auto after = init_database();
    EXPECT_EQ(without_ids(after), without_ids(before));
    // The seeds used ids 1 to 23 and AUTOINCREMENT does not hand them out again, so every imported
    // row gets 24 or more.
    EXPECT_GT(after.front().id, 23); // new rows, new ids
}

TEST_F(MemoriesCsvTest, TextsWithSeparatorsQuotesAndLineBreaksRoundTrip) {
    sql("DELETE FROM memories;"
        "INSERT INTO memories (category, name, frequency, mode, is_data, filter, preamp) VALUES "
        "('A;B', 'say \"hi\"', 7074000, 'USB', 1, 2, 2),"
        "('', '', 0, 'CW', 0, 3, 0),"
        "('two' || char(13, 10) || 'lines', 'x' || char(10) || 'y', 5000000, 'FM', 0, 1, 0);");
    ASSERT_TRUE(export_memories_csv("memories_backup.csv"));
    // Only a field holding a separator or a quote is quoted, with inner quotes doubled. Line
    // breaks are not kept: each becomes one space, and the CR LF pair in 'two' also gives a single
    // space, so a record stays on one line.
    EXPECT_EQ(read_file("memories_backup.csv"), std::string(kHeader) +
                                                    ";;0;CW;0;3;0\n"
                                                    "\"A;B\";\"say \"\"hi\"\"\";7074000;USB;1;2;2\n"
                                                    "two lines;x y;5000000;FM;0;1;0\n");
    ASSERT_TRUE(import_memories_csv("memories_backup.csv"));
    const auto memories = load_memories();
    ASSERT_EQ(memories.size(), 3u);
    // Index 0 is the row with the empty category, which sorts before "A;B".
    EXPECT_EQ(memories[1].category, "A;B");
    EXPECT_EQ(memories[1].name, "say \"hi\"");
    EXPECT_TRUE(memories[1].is_data);
    EXPECT_EQ(memories[2].category, "two lines");
}

TEST_F(MemoriesCsvTest, MissingOrUnreadableNumbersTakeTheirDefaults) {
    // Four fields are enough for a row and those after the seventh are ignored. An unreadable
    // frequency such as 4.5 becomes 0, but one past the signed 64-bit maximum drops the row.
    write_file("in.csv", std::string(kHeader) + "four;fields;1000;AM\r\n"
                                                "five;fields;2000;USB;1\r\n"
                                                "six;fields;3000;LSB;2;3\r\n"
                                                "bad;numbers;4.5;usb;x;256;y\r\n"
                                                "plus;sign;+5000;CW;+1;+2;+1;extra\r\n"
                                                "too;few;6000\r\n"
                                                "huge;frequency;9223372036854775808;AM;0;1;0\r\n"
                                                "max;frequency;9223372036854775807;AM;0;1;0\r\n");
    const auto imported = import_memories_csv("in.csv");
    ASSERT_TRUE(imported) << imported.error();
    // Eight rows less "too", which has three fields, and "huge", which is one above the largest
    // int64.
    EXPECT_EQ(*imported, 6u);
    // Read with plain SQL because load_memories() maps values: here 'usb' and is_data 2 are still
    // visible as stored, while filter 256 has already become 1.
    EXPECT_EQ(
        query_text("SELECT group_concat(category || ',' || frequency || ',' || mode || ',' || is_data || ',' "
                   "|| filter || ',' || preamp, ' | ') FROM (SELECT * FROM memories ORDER BY id)"),
        "four,1000,AM,0,1,0 | five,2000,USB,1,1,0 | six,3000,LSB,2,3,0 | bad,0,usb,0,1,0 | "
        "plus,5000,CW,1,2,1 | max,9223372036854775807,AM,0,1,0");
    const auto memories = load_memories();
    const auto six =
        std::find_if(memories.begin(), memories.end(), [](auto& m) { return m.category == "six"; });
    EXPECT_FALSE(six->is_data); // 2 is stored but is not DATA
    const auto bad =
        std::find_if(memories.begin(), memories.end(), [](auto& m) { return m.category == "bad"; });
    EXPECT_EQ(bad->mode, RadioMode::Am); // "usb" is not a mode name
}

TEST_F(MemoriesCsvTest, WrongFilesChangeNothing) {
    const auto before = load_memories();
    // The second line has four fields and would pass as a memory, so it is the header that gets
    // this file refused.
    write_file("settings.csv", "key;value\nport_name;x;1;AM\n");
    write_file("empty.csv", "");
    write_file("headless.csv", "cat;name;1000;AM;0;1;0\n");
    for (const char* name : {"settings.csv", "empty.csv", "headless.csv", "absent.csv"})
        EXPECT_FALSE(import_memories_csv(name)) << name;
    // The comparison includes ids, so deleting the rows and inserting equal ones would also fail
    // it.
    EXPECT_EQ(load_memories(), before);
}

// The address space this process holds now, in bytes.
std::size_t address_space_in_use() {
    std::ifstream status("/proc/self/status");
    // "VmSize:" is seven characters long; stoull skips the blanks after it and stops at the unit,
    // and the factor 1024 turns kB into bytes.
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmSize:")) return std::stoull(line.substr(7)) * 1024;
    return 0;
}

// Runs the import in a child process that may take at most `headroom` more address space than it has; exits
// 0 when the import ended in `expected_ok`, 1 otherwise (an abort shows as a signal).
void import_with_headroom(const char* file, std::size_t headroom, bool expected_ok) {
    // RLIMIT_AS counts what is already mapped, so the headroom has to be added to the present use.
    const rlimit limit{address_space_in_use() + headroom, RLIM_INFINITY};
    ::setrlimit(RLIMIT_AS, &limit);
    const auto imported = import_memories_csv(file);
    // _Exit runs no destructors or exit handlers, so the status depends on this comparison alone.
    std::_Exit(imported.ok() == expected_ok ? 0 : 1);
}

TEST_F(MemoriesCsvTest, AFullSizeFileIsImportedInBoundedMemory) {
    // 64 MiB of blank lines under the right header, and the same without it: each line is read and
    // dropped in turn (the file then holds no record and is refused), and the file without the header is
    // refused at its first line.
    const std::size_t size = kCsvBackupSizeLimit;
    // The header is counted in, so the file is exactly as long as the limit.
    write_file("blank.csv", std::string(kHeader) + std::string(size - std::strlen(kHeader), '\n'));
    write_file("headless.csv", std::string(size, '\n'));
    // About three times the file: room for a few whole copies, but not for an object per line,
    // since 64 Mi strings of 32 bytes would take 2 GiB.
    constexpr std::size_t kHeadroom = 200u * 1024u * 1024u;
    EXPECT_EXIT(import_with_headroom("headless.csv", kHeadroom, false), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(import_with_headroom("blank.csv", kHeadroom, false), ::testing::ExitedWithCode(0), "");
}

TEST_F(MemoriesCsvTest, FailedDeleteOrInsertRollsBack) {
    const auto before = load_memories();
    // The refused row is the middle one, so when its insert fails the old rows are already deleted
    // and "a" is already inserted; the rollback has to undo both.
    write_file("in.csv", std::string(kHeader) + "a;1;1000;AM\nrefused;2;2000;AM\nc;3;3000;AM\n");

    sql("CREATE TRIGGER no_delete BEFORE DELETE ON memories BEGIN SELECT RAISE(ABORT, 'no delete'); END;");
    auto imported = import_memories_csv("in.csv");
    ASSERT_FALSE(imported);
    EXPECT_NE(imported.error().find("no delete"), std::string::npos) << imported.error();
    EXPECT_EQ(load_memories(), before);

    // The first trigger must go, or the import would stop at the delete again and never reach an
    // insert.
    sql("DROP TRIGGER no_delete;"
        "CREATE TRIGGER no_insert BEFORE INSERT ON memories WHEN NEW.category = 'refused' "
        "BEGIN SELECT RAISE(ABORT, 'no insert'); END;");
    imported = import_memories_csv("in.csv");
    ASSERT_FALSE(imported);
    EXPECT_NE(imported.error().find("no insert"), std::string::npos) << imported.error();
    EXPECT_EQ(load_memories(), before);
}

TEST_F(MemoriesCsvTest, UnreadableTableFailsTheExportAndKeepsTheOldFile) {
    // The export must not touch the target before the table has been read, otherwise this content
    // would be lost.
    write_file("memories_backup.csv", "old");
    sql("DROP TABLE memories");
    EXPECT_FALSE(export_memories_csv("memories_backup.csv"));
    EXPECT_EQ(read_file("memories_backup.csv"), "old");
}

} // namespace
} // namespace tavirex
