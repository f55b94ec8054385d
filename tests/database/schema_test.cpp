#include "database/database.h"
#include "database/default_memories.h"
#include "working_folder.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace tavirex {
namespace {

using SchemaTest = testing::WorkingFolderTest;

// The four default categories, byte for byte.
const std::string kTime = "\xE2\x8F\xB0 SIGNAUX HORAIRES";                  // U+23F0
const std::string kAviation = "\xE2\x9C\x88\xEF\xB8\x8F AVIATION & VOLMET"; // U+2708 U+FE0F
const std::string kBroadcast = "\xF0\x9F\x93\xBB RADIODIFFUSION (SWL)";     // U+1F4FB
const std::string kUrgency = "\xF0\x9F\x94\xB4 URGENCE & S\xC3\x89"
                             "CURIT\xC3\x89 HF"; // U+1F534, U+00C9

std::vector<std::string> categories_in_order(const std::vector<MemoryEntry>& memories) {
    std::vector<std::string> categories;
    for (const auto& memory : memories)
        if (categories.empty() || categories.back() != memory.category) categories.push_back(memory.category);
    return categories;
}

TEST_F(SchemaTest, NewFolderGetsSchemaAndTheDefaultMemoriesInOrder) {
    const auto memories = init_database();
    ASSERT_EQ(memories.size(), 23u);
    EXPECT_EQ(query_text("SELECT COUNT(*) FROM sqlite_master WHERE name IN "
                         "('memories', 'eibi', 'settings', 'idx_eibi_freq')"),
              "4");
    EXPECT_EQ(categories_in_order(memories),
              (std::vector<std::string>{kTime, kAviation, kBroadcast, kUrgency}));
    for (std::size_t i = 1; i < memories.size(); ++i) {
        if (memories[i].category == memories[i - 1].category) {
            EXPECT_LT(memories[i - 1].frequency, memories[i].frequency) << memories[i].name;
        }
    }

    // Every default row arrives whole, once.
    for (const auto& row : kDefaultMemories) {
        const auto found = std::count_if(memories.begin(), memories.end(), [&](const MemoryEntry& m) {
            return m.category == row.category && m.name == row.name &&
                   m.frequency == static_cast<std::uint64_t>(row.frequency) &&
                   m.mode == memory_mode_from_text(row.mode) && !m.is_data && m.filter == 1 &&
                   m.preamp == row.preamp;
        });
        EXPECT_EQ(found, 1) << row.name;
    }
    EXPECT_EQ(memories.front().name, "CHU Canada (Standard)"); // 3.33 MHz, lowest of the time signals
    EXPECT_EQ(memories.back().name, "ASN / GMDSS d'urgence mondiale");
    EXPECT_EQ(memories.back().preamp, 1);
    EXPECT_EQ(memories.back().mode, RadioMode::Usb);
}

TEST_F(SchemaTest, SecondCallInsertsNothing) {
    const auto first = init_database();
    const auto second = init_database();
    EXPECT_EQ(first, second);
    EXPECT_EQ(query_text("SELECT COUNT(*) FROM memories"), "23");
}

TEST_F(SchemaTest, DefaultsComeBackWithNewIdsAfterTheLastMemoryIsDeleted) {
    const auto first = init_database();
    sql("DELETE FROM memories;");
    const auto again = init_database();
    ASSERT_EQ(again.size(), 23u);
    for (const auto& memory : again)
        EXPECT_GT(memory.id, 23) << memory.name; // ids are never reused
}

TEST_F(SchemaTest, FiveColumnTableIsMigratedAndNotSeeded) {
    sql("CREATE TABLE memories (id INTEGER PRIMARY KEY AUTOINCREMENT, category TEXT NOT NULL, "
        "name TEXT NOT NULL, frequency INTEGER NOT NULL, mode TEXT NOT NULL);"
        "INSERT INTO memories (category, name, frequency, mode) VALUES ('Club', 'Relais', 145600000, 'FM');");
    const auto memories = init_database();
    ASSERT_EQ(memories.size(), 1u);
    EXPECT_EQ(memories[0], (MemoryEntry{1, "Club", "Relais", 145600000, RadioMode::Fm, false, 1, 0}));
    EXPECT_EQ(query_text("SELECT group_concat(name, ',') FROM pragma_table_info('memories')"),
              "id,category,name,frequency,mode,is_data,filter,preamp");
}

TEST_F(SchemaTest, TableWithOtherCategoriesIsNotSeeded) {
    init_database();
    sql("DELETE FROM memories; INSERT INTO memories (category, name, frequency, mode) VALUES ('A', 'b', 1, "
        "'CW');");
    EXPECT_EQ(init_database().size(), 1u);
}

TEST_F(SchemaTest, RemovedTablesAndColumnsAreRepaired) {
    init_database();
    sql("DROP TABLE eibi; DROP TABLE settings; ALTER TABLE memories DROP COLUMN preamp;");
    EXPECT_EQ(init_database().size(), 23u);
    EXPECT_EQ(
        query_text("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('eibi', 'settings', 'idx_eibi_freq')"),
        "3");
    EXPECT_EQ(query_text("SELECT COUNT(*) FROM memories WHERE preamp = 0"), "23");
}

TEST_F(SchemaTest, FileThatIsNotADatabaseIsLeftUntouched) {
    const std::string garbage(4096, 'x');
    { std::ofstream(kDatabaseFileName, std::ios::binary) << garbage; }
    EXPECT_TRUE(init_database().empty());
    EXPECT_TRUE(load_memories().empty());
    std::ifstream in(kDatabaseFileName, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
}

TEST_F(SchemaTest, FileThatCannotBeOpenedGivesAnEmptyList) {
    std::filesystem::create_directory(kDatabaseFileName); // a folder where the file should be
    const auto opened = open_database();
    ASSERT_FALSE(opened);
    EXPECT_FALSE(opened.error().empty());
    EXPECT_TRUE(init_database().empty());
    EXPECT_TRUE(load_memories().empty());
}

TEST_F(SchemaTest, UnreadableCountSeedsNothing) {
    // A `memories` view whose rows cannot be produced: the count fails when stepped, and every insert into
    // it lands in `seeded`. Seeding on a failed count would duplicate whatever the real table held.
    sql("CREATE TABLE seeded (category TEXT);"
        "CREATE VIEW memories AS SELECT 1 AS id, 'c' AS category, 'n' AS name, 1 AS frequency, 'AM' AS mode, "
        "0 AS is_data, 1 AS filter, 0 AS preamp WHERE json('not json') IS NOT NULL;"
        "CREATE TRIGGER seed INSTEAD OF INSERT ON memories BEGIN INSERT INTO seeded VALUES (NEW.category); "
        "END;");
    EXPECT_TRUE(init_database().empty());
    EXPECT_EQ(query_text("SELECT COUNT(*) FROM seeded"), "0");
}

TEST_F(SchemaTest, ColumnNamesAreMatchedExactly) {
    init_database();
    auto connection = open_database();
    ASSERT_TRUE(connection);
    EXPECT_TRUE(memories_column_exists(*connection, "filter"));
    EXPECT_FALSE(memories_column_exists(*connection, "Filter"));
    EXPECT_FALSE(memories_column_exists(*connection, "filte"));
}

TEST_F(SchemaTest, ConnectionUsesWalAndTheBusyTimeout) {
    EXPECT_EQ(query_text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(query_text("PRAGMA busy_timeout"), "5000");
    EXPECT_TRUE(std::filesystem::exists(kDatabaseFileName));
}

} // namespace
} // namespace tavirex
