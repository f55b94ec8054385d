/*
 * Checks the built-in help text and how loading treats the file on disk. A missing file is created
 * from the built-in text, while an unreadable one is left untouched and merely replaced on screen.
 * The file tests therefore compare two things: the text returned and the bytes found on disk
 * afterwards.
 */
#include "gui/app/app_test_support.h"
#include "gui/app/info_text.h"

#include <fstream>
#include <gtest/gtest.h>

namespace tavirex {
namespace {

using testing_support::TempWorkingFolder;

// Binary mode gives the bytes unchanged. A file that can't be opened gives an empty string.
std::string read_all(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(InfoTextTest, BuiltInTextHasItsTenLines) {
    const std::string_view text = built_in_info_text();
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // A piece counts as a line when a line feed ends it. Text after the last one would leave
    // `start` short of the size, which the check below catches.
    for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(start, text.size()); // every line ends with a line feed
    EXPECT_EQ(lines[0], std::string(60, '='));
    EXPECT_EQ(lines[1], std::string(14, ' ') + "Tavirex - MINI WIKI (MULTI-POSTES)");
    EXPECT_EQ(lines[3], "Fichier info.txt éditable.");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5],
              "1. CONFIGURATION INITIALE : Ouvrez \"📂 Menu Principal -> ⚙ Paramètres de Communication\". "
              "Choisissez votre modèle d'Icom (IC-7300, IC-705, IC-9700, IC-7100, IC-7610), son port COM "
              "et connectez.");
    EXPECT_EQ(lines[6],
              "2. CONTRÔLE VFO : Molette ou Saisie en MHz, flèches clavier pour fréquence/pas (STEP). Gère "
              "la HF, VHF et UHF jusqu'à 1.3 GHz selon le poste.");
    EXPECT_TRUE(lines[9].starts_with("5. BACKUPS : "));
}

TEST(InfoTextTest, MissingFileGetsTheBuiltInTextWritten) {
    TempWorkingFolder folder;
    EXPECT_EQ(load_info_text(kInfoTextFile), built_in_info_text());
    EXPECT_EQ(read_all(kInfoTextFile), built_in_info_text());
}

TEST(InfoTextTest, AFileThatIsNotUtf8IsShownAsTheBuiltInTextButKept) {
    TempWorkingFolder folder;
    {
        // The inner block closes the stream, so the bytes are on disk before the file is loaded.
        std::ofstream out(kInfoTextFile, std::ios::binary);
        // In UTF-8 the byte E9 opens a three-byte sequence, and the "t" after it cannot continue
        // one, so the text is invalid.
        out << "Aide en Latin-1 : \xE9t\xE9\n";
    }
    EXPECT_EQ(load_info_text(kInfoTextFile), built_in_info_text());
    EXPECT_EQ(read_all(kInfoTextFile), "Aide en Latin-1 : \xE9t\xE9\n");
}

} // namespace
} // namespace tavirex
