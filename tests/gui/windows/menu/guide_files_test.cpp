/*
 * Checks the HTML guides listed in kMenuGuides, first as they lie in the shipped folder, then as
 * place_missing_guides copies them into a working folder. The tests use real files: the shipped
 * folder is only read, and what they write goes into temporary folders. Failures of the copy come
 * back as lines of text, so an empty list stands for success.
 */
#include "gui/windows/menu/guide_files.h"
#include "gui/windows/menu/menu_switches.h"
#include "support/temp_working_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace tavirex {
namespace {

namespace fs = std::filesystem;
using test_support::TempFolder;

std::string read_file(const fs::path& path) {
    // A file that cannot be opened reads as an empty string, which is why the shipped guides are
    // first asserted not to be empty.
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path guide_path(const fs::path& folder, std::string_view name) {
    return folder / fs::path(std::string(name));
}

TEST(GuideFiles, TheBuildShipsEveryGuideInFrenchAboutThisProgram) {
    for (const MenuGuide& guide : kMenuGuides) {
        const std::string text = read_file(guide_path(TAVIREX_SHIPPED_FOLDER, guide.file_name));
        ASSERT_FALSE(text.empty()) << guide.file_name;
        EXPECT_NE(text.find("<html lang=\"fr\">"), std::string::npos) << guide.file_name;
        EXPECT_NE(text.find("Tavirex"), std::string::npos) << guide.file_name;
        // The search is case-sensitive and covers the markup too, so a link or a title holding one
        // of these words fails as well.
        for (const char* other : {"Windows", "COM10", "setupc", "com0com"})
            EXPECT_EQ(text.find(other), std::string::npos) << guide.file_name << " speaks of " << other;
    }
}

TEST(GuideFiles, MissingGuidesArePutInTheWorkingFolderAndKeptOnesStay) {
    const TempFolder work("tavirex-guides ");
    const fs::path kept = guide_path(work.path(), kMenuGuides[1].file_name);
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // copy runs.
    std::ofstream(kept) << "mine";
    EXPECT_TRUE(place_missing_guides(fs::path(TAVIREX_SHIPPED_FOLDER), work.path()).empty());
    for (const MenuGuide& guide : kMenuGuides)
        EXPECT_TRUE(fs::is_regular_file(guide_path(work.path(), guide.file_name))) << guide.file_name;
    EXPECT_EQ(read_file(guide_path(work.path(), kMenuGuides[0].file_name)),
              read_file(guide_path(TAVIREX_SHIPPED_FOLDER, kMenuGuides[0].file_name)));
    EXPECT_EQ(read_file(kept), "mine");
}

TEST(GuideFiles, AGuideThatCannotBePutThereIsToldOnce) {
    const TempFolder shipped("tavirex-shipped ");
    const TempFolder work("tavirex-guides ");
    // Starting at 1 leaves out the first guide alone, hence exactly one line below.
    for (std::size_t i = 1; i < kMenuGuides.size(); ++i)
        std::ofstream(guide_path(shipped.path(), kMenuGuides[i].file_name)) << "<html></html>";
    const std::vector<std::string> lines = place_missing_guides(shipped.path(), work.path());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "⚠️ Guide Tutoriel géneral.html non installé dans le dossier de travail : " +
                            guide_path(shipped.path(), kMenuGuides[0].file_name).string() + " introuvable");
    // With either folder unknown there is nothing to report, although the first guide is still
    // absent.
    EXPECT_TRUE(place_missing_guides(std::nullopt, work.path()).empty());
    EXPECT_TRUE(place_missing_guides(shipped.path(), std::nullopt).empty());
}

} // namespace
} // namespace tavirex
