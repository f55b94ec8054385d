/*
 * Checks what init_database() leaves in the folder: the tables, the index, the default memories
 * and their order, and the repair of an incomplete schema. It has to work when called again on its
 * own result, and it seeds only when it has counted zero memories. The tests compare two views of
 * the same rows: the mapped list it returns, sorted by category and frequency, and the stored rows
 * read by id, which show the order of insertion. Files that are not a database or cannot be opened
 * must give an empty list.
 */
#include "database/database.h"
#include "database/default_memories.h"
#include "working_folder.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace tavirex {
namespace {

using SchemaTest = testing::WorkingFolderTest;

// The four default categories, byte for byte.
const std::string kTime = "\xE2\x8F\xB0 SIGNAUX HORAIRES";                  // U+23F0
// The variation selector U+FE0F after the aeroplane is part of the stored text; without it the
// comparison would fail although both may look alike.
const std::string kAviation = "\xE2\x9C\x88\xEF\xB8\x8F AVIATION & VOLMET"; // U+2708 U+FE0F
const std::string kBroadcast = "\xF0\x9F\x93\xBB RADIODIFFUSION (SWL)";     // U+1F4FB
// The literal is split after \x89 because a hex escape takes in every hex digit that follows, and
// the C of "CURIT" is one.
const std::string kUrgency = "\xF0\x9F\x94\xB4 URGENCE & S\xC3\x89"
                             "CURIT\xC3\x89 HF"; // U+1F534, U+00C9

// One stored row of `memories` as the engine keeps it, read back without the program's mapping.
struct StoredMemory {
    std::string category;
    std::string name;
    std::int64_t frequency;
    std::string mode;
    std::int64_t is_data;
    std::int64_t filter;
    std::int64_t preamp;
    // Lets EXPECT_EQ compare whole rows; a new field joins the comparison without a change here.
    bool operator==(const StoredMemory&) const = default;
};

// GoogleTest uses this to print a row when a comparison fails; without it the message would show
// raw bytes.
std::ostream& operator<<(std::ostream& out, const StoredMemory& m) {
    return out << '{' << m.category << " | " << m.name << " | " << m.frequency << " | " << m.mode << " | "
               << m.is_data << " | " << m.filter << " | " << m.preamp << '}';
}

// Any failure ends the reading early and returns the rows collected so far, so callers must check
// the size before trusting the contents.
std::vector<StoredMemory> stored_memories_by_id() {
    std::vector<StoredMemory> rows;
    auto connection = open_database();
    if (!connection) return rows;
    auto query = connection->prepare(
        "SELECT category, name, frequency, mode, is_data, filter, preamp FROM memories ORDER BY id");
    if (!query) return rows;
    while (true) {
        auto outcome = query->step();
        if (!outcome || *outcome == StepOutcome::Done) return rows;
        // "?" and -1 stand in for a column that gives no value. They occur in no expected row, so
        // such a column shows up as a mismatch.
        rows.push_back({query->column_text(0).value_or("?"), query->column_text(1).value_or("?"),
                        query->column_int64(2).value_or(-1), query->column_text(3).value_or("?"),
                        query->column_int64(4).value_or(-1), query->column_int64(5).value_or(-1),
                        query->column_int64(6).value_or(-1)});
    }
}

// Drops only neighbouring repeats. A category whose rows are not all together therefore appears
// twice, and the comparison with the expected order fails.
std::vector<std::string> categories_in_order(const std::vector<MemoryEntry>& memories) {
    std::vector<std::string> categories;
    for (const auto& memory : memories)
        if (categories.empty() || categories.back() != memory.category) categories.push_back(memory.category);
    return categories;
}

TEST_F(SchemaTest, NewFolderGetsSchemaAndTheDefaultMemoriesInOrder) {
    const auto memories = init_database();
    ASSERT_EQ(memories.size(), 23u);
    // Four names are asked for, so a count of 4 means that each one exists.
    EXPECT_EQ(query_text("SELECT COUNT(*) FROM sqlite_master WHERE name IN "
                         "('memories', 'eibi', 'settings', 'idx_eibi_freq')"),
              "4");
    // This is the order of the UTF-8 bytes: E2 8F, E2 9C, F0 9F 93, F0 9F 94.
    EXPECT_EQ(categories_in_order(memories),
              (std::vector<std::string>{kTime, kAviation, kBroadcast, kUrgency}));
    for (std::size_t i = 1; i < memories.size(); ++i) {
        if (memories[i].category == memories[i - 1].category) {
            // Strictly less is possible because no two defaults in one category share a frequency.
            EXPECT_LT(memories[i - 1].frequency, memories[i].frequency) << memories[i].name;
        }
    }

    // Every default row arrives whole, once.
    for (const auto& row : kDefaultMemories) {
        // Counting, rather than finding the first match, catches a duplicate as well as a missing
        // row.
        const auto found = std::count_if(memories.begin(), memories.end(), [&](const MemoryEntry& m) {
            return m.category == row.category && m.name == row.name &&
                   m.frequency == static_cast<std::uint64_t>(row.frequency) &&
                   m.mode == memory_mode_from_text(row.mode) && !m.is_data && m.filter == 1 &&
                   m.preamp == row.preamp;
        });
        EXPECT_EQ(found, 1) << row.name;
    }
    EXPECT_EQ(memories.front().name, "CHU Canada (Standard)"); // 3.33 MHz, lowest of the time signals
    // The urgency category sorts last, and 8414500 is the highest of its three frequencies.
    EXPECT_EQ(memories.back().name, "ASN / GMDSS d'urgence mondiale");
    EXPECT_EQ(memories.back().preamp, 1);
    EXPECT_EQ(memories.back().mode, RadioMode::Usb);
}

TEST_F(SchemaTest, DefaultsAreInsertedInTheirOwnOrderByteForByte) {
    // Written out here, bytes escaped, rather than taken from the program's table, so a slip in either the
    // texts or the order of the seeding shows.
    struct Expected {
        // A reference to one of the constants above, which outlive the table.
        const std::string& category;
        const char* name;
        std::int64_t frequency;
        const char* mode;
        std::int64_t preamp;
    };
    // Seeding order differs from list order: urgency comes first here but last in the list, and
    // its frequencies run 2182000, 8414500, 4125000. "Fran\xC3\xA7" is cut before "aise" because
    // the a would be read as another hex digit.
    const std::vector<Expected> expected = {
        {kUrgency, "D\xC3\xA9tresse Marine (Fr\xC3\xA9q d'appel mondiale)", 2182000, "USB", 1},
        {kUrgency, "ASN / GMDSS d'urgence mondiale", 8414500, "USB", 1},
        {kUrgency, "Secours Inter-Marine National", 4125000, "USB", 1},
        {kTime, "WWV Colorado USA (Standard)", 10000000, "AM", 0},
        {kTime, "WWV Colorado USA (Alternatif)", 5000000, "AM", 0},
        {kTime, "WWV Colorado USA (DX)", 15000000, "AM", 0},
        {kTime,
         "CHU Canada (Heure Fran\xC3\xA7"
         "aise HF)",
         7850000, "AM", 0},
        {kTime, "CHU Canada (Standard)", 3330000, "AM", 0},
        {kTime, "RWM Moscou Russie", 4996000, "AM", 0},
        {kTime, "RWM Moscou Russie (DX)", 14996000, "AM", 0},
        {kAviation, "Shannon Volmet Irlande (M\xC3\xA9t\xC3\xA9o Atlantique)", 5505000, "USB", 0},
        {kAviation, "Shannon Volmet (DX)", 8957000, "USB", 0},
        {kAviation, "RAF Militaire Volmet Royaume-Uni", 5450000, "USB", 0},
        {kAviation, "Gander Volmet Canada", 6604000, "USB", 0},
        {kAviation, "Aviation Civile Vol transatlantique", 3476000, "USB", 0},
        {kBroadcast, "Channel 292 Allemagne (Musique/DX)", 6070000, "AM", 0},
        {kBroadcast, "Radio Caroline UK (Bateau Pirate)", 3985000, "AM", 0},
        {kBroadcast, "Radio Taiwan International (FR)", 11995000, "AM", 0},
        {kBroadcast, "Radio Chine Internationale (Europe)", 13645000, "AM", 0},
        {kBroadcast, "RFI Afrique (Ondes courtes)", 15300000, "AM", 0},
        {kBroadcast, "Radio Slovaquie Internationale", 6005000, "AM", 0},
        {kBroadcast, "The Mighty KBC (Musique r\xC3\xA9tro/Ondes courtes)", 5960000, "AM", 0},
        {kBroadcast, "Voice of America (Grandes ondes/SW)", 9900000, "AM", 0},
    };
    init_database();
    const auto rows = stored_memories_by_id();
    // Must hold before the loop, which uses one index for both tables.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& e = expected[i];
        // 0 and 1 are is_data and filter, the same for every default. The message shows i + 1, the
        // row's place counted from one.
        EXPECT_EQ(rows[i], (StoredMemory{e.category, e.name, e.frequency, e.mode, 0, 1, e.preamp})) << i + 1;
    }
}

TEST_F(SchemaTest, TablesAndColumnsAreThoseOfTheSchemaStatements) {
    init_database();
    // The CREATE text the engine keeps for a table or index, with the added columns appended.
    const auto stored_schema = [](const std::string& name) {
        // The name is pasted into the SQL unescaped, which is enough for the fixed names used
        // below.
        return query_text("SELECT sql FROM sqlite_master WHERE name = '" + name + "'");
    };
    // The comparison is on text, so even a change of spacing or column order in the CREATE
    // statement fails here. is_data, filter and preamp stand at the end because they are added to
    // the table after its creation.
    EXPECT_EQ(
        stored_schema("memories"),
        "CREATE TABLE memories (id INTEGER PRIMARY KEY AUTOINCREMENT, category TEXT NOT NULL, name TEXT "
        "NOT NULL, frequency INTEGER NOT NULL, mode TEXT NOT NULL, is_data INTEGER DEFAULT 0, filter "
        "INTEGER DEFAULT 1, preamp INTEGER DEFAULT 0)");
    EXPECT_EQ(
        stored_schema("eibi"),
        "CREATE TABLE eibi (id INTEGER PRIMARY KEY AUTOINCREMENT, frequency INTEGER NOT NULL, station TEXT "
        "NOT NULL, time TEXT NOT NULL, language TEXT NOT NULL, target TEXT NOT NULL)");
    EXPECT_EQ(stored_schema("idx_eibi_freq"), "CREATE INDEX idx_eibi_freq ON eibi(frequency)");
    EXPECT_EQ(stored_schema("settings"), "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
}

TEST_F(SchemaTest, SecondCallInsertsNothing) {
    const auto first = init_database();
    const auto second = init_database();
    // Ids are compared too, so rows deleted and seeded again would not pass as unchanged.
    EXPECT_EQ(first, second);
    EXPECT_EQ(query_text("SELECT COUNT(*) FROM memories"), "23");
}

TEST_F(SchemaTest, DefaultsComeBackWithNewIdsAfterTheLastMemoryIsDeleted) {
    const auto first = init_database();
    // Empties the table but not SQLite's record of the highest id used, so the next seeding starts
    // at 24.
    sql("DELETE FROM memories;");
    const auto again = init_database();
    ASSERT_EQ(again.size(), 23u);
    for (const auto& memory : again)
        EXPECT_GT(memory.id, 23) << memory.name; // ids are never reused
}

TEST_F(SchemaTest, FiveColumnTableIsMigratedAndNotSeeded) {
    // A table with only the first five columns and one row of the user's own.
    sql("CREATE TABLE memories (id INTEGER PRIMARY KEY AUTOINCREMENT, category TEXT NOT NULL, "
        "name TEXT NOT NULL, frequency INTEGER NOT NULL, mode TEXT NOT NULL);"
        "INSERT INTO memories (category, name, frequency, mode) VALUES ('Club', 'Relais', 145600000, 'FM');");
    const auto memories = init_database();
    ASSERT_EQ(memories.size(), 1u);
    // The row keeps id 1, and the added columns take their declared defaults: not DATA, filter 1,
    // preamp 0. Being one row, it also prevents the seeding.
    EXPECT_EQ(memories[0], (MemoryEntry{1, "Club", "Relais", 145600000, RadioMode::Fm, false, 1, 0}));
    EXPECT_EQ(query_text("SELECT group_concat(name, ',') FROM pragma_table_info('memories')"),
              "id,category,name,frequency,mode,is_data,filter,preamp");
}

TEST_F(SchemaTest, TableWithOtherCategoriesIsNotSeeded) {
    init_database();
    // One row outside the default categories is enough: what decides is whether the table is
    // empty, not whether the defaults are in it.
    sql("DELETE FROM memories; INSERT INTO memories (category, name, frequency, mode) VALUES ('A', 'b', 1, "
        "'CW');");
    EXPECT_EQ(init_database().size(), 1u);
}

TEST_F(SchemaTest, RemovedTablesAndColumnsAreRepaired) {
    init_database();
    // Dropping eibi takes its index along, so three objects have to come back, not two.
    sql("DROP TABLE eibi; DROP TABLE settings; ALTER TABLE memories DROP COLUMN preamp;");
    EXPECT_EQ(init_database().size(), 23u);
    EXPECT_EQ(
        query_text("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('eibi', 'settings', 'idx_eibi_freq')"),
        "3");
    // The column returns with its default in every row. The three urgency memories were seeded
    // with preamp 1, and that value went with the dropped column.
    EXPECT_EQ(query_text("SELECT COUNT(*) FROM memories WHERE preamp = 0"), "23");
}

TEST_F(SchemaTest, FileThatIsNotADatabaseIsLeftUntouched) {
    // 4096 bytes without the SQLite file header, so the engine can open the file but rejects it on
    // first use.
    const std::string garbage(4096, 'x');
    { std::ofstream(kDatabaseFileName, std::ios::binary) << garbage; }
    EXPECT_TRUE(init_database().empty());
    EXPECT_TRUE(load_memories().empty());
    // Read back as raw bytes to show that neither call wrote to the file or replaced it.
    std::ifstream in(kDatabaseFileName, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
}

TEST_F(SchemaTest, FileThatCannotBeOpenedGivesAnEmptyList) {
    std::filesystem::create_directory(kDatabaseFileName); // a folder where the file should be
    const auto opened = open_database();
    // Unlike the garbage file above, a folder already fails at the opening, and the error must
    // carry a text.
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
    // The view takes the name `memories`, and json() raises an error on malformed text, so the
    // count gives an error instead of a number. An error must not be taken for zero.
    EXPECT_TRUE(init_database().empty());
    // The trigger would leave one row here for each attempted insert, so 0 means that none was
    // tried.
    EXPECT_EQ(query_text("SELECT COUNT(*) FROM seeded"), "0");
}

TEST_F(SchemaTest, ColumnNamesAreMatchedExactly) {
    init_database();
    auto connection = open_database();
    ASSERT_TRUE(connection);
    // SQLite itself ignores case in column names; this check does not, and the shortened name
    // below shows that a prefix does not match either.
    EXPECT_TRUE(memories_column_exists(*connection, "filter"));
    EXPECT_FALSE(memories_column_exists(*connection, "Filter"));
    EXPECT_FALSE(memories_column_exists(*connection, "filte"));
}

TEST_F(SchemaTest, ConnectionUsesWalAndTheBusyTimeout) {
    // The WAL mode is recorded in the database file, while the busy timeout, in milliseconds,
    // belongs to each connection and has to be set again on every opening.
    EXPECT_EQ(query_text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(query_text("PRAGMA busy_timeout"), "5000");
    // init_database() was not called here, so running a query was enough to create the file.
    EXPECT_TRUE(std::filesystem::exists(kDatabaseFileName));
}

} // namespace
} // namespace tavirex
