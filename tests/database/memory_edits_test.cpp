/*
 * Adds, changes and deletes single memories by id and reads the table again after each edit. The
 * edits have three outcomes to tell apart: done, no row with that id, and an engine error. For
 * modify_memory() and delete_memory() the first two are a true or false value, and the third is a
 * result without a value.
 */
#include "database/memory_edits.h"
#include "working_folder.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

class MemoryEditsTest : public testing::StoreFolderTest {
  protected:
    // The pointer refers into the given list and dies with it; the result is null when no name
    // matches.
    static const MemoryEntry* find(const std::vector<MemoryEntry>& list, std::string_view name) {
        for (const auto& memory : list)
            if (memory.name == name) return &memory;
        return nullptr;
    }
};

const MemoryRow kBeacon{" Mes balises ", "Balise 20 m", 14100000, "CW", 1, 2, 1};

TEST_F(MemoryEditsTest, AddModifyDeleteById) {
    ASSERT_TRUE(add_memory(kBeacon));
    auto list = load_memories();
    // The 23 defaults and the new one.
    ASSERT_EQ(list.size(), 24u);
    const MemoryEntry* added = find(list, "Balise 20 m");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->category, " Mes balises "); // stored as typed
    EXPECT_EQ(added->frequency, 14100000u);
    EXPECT_EQ(added->mode, RadioMode::Cw);
    EXPECT_TRUE(added->is_data);
    EXPECT_EQ(added->filter, 2);
    EXPECT_EQ(added->preamp, 1);
    // Copied out because the list is assigned again below, which leaves `added` dangling.
    const std::int32_t id = added->id;

    const auto modified =
        modify_memory(id, MemoryRow{"Mes balises", "Balise 15 m", 21150000, "USB", 0, 1, 0});
    ASSERT_TRUE(modified) << modified.error();
    EXPECT_TRUE(*modified);
    list = load_memories();
    ASSERT_EQ(list.size(), 24u);
    EXPECT_EQ(find(list, "Balise 20 m"), nullptr);
    ASSERT_NE(find(list, "Balise 15 m"), nullptr);
    // The same id shows that the row was changed in place, not deleted and added again.
    EXPECT_EQ(find(list, "Balise 15 m")->id, id);

    const auto deleted = delete_memory(id);
    ASSERT_TRUE(deleted);
    EXPECT_TRUE(*deleted);
    EXPECT_EQ(load_memories().size(), 23u);
}

TEST_F(MemoryEditsTest, AnIdThatNoLongerExistsChangesNothingAndSaysSo) {
    const auto before = load_memories();
    const auto modified = modify_memory(9999, kBeacon);
    // An unknown id is not an error: the result holds a value, and that value is false.
    ASSERT_TRUE(modified);
    EXPECT_FALSE(*modified);
    const auto deleted = delete_memory(9999);
    ASSERT_TRUE(deleted);
    EXPECT_FALSE(*deleted);
    EXPECT_EQ(load_memories(), before);
}

TEST_F(MemoryEditsTest, EngineErrorsAreReported) {
    // Fires on updates only, so the error seen here comes from the modify.
    sql("CREATE TRIGGER refuse BEFORE UPDATE ON memories BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
    const auto modified = modify_memory(load_memories().front().id, kBeacon);
    ASSERT_FALSE(modified);
    EXPECT_NE(modified.error().find("refused by test"), std::string::npos);
    sql("DROP TABLE memories");
    EXPECT_FALSE(add_memory(kBeacon));
    EXPECT_FALSE(delete_memory(1));
}

} // namespace
} // namespace tavirex
