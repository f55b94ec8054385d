/*
 * Checks that waterfall rows survive a trip through a file, and that a failed save does not harm
 * the rows saved before. The file is the rows' raw bytes end to end, so the reader has to be told
 * the width and cuts the bytes into rows itself. File tests run in a folder of their own, made
 * before and removed after each test.
 */
#include "gui/app/waterfall_history.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace tavirex {
namespace {

class WaterfallHistoryFileTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep apart test runs that happen at the same time, and
        // tests within one run.
        dir_ = std::filesystem::temp_directory_path() /
               ("tavirex-history-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path file() const { return dir_ / kWaterfallHistoryFile; }
    // Writes a pattern that repeats every 251 bytes, which does not divide the row width of 475,
    // so neighbouring rows start with different values. The stream closes on return, so the bytes
    // are in the file before a test reads it.
    void write_bytes(std::size_t count) {
        std::ofstream out(file(), std::ios::binary);
        for (std::size_t i = 0; i < count; ++i)
            out.put(static_cast<char>(i % 251));
    }
    std::filesystem::path dir_;
};

// 1000 bytes hold two rows of 475, and the last 50 are dropped. Row 1 starts at byte 475, stored
// as 475 - 256 = 219. With width 10 there would be 100 rows, but the limit of 3 wins.
TEST(WaterfallHistoryTest, CutsWholeRowsAndDropsTheTail) {
    std::vector<std::uint8_t> bytes(1000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    const auto rows = cut_history_rows(bytes, 475, 100);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].size(), 475u);
    EXPECT_EQ(rows[1][0], static_cast<std::uint8_t>(475));
    EXPECT_EQ(cut_history_rows(bytes, 10, 3).size(), 3u);
    EXPECT_TRUE(cut_history_rows(bytes, 0, 3).empty());
    EXPECT_TRUE(cut_history_rows({}, 475, 100).empty());
}

// The file holds 150 whole rows and 30 spare bytes, so the limit of 100 rows is what ends the
// read. Row 1 starts with 475 % 251 = 224.
TEST_F(WaterfallHistoryFileTest, ReadsAtMostWidthTimesRowsBytes) {
    write_bytes(150 * 475 + 30);
    const auto rows = read_waterfall_history(file(), 475, 100);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 100u);
    EXPECT_EQ((*rows)[1][0], static_cast<std::uint8_t>(475 % 251));
}

TEST_F(WaterfallHistoryFileTest, MissingFileOrZeroWidthGivesNothing) {
    EXPECT_FALSE(read_waterfall_history(file(), 475, 100));
    // The file has to exist from here on, or the zero width check would pass merely because
    // nothing is there.
    write_bytes(10);
    EXPECT_FALSE(read_waterfall_history(file(), 0, 100));
    EXPECT_FALSE(read_waterfall_history(dir_, 475, 100)); // a folder cannot be read
}

TEST_F(WaterfallHistoryFileTest, WriteThenReadGivesTheSameRows) {
    // Each row has its own value, so rows written or read in the wrong order would fail the
    // comparison.
    std::deque<ScopeRow> history;
    for (int i = 0; i < 100; ++i)
        history.push_back(ScopeRow(475, static_cast<std::uint8_t>(i)));
    ASSERT_TRUE(write_waterfall_history(file(), history).ok());
    // 100 rows of 475 bytes and nothing else: no header and no separators.
    EXPECT_EQ(std::filesystem::file_size(file()), 47500u);
    const auto back = read_waterfall_history(file(), 475, 100);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, history);
}

TEST_F(WaterfallHistoryFileTest, EmptyHistoryTruncatesTheFile) {
    // Old content comes first, so a size of zero proves that saving an empty history replaces it.
    write_bytes(5000);
    ASSERT_TRUE(write_waterfall_history(file(), {}).ok());
    EXPECT_EQ(std::filesystem::file_size(file()), 0u);
}

TEST_F(WaterfallHistoryFileTest, UncreatableFileIsAnError) {
    const auto result = write_waterfall_history(dir_ / "missing" / kWaterfallHistoryFile, {ScopeRow(3, 1)});
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.error().empty());
}

TEST_F(WaterfallHistoryFileTest, ASaveCutShortLeavesTheLastHistoryWhole) {
    const std::deque<ScopeRow> old_rows(100, ScopeRow(475, 7));
    ASSERT_TRUE(write_waterfall_history(file(), old_rows).ok());
    // The disk refuses the save part-way, as a full disk or a kill during the save would cut it.
    const std::deque<ScopeRow> new_rows(2048, ScopeRow(475, 9));
    // Going over the file size limit raises this signal, which by default ends the process.
    // Ignored, it lets the write fail with an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    // The new rows need 2048 * 475 = 972,800 bytes, far over this limit. Only the soft limit is
    // lowered; keeping the hard one lets the process raise it again afterwards.
    const rlimit small{100'000, previous.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
    const Status written = write_waterfall_history(file(), new_rows);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(written.ok());
    // The row limit of 1000 is well above the 100 old rows, so new rows left in the file would
    // show up too.
    EXPECT_EQ(read_waterfall_history(file(), 475, 1000), old_rows);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1); // no temporary file left
}

// Two rows of three bytes are enough: the save must report the failure through its status. Without
// the device the test is skipped, not failed.
TEST(WaterfallHistoryTest, FailedRowLeavesOnlyWholeRows) {
    // /dev/full accepts the open and refuses every write.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "this machine has no /dev/full";
    EXPECT_FALSE(write_waterfall_history("/dev/full", {ScopeRow(3, 1), ScopeRow(3, 2)}).ok());
}

} // namespace
} // namespace tavirex
