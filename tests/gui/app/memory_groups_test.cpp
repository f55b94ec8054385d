/*
 * Checks that a flat list of memories is split into category groups, and when a memory counts as
 * tuned. Groups hold row numbers into the list rather than copies of the memories, so the helpers
 * build a list from category and name pairs, group it, and turn the result back into plain strings
 * to compare.
 */
#include "gui/app/memory_groups.h"
#include "gui/app/memory_list.h"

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

std::vector<std::string> categories_of(const std::vector<MemoryGroup>& groups) {
    std::vector<std::string> categories;
    for (const MemoryGroup& group : groups)
        categories.push_back(group.category);
    return categories;
}

// The names of the rows of `category`, or nothing when it has no group.
std::vector<std::string> names_in(const std::vector<MemoryEntry>& memories, std::string_view category) {
    // The row numbers are only valid against the very list that was grouped, so grouping and
    // lookup both use the same argument.
    std::vector<std::string> names;
    for (const MemoryGroup& group : group_memories(memories))
        if (group.category == category)
            for (const std::uint32_t row : group.rows)
                names.push_back(memories[row].name);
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
    // Plain byte comparison: R (52) comes before Z (5A), a (61) and r (72), and the emoji, whose
    // UTF-8 starts at E2 and F0, come last. "Zulu" is a prefix of "Zulu " and so precedes it.
    EXPECT_EQ(categories_of(group_memories(memories)),
              (std::vector<std::string>{"Radio", "Zulu", "Zulu ", "abc", "radio", "⏰ SIGNAUX HORAIRES",
                                        "📻 RADIODIFFUSION (SWL)"}));
    EXPECT_TRUE(group_memories({}).empty());
}

TEST(MemoryGroups, ACategoryHoldsExactlyItsOwnMemoriesInListOrder) {
    const auto memories = memories_of(
        {{"radio", "first"}, {"Radio", "other case"}, {"radio ", "trailing space"}, {"radio", "second"}});
    EXPECT_EQ(names_in(memories, "radio"), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(names_in(memories, "radio "), (std::vector<std::string>{"trailing space"}));
    EXPECT_TRUE(names_in(memories, "absent").empty());
}

TEST(MemoryGroups, AListGroupsItselfOnceAndItsCopiesShareIt) {
    const MemoryList list(memories_of({{"b", "x"}, {"a", "y"}, {"b", "z"}}));
    const MemoryList snapshot = list;
    // Compares addresses, not contents: a copy must hand out the very same groups object, so
    // copying a list costs no regrouping.
    EXPECT_EQ(&snapshot.groups(), &list.groups());
    // Rows 0 and 2 are the two "b" entries and row 1 the "a" entry; groups are sorted while their
    // rows keep list order.
    EXPECT_EQ(list.groups(), (std::vector<MemoryGroup>{{"a", {1}}, {"b", {0, 2}}}));
    EXPECT_TRUE(MemoryList().groups().empty());
}

TEST(MemoryGroups, LitWithinOneKilohertzEitherSide) {
    EXPECT_TRUE(memory_is_lit(7'075'000, 7'074'000));
    EXPECT_TRUE(memory_is_lit(7'073'000, 7'074'000));
    EXPECT_TRUE(memory_is_lit(7'074'000, 7'074'000));
    EXPECT_FALSE(memory_is_lit(7'075'001, 7'074'000));
    EXPECT_FALSE(memory_is_lit(7'072'999, 7'074'000));
    // An unsigned subtraction would wrap here: 0 minus UINT64_MAX gives 1, which would pass for a
    // distance of 1 Hz.
    EXPECT_FALSE(memory_is_lit(0, UINT64_MAX));
}

} // namespace
} // namespace tavirex
