/*
 * Runs reload_info_text() on real files and checks both sides of its contract. A readable UTF-8
 * file of at most kMaxInfoTextBytes, even an empty one, replaces the text and gives true; a
 * missing, malformed, oversized or unreadable one, a directory or a pipe gives false and leaves
 * the text alone. Each test prepares the path, calls reload() on a string of its own and compares
 * that string afterwards.
 */
#include "gui/app/info_text.h"
#include "gui/windows/help/info_reload.h"
#include "support/temp_working_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tavirex {
namespace {

// The reload reads "info.txt" of the working folder: each test runs in a folder of its own.
class InfoReloadTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_.emplace(); }
    void TearDown() override { folder_.reset(); }
    static void write(const std::string& bytes) {
        // Binary mode matters here: the tests compare line endings and file sizes byte for byte.
        std::ofstream out(kInfoTextFile, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static bool reload(std::string& text) { return reload_info_text(text, kInfoTextFile); }

    std::optional<test_support::TempWorkingFolder> folder_;
};

TEST_F(InfoReloadTest, ReadsTheEditedFileOnlyWhenAsked) {
    write("Première version\n");
    std::string text = "au démarrage";
    ASSERT_TRUE(reload(text));
    EXPECT_EQ(text, "Première version\n");

    // The carriage return must come back unchanged, and the four-byte emoji must pass the UTF-8
    // check.
    write("Deuxième\r\nligne 📻\n");
    EXPECT_EQ(text, "Première version\n"); // an edit alone changes nothing
    ASSERT_TRUE(reload(text));
    EXPECT_EQ(text, "Deuxième\r\nligne 📻\n");

    // An empty file is a valid text and not a failure: the result is true and the old text is
    // cleared.
    write("");
    ASSERT_TRUE(reload(text));
    EXPECT_EQ(text, "");
}

TEST_F(InfoReloadTest, AFileThatCannotBeTakenKeepsTheTextAndIsLeftAlone) {
    // The literal is split because a hex escape takes every hex digit that follows: without the
    // break, the "d" of "ditable" would become part of the escape.
    const std::string latin1 = "Fichier \xE9"
                               "ditable\n"; // an 8-bit code page, not UTF-8
    // F0 announces four bytes and only three are there; C0 AF spells "/" in two bytes where one is
    // enough, which UTF-8 forbids; the last case is valid text that is one byte over the limit.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"8-bit accented letters", latin1},
        {"truncated sequence", "ligne \xF0\x9F\x93"},
        {"overlong encoding", "\xC0\xAF"},
        {"one byte too large", std::string(kMaxInfoTextBytes + 1, 'a')},
    };
    for (const auto& c : cases) {
        write(c.bytes);
        std::string text = "texte affiché";
        EXPECT_FALSE(reload(text)) << c.what;
        EXPECT_EQ(text, "texte affiché") << c.what;
        EXPECT_EQ(std::filesystem::file_size(kInfoTextFile), c.bytes.size()) << c.what; // never rewritten
    }
}

TEST_F(InfoReloadTest, TheLargestAllowedFileLoads) {
    // Exactly the limit is accepted; with the case of one byte more above, this fixes the
    // comparison as inclusive.
    write(std::string(kMaxInfoTextBytes, 'x'));
    std::string text;
    ASSERT_TRUE(reload(text));
    EXPECT_EQ(text.size(), kMaxInfoTextBytes);
}

TEST_F(InfoReloadTest, AMissingFileKeepsTheTextAndIsNotCreated) {
    write("à effacer\n");
    std::string text = "texte affiché";
    std::filesystem::remove(kInfoTextFile);
    EXPECT_FALSE(reload(text));
    EXPECT_EQ(text, "texte affiché");
    EXPECT_FALSE(std::filesystem::exists(kInfoTextFile));
}

TEST_F(InfoReloadTest, SomethingOtherThanAFileIsNotRead) {
    std::string text = "texte affiché";
    std::filesystem::create_directory(kInfoTextFile);
    EXPECT_FALSE(reload(text));
    // The directory has to go before mkfifo can take the same name.
    std::filesystem::remove(kInfoTextFile);
    // A pipe would block the frame until someone writes into it.
    ASSERT_EQ(::mkfifo(kInfoTextFile, 0600), 0);
    EXPECT_FALSE(reload(text));
    EXPECT_EQ(text, "texte affiché");
}

TEST_F(InfoReloadTest, AFileWithoutReadRightKeepsTheText) {
    // Permission bits do not stop the superuser, for whom the reload would succeed and the test
    // would fail without reason.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
    write("secret\n");
    std::filesystem::permissions(kInfoTextFile, std::filesystem::perms::none);
    std::string text = "texte affiché";
    EXPECT_FALSE(reload(text));
    EXPECT_EQ(text, "texte affiché");
}

} // namespace
} // namespace tavirex
