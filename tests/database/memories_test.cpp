/*
 * Checks how stored rows of the memories table become MemoryEntry values, in which order they are
 * listed, and that reading never creates or seeds anything. Rows are put in with raw SQL, mostly
 * into a table without constraints so that unusual values get through, and read back with
 * load_memories(). A damaged optional value falls back to its default, while a damaged required
 * value removes that row alone from the list. The last test goes through insert_memory() and reads
 * its row back.
 */
#include "database/database.h"
#include "working_folder.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>

namespace tavirex {
namespace {

using MemoriesTest = testing::WorkingFolderTest;

// A table as another tool might have left it: the same column types, but no NOT NULL constraints.
constexpr std::string_view kLooseTable =
    "CREATE TABLE memories (id INTEGER PRIMARY KEY AUTOINCREMENT, category TEXT, name TEXT, "
    "frequency INTEGER, mode TEXT, is_data INTEGER DEFAULT 0, filter INTEGER DEFAULT 1, preamp INTEGER "
    "DEFAULT 0);";

// The values are SQL text, so a case can hold NULL, blobs and casts. An empty expectation means
// the row must be missing from the list.
struct RowCase {
    const char* values; // id, name, frequency, mode, is_data, filter, preamp (category is added per case)
    std::optional<MemoryEntry> expected;
};

// Leaves the category empty; the test fills it in, because each case gets its own.
MemoryEntry entry(std::int32_t id, std::uint64_t frequency, RadioMode mode, bool is_data, std::uint8_t filter,
                  std::uint8_t preamp) {
    return MemoryEntry{id, "", "n", frequency, mode, is_data, filter, preamp};
}

TEST_F(MemoriesTest, RowsAreMappedByStorageClass) {
    // The column's INTEGER affinity stores 1.0 as the integer 1, which counts as DATA, but leaves
    // 7100000.5 a REAL, which drops the row. Filter and preamp must be integers from 0 to 255, or
    // they become 1 and 0: 300, -1, NULL and 2.5 all do. An unknown mode text reads as AM, but a
    // NULL or malformed one drops the row. Ids end at 2147483647, the int32 maximum.
    const std::vector<RowCase> cases = {
        {"1, 'n', 7100000, 'USB', 1, 2, 1", entry(1, 7100000, RadioMode::Usb, true, 2, 1)},
        {"2, 'n', 7100000, 'usb', 0, 1, 0", entry(2, 7100000, RadioMode::Am, false, 1, 0)},
        // A memory taken from a VFO in a mode without a button keeps it by the radio's own name.
        {"3, 'n', 7100000, 'RTTY', 0, 1, 0", entry(3, 7100000, RadioMode::Rtty, false, 1, 0)},
        {"20, 'n', 7100000, 'DRM', 0, 1, 0", entry(20, 7100000, RadioMode::Am, false, 1, 0)},
        {"21, 'n', 7100000, 'WFM', 0, 1, 0", entry(21, 7100000, RadioMode::Wfm, false, 1, 0)},
        {"4, 'n', 7100000, NULL, 0, 1, 0", std::nullopt},
        {"5, 'n', 7100000, 'LSB', 2, 1, 0", entry(5, 7100000, RadioMode::Lsb, false, 1, 0)},
        {"6, 'n', 7100000, 'CW', NULL, 1, 0", entry(6, 7100000, RadioMode::Cw, false, 1, 0)},
        {"7, 'n', 7100000, 'FM', 1.0, 0, 2", entry(7, 7100000, RadioMode::Fm, true, 0, 2)},
        {"8, 'n', 7100000, 'AM', 0, 300, 300", entry(8, 7100000, RadioMode::Am, false, 1, 0)},
        {"9, 'n', 7100000, 'AM', 0, -1, -1", entry(9, 7100000, RadioMode::Am, false, 1, 0)},
        {"10, 'n', 7100000, 'AM', 0, NULL, NULL", entry(10, 7100000, RadioMode::Am, false, 1, 0)},
        {"11, 'n', 7100000, 'AM', 0, 'x', 2.5", entry(11, 7100000, RadioMode::Am, false, 1, 0)},
        {"12, 'n', 7100000.5, 'AM', 0, 1, 0", std::nullopt},
        {"13, 'n', -7100000, 'AM', 0, 1, 0", std::nullopt},
        {"14, 'n', NULL, 'AM', 0, 1, 0", std::nullopt},
        {"2147483648, 'n', 7100000, 'AM', 0, 1, 0", std::nullopt},
        {"2147483647, 'n', 7100001, 'AM', 0, 1, 0", entry(2147483647, 7100001, RadioMode::Am, false, 1, 0)},
        {"16, NULL, 7100000, 'AM', 0, 1, 0", std::nullopt},
        {"17, X'6E', 7100000, 'AM', 0, 1, 0", std::nullopt},               // a blob, not a text
        {"18, CAST(X'FF' AS TEXT), 7100000, 'AM', 0, 1, 0", std::nullopt}, // text that is not UTF-8
        {"19, 'n', 7100000, CAST(X'C3' AS TEXT), 0, 1, 0", std::nullopt},
    };
    sql(kLooseTable);
    std::string inserts;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The category goes in after the id: "1, 'n', 7100000, ..." becomes "1, 'case100', 'n',
        // 7100000, ...".
        std::string values = cases[i].values;
        const auto first_comma = values.find(',');
        inserts +=
            "INSERT INTO memories (id, category, name, frequency, mode, is_data, filter, preamp) VALUES (" +
            values.substr(0, first_comma) + ", 'case" + std::to_string(100 + i) + "'" +
            values.substr(first_comma) + ");";
    }
    sql(inserts);

    // Keyed by category because dropped rows leave gaps, so a position in the list does not tell
    // which case a row came from.
    std::map<std::string, MemoryEntry> loaded;
    for (const auto& memory : load_memories())
        loaded.emplace(memory.category, memory);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string category = "case" + std::to_string(100 + i);
        const auto found = loaded.find(category);
        // The row was inserted like the others, so its absence comes from the reading.
        if (!cases[i].expected) {
            EXPECT_EQ(found, loaded.end()) << cases[i].values;
            continue;
        }
        ASSERT_NE(found, loaded.end()) << cases[i].values;
        MemoryEntry expected = *cases[i].expected;
        expected.category = category;
        EXPECT_EQ(found->second, expected) << cases[i].values;
    }
}

TEST_F(MemoriesTest, ListIsOrderedByCategoryBytesThenFrequency) {
    sql(kLooseTable);
    // By bytes, 'B' (0x42) comes before 'b' (0x62) and the emoji (0xF0) last, although its
    // frequency 5 is lower than most. A comparison that ignores case would mix B and b.
    sql("INSERT INTO memories (category, name, frequency, mode) VALUES "
        "('b', 'b2', 20, 'AM'), ('\xF0\x9F\x93\xBB x', 'emoji', 5, 'AM'), ('B', 'B1', 30, 'AM'), "
        "('b', 'b1', 10, 'AM'), ('B', 'B0', 3, 'AM');");
    std::vector<std::string> names;
    for (const auto& memory : load_memories())
        names.push_back(memory.name);
    EXPECT_EQ(names, (std::vector<std::string>{"B0", "B1", "b1", "b2", "emoji"}));
}

TEST_F(MemoriesTest, EmptyTableGivesAnEmptyListAndNoSeeding) {
    sql(kLooseTable);
    EXPECT_TRUE(load_memories().empty());
    // Counted in the table itself, since an empty list alone would not show whether rows had been
    // added.
    EXPECT_EQ(query_text("SELECT COUNT(*) FROM memories"), "0");
}

TEST_F(MemoriesTest, MissingTableGivesAnEmptyList) {
    EXPECT_TRUE(load_memories().empty());
}

TEST_F(MemoriesTest, InsertedMemoryReadsBack) {
    init_database();
    // Removes the seeded defaults, so that the inserted row is the only one in the list.
    sql("DELETE FROM memories;");
    auto connection = open_database();
    ASSERT_TRUE(connection);
    // The mode goes in as text and is_data as a number; the list returns them as a RadioMode and a
    // bool.
    ASSERT_TRUE(insert_memory(*connection, {"Club", "Relais R3", 145712500, "FM", 1, 3, 2}));
    const auto memories = load_memories();
    ASSERT_EQ(memories.size(), 1u);
    // SQLite keeps the last rowid per connection, so it has to be asked of the connection that did
    // the insert.
    EXPECT_EQ(memories[0].id, connection->last_insert_rowid());
    EXPECT_EQ(memories[0].name, "Relais R3");
    EXPECT_EQ(memories[0].frequency, 145712500u);
    EXPECT_EQ(memories[0].mode, RadioMode::Fm);
    EXPECT_TRUE(memories[0].is_data);
    EXPECT_EQ(memories[0].filter, 3);
    EXPECT_EQ(memories[0].preamp, 2);
}

} // namespace
} // namespace tavirex
