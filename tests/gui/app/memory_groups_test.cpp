#include "gui/app/memory_groups.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

std::vector<MemoryEntry> memories_of(std::initializer_list<std::pair<const char*, const char*>> rows) {
    std::vector<MemoryEntry> memories;
    for (const auto& [category, name] : rows) {
        MemoryEntry memory;
        memory.category = category;
        memory.name = name;
        memories.push_back(memory);
    }
    return memories;
}

std::vector<std::string> names_of(const std::vector<MemoryEntry>& memories) {
    std::vector<std::string> names;
    for (const MemoryEntry& memory : memories)
        names.push_back(memory.name);
    return names;
}

TEST(MemoryGroups, CategoriesInByteOrderEachOnce) {
    const auto memories = memories_of({{"📻 RADIODIFFUSION (SWL)", "a"},
                                       {"abc", "b"},
                                       {"⏰ SIGNAUX HORAIRES", "c"},
                                       {"Zulu", "d"},
                                       {"Zulu ", "e"},
                                       {"radio", "f"},
                                       {"Radio", "g"},
                                       {"radio", "h"}});
    EXPECT_EQ(memory_categories(memories),
              (std::vector<std::string>{"Radio", "Zulu", "Zulu ", "abc", "radio", "⏰ SIGNAUX HORAIRES",
                                        "📻 RADIODIFFUSION (SWL)"}));
    EXPECT_TRUE(memory_categories({}).empty());
}

TEST(MemoryGroups, ACategoryHoldsExactlyItsOwnMemoriesInListOrder) {
    const auto memories = memories_of(
        {{"radio", "first"}, {"Radio", "other case"}, {"radio ", "trailing space"}, {"radio", "second"}});
    EXPECT_EQ(names_of(memories_in_category(memories, "radio")),
              (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(names_of(memories_in_category(memories, "radio ")),
              (std::vector<std::string>{"trailing space"}));
    EXPECT_TRUE(memories_in_category(memories, "absent").empty());
}

TEST(MemoryGroups, LitWithinOneKilohertzEitherSide) {
    EXPECT_TRUE(memory_is_lit(7'075'000, 7'074'000));
    EXPECT_TRUE(memory_is_lit(7'073'000, 7'074'000));
    EXPECT_TRUE(memory_is_lit(7'074'000, 7'074'000));
    EXPECT_FALSE(memory_is_lit(7'075'001, 7'074'000));
    EXPECT_FALSE(memory_is_lit(7'072'999, 7'074'000));
    EXPECT_FALSE(memory_is_lit(0, UINT64_MAX));
}

} // namespace
} // namespace tavirex
