/*
 * Checks how the imports replace a database table from a CSV backup, and when they must leave it
 * alone. Each test writes a file, imports it into a store holding known rows, then looks at the
 * result, the progress counters or the tables themselves. The cancel test calls the shared
 * import_csv_backup with its own SQL and bind function, which lets it raise the flag at a chosen
 * record.
 */
#include "database/csv_import.h"
#include "database/eibi_csv.h"
#include "database/memories_csv.h"
#include "database/settings_csv.h"
#include "database/settings_store.h"
#include "support/file_bytes.h"
#include "working_folder.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace tavirex {
namespace {

using testing::write_file;

class CsvImportTest : public testing::StoreFolderTest {
  protected:
    // The base class must run first, since the inserts need its tables. The one eibi row and one
    // setting are what later checks expect to find again.
    void SetUp() override {
        StoreFolderTest::SetUp();
        sql("INSERT INTO eibi (frequency, station, time, language, target) VALUES (6070000, 's', 't', 'l', "
            "'g');"
            "INSERT INTO settings (key, value) VALUES ('af_gain', '61');");
    }
    // Gives the row counts of memories, eibi and settings as one text, such as "23 1 1", so a
    // single comparison also notices an import that touched another table.
    static std::string counts() {
        return query_text(
            "SELECT (SELECT COUNT(*) FROM memories) || ' ' || (SELECT COUNT(*) FROM eibi) || ' ' || "
            "(SELECT COUNT(*) FROM settings)");
    }
};

struct EmptyImportCase {
    const char* backup;
    std::string header;
    std::function<Status(const std::string&)> import;
};

// A file that holds no record is no backup of anything: each import refuses it, says so, and keeps the table.
TEST_F(CsvImportTest, AFileWithoutRecordsKeepsTheTable) {
    // Drops the value of a successful import and keeps only the error, so that the three imports
    // fit one function type.
    const auto status_of = [](auto imported) { return imported ? Status{} : make_error(imported.error()); };
    const EmptyImportCase cases[] = {
        {"memories", "category;name;frequency;mode;is_data;filter;preamp",
         [&](const std::string& path) { return status_of(import_memories_csv(path)); }},
        {"settings", "key;value",
         [&](const std::string& path) { return status_of(import_settings_csv(path)); }},
        {"eibi", "frequency;station;time;language;target",
         [&](const std::string& path) { return status_of(import_eibi_csv(path)); }},
    };
    // The line "a" has a single field, fewer than any of the three headers asks for, so it must
    // not count as a record either.
    const struct {
        const char* name;
        std::string after_header;
    } bodies[] = {{"header only", ""}, {"blank lines only", "\n\n\r\n\n"}, {"too few fields", "a\n\n"}};
    // Sets the baseline: the nine imports below share one database, so a table lost by one of them
    // would show in the checks that follow.
    ASSERT_EQ(counts(), "23 1 1");
    for (const auto& backup : cases)
        for (const auto& body : bodies) {
            const std::string path = std::string(backup.backup) + ".csv";
            write_file(path, backup.header + "\n" + body.after_header);
            const Status imported = backup.import(path);
            ASSERT_FALSE(imported) << backup.backup << ", " << body.name;
            EXPECT_EQ(imported.error(), "Aucun enregistrement dans « " + path + " » : table conservée.")
                << backup.backup << ", " << body.name;
            EXPECT_EQ(counts(), "23 1 1") << backup.backup << ", " << body.name;
        }
    // Counts alone would miss a row replaced by another, so the setting's value is compared too.
    EXPECT_EQ(load_settings(), (SettingsMap{{"af_gain", "61"}}));
}

TEST_F(CsvImportTest, ProgressCountsEveryLineAndTheWholeFile) {
    // 19 bytes: 10 for the header line, 4 for each record and 1 for the blank line. Both byte
    // counters must reach this, header included.
    const std::string text = "key;value\na;1\n\nb;2\n";
    write_file("in.csv", text);
    CsvProgress progress;
    const auto imported = import_settings_csv("in.csv", {}, &progress);
    ASSERT_TRUE(imported) << imported.error();
    EXPECT_EQ(imported->stored, 2u);
    EXPECT_EQ(progress.records.load(), 3u); // the blank line is read too
    EXPECT_EQ(progress.bytes_read.load(), text.size());
    EXPECT_EQ(progress.file_bytes.load(), text.size());
}

// The cancel flag turning true part-way (the program closing) stops the import and rolls the table back,
// wherever it turns: amid the records, or at the last one, after which only the commit is left.
TEST_F(CsvImportTest, ACancelPartWayRollsBack) {
    std::string text = "frequency;station;time;language;target\n";
    for (int i = 0; i < 100; ++i)
        text += std::to_string(1000 + i) + ";x;t;l;g\n";
    write_file("in.csv", text);
    for (const std::size_t cancelled_at : {40u, 100u}) {
        std::atomic<bool> cancel{false};
        CsvProgress progress;
        progress.cancel = &cancel;
        std::size_t bound = 0;
        const auto imported = import_csv_backup(
            "in.csv", "frequency;station;time;language;target", "DELETE FROM eibi",
            "INSERT INTO eibi (frequency, station, time, language, target) VALUES (?1, 'x', 't', 'l', 'g')",
            [&](Statement& insert, const CsvRecord& record) -> Result<bool> {
                // The flag goes up while a record is being bound, so that record's insert is
                // already under way when the import can next look at it.
                if (++bound == cancelled_at) cancel = true;
                return bind_all({insert.bind_int64(1, std::stoll(record[0]))});
            },
            &progress);
        ASSERT_FALSE(imported) << cancelled_at;
        EXPECT_EQ(imported.error(), kCsvImportCancelledText);
        // At 40 the flag is noticed once record 41 has been counted. At 100 there is no next
        // record, so the count stays at 100 and the import must look at the flag again before it
        // commits.
        EXPECT_EQ(progress.records.load(), std::min<std::size_t>(cancelled_at + 1, 100)) << cancelled_at;
        // The delete has already run by then, so finding the fixture's row again proves the
        // rollback. The second pass also depends on it, starting from the same single row.
        EXPECT_EQ(query_text("SELECT COUNT(*) || ' ' || frequency FROM eibi"), "1 6070000") << cancelled_at;
    }
}

} // namespace
} // namespace tavirex
