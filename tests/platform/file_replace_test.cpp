/*
 * Writes files through the replacing call and reads them back through the capped reader, checking
 * permissions, symbolic links and the size limit. The paths are relative, so they resolve against
 * the process's current directory.
 */
#include "platform/file_read.h"
#include "platform/file_replace.h"
#include "support/temp_working_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace tavirex {
namespace {

class FileReplaceTest : public ::testing::Test {
  protected:
    test_support::TempWorkingFolder folder_;
};

TEST_F(FileReplaceTest, NewFileFollowsTheUmaskAndReadsBack) {
    // The umask belongs to the whole process, so it is put back before an assertion can leave the
    // test. With 022, 0666 becomes 0644.
    const mode_t previous = ::umask(022);
    const auto written = replace_file_contents("new.txt", "one\ntwo\n");
    ::umask(previous);
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(std::filesystem::status("new.txt").permissions(), std::filesystem::perms(0644));
    EXPECT_EQ(read_file_capped("new.txt", 100).value(), "one\ntwo\n");
}

TEST_F(FileReplaceTest, SymbolicLinkStaysAndItsFileIsReplaced) {
    std::filesystem::create_directory("real");
    ASSERT_TRUE(replace_file_contents("real/file.txt", "old"));
    std::filesystem::create_symlink("real/file.txt", "link.txt");
    ASSERT_TRUE(replace_file_contents("link.txt", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink("link.txt"));
    EXPECT_EQ(read_file_capped("real/file.txt", 100).value(), "new");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("real"), {}), 1); // no temporary file left
}

TEST_F(FileReplaceTest, ReadingStopsAtTheCap) {
    ASSERT_TRUE(replace_file_contents("big.txt", std::string(200000, 'x')));
    EXPECT_TRUE(read_file_capped("big.txt", 200000));
    // The cap is inclusive: 200000 bytes pass a cap of 200000, and one byte less refuses the file
    // with the cap named in the text.
    const auto refused = read_file_capped("big.txt", 199999);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("199999"), std::string::npos) << refused.error();
    EXPECT_FALSE(read_file_capped("absent.txt", 10));
    std::filesystem::create_directory("folder");
    EXPECT_FALSE(read_file_capped("folder", 10));
}

} // namespace
} // namespace tavirex
