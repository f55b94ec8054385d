/*
 * Feeds a frame counter fixed instants instead of the clock and reads back the text file it
 * writes, so the one-second limit is checked without sleeping. The counts are running totals that
 * a write does not reset.
 */
#include "gui/shell/frame_counts.h"
#include "support/temp_working_folder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tavirex::shell {
namespace {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(FrameCounts, WritesEachWindowsBodiesAndPicturesAtMostOnceASecond) {
    test_support::TempFolder folder;
    const auto path = folder.path() / "counts.txt";
    const Instant start = Instant{} + std::chrono::seconds(10);
    FrameCounts counts(path.string());
    counts.body_ran("root");
    counts.rendered("root");
    counts.body_ran("scope_window");
    counts.frame_done(start);
    EXPECT_EQ(read_file(path), "seconds 10.000000\nroot 1 1\nscope_window 1 0\n");

    counts.body_ran("scope_window");
    // 999 ms after the first write is one short of a second: scope_window has now run twice, but
    // the file still says 1.
    counts.frame_done(start + std::chrono::milliseconds(999));
    EXPECT_EQ(read_file(path), "seconds 10.000000\nroot 1 1\nscope_window 1 0\n")
        << "written within the second";

    counts.write(start + std::chrono::milliseconds(1500));
    EXPECT_EQ(read_file(path), "seconds 11.500000\nroot 1 1\nscope_window 2 0\n");
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".part"));
}

} // namespace
} // namespace tavirex::shell
