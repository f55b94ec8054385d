/*
 * Writes small JSON texts to a temporary folder, passes them to load_language_file and checks the
 * LanguageConfig it fills, the French error text it returns and the lookup by tr. A good file
 * replaces the config it is given, while a bad one must leave it alone, so two of the failure
 * tests start from a German config and check that it survived. The last test needs no file.
 */
#include "gui/app/language/language_file.h"
#include "support/temp_working_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace tavirex {
namespace {

class LanguageFileTest : public ::testing::Test {
  protected:
    test_support::TempFolder temp_{"tavirex-lang-"};
    // Bound to temp_.path(), so temp_ must stay declared above it: members are initialised in
    // declaration order.
    const std::filesystem::path& folder_ = temp_.path();

    std::filesystem::path write(const std::string& bytes) {
        const auto path = folder_ / "languages.json";
        // Binary mode keeps the deliberately invalid bytes as given. The unnamed stream dies at
        // the end of this statement, which flushes and closes the file before the loader opens it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }

    // A configuration that a failed load must leave exactly as it is.
    static LanguageConfig previous() {
        LanguageConfig config;
        config.active_language = "de";
        config.translations["de"]["btn_connect"] = "Verbinden";
        return config;
    }
};

// Irregularities the loader must accept: a key given twice inside one language, and an unknown
// field that appears twice, once with nested values. Repeating a known top-level field is an
// error, as the rejected cases show.
constexpr const char* kGood = R"({
  "active_language": "en",
  "translations": {
    "fr": {"btn_connect": "Connecter", "lbl_vfo_a": "VFO A"},
    "en": {"btn_connect": "Connect", "btn_connect": "Connect now"}
  },
  "comment": {"nested": [1, {"deep": null}], "again": true},
  "comment": 5
})";

TEST_F(LanguageFileTest, ObjectFormIsReadWhole) {
    LanguageConfig config = previous();
    ASSERT_TRUE(load_language_file(config, write(kGood)));
    EXPECT_EQ(config.active_language, "en");
    ASSERT_EQ(config.translations.size(), 2u); // the old tables are replaced, not merged
    EXPECT_EQ(std::string(tr(config, "btn_connect")), "Connect now");  // a key twice keeps its last text
    EXPECT_EQ(tr(config, std::string_view("lbl_vfo_a")), "lbl_vfo_a"); // only in French: the key is shown
    config.active_language = "fr";
    EXPECT_EQ(tr(config, "lbl_vfo_a"), std::string("VFO A"));
}

// The fields may also come by position, the active language first and the translations second;
// other lengths are refused below.
TEST_F(LanguageFileTest, ArrayOfTwoIsAccepted) {
    LanguageConfig config = previous();
    ASSERT_TRUE(load_language_file(config, write(R"(["it", {"it": {"btn_close": "Chiudi"}}])")));
    EXPECT_EQ(config.active_language, "it");
    EXPECT_EQ(tr(config, "btn_close"), std::string("Chiudi"));
}

// The second "fr" table takes the place of the first instead of joining it: "b" gives "2", while
// "a" is gone and tr falls back to the key.
TEST_F(LanguageFileTest, LanguageGivenTwiceKeepsItsLastTable) {
    LanguageConfig config;
    ASSERT_TRUE(load_language_file(
        config, write(R"({"active_language": "fr", "translations": {"fr": {"a": "1"}, "fr": {"b": "2"}}})")));
    EXPECT_EQ(tr(config, "a"), std::string("a"));
    EXPECT_EQ(tr(config, "b"), std::string("2"));
}

TEST_F(LanguageFileTest, BadFilesAreRejectedAndChangeNothing) {
    struct Case {
        std::string bytes;
        std::string description; // what the error text must contain
    };
    // Wrong value types come first, then wrong array lengths and root types, missing and repeated
    // fields, and texts that are not plain JSON. The byte order mark case is an ordinary literal
    // because a raw string would not turn \xEF into a byte.
    const std::vector<Case> cases = {
        {R"({"active_language": "fr", "translations": {"fr": {"btn_close": 5}}})",
         "invalid type: integer `5`, expected a string"},
        {R"({"active_language": 1, "translations": {}})", "expected a string"},
        {R"({"active_language": "fr", "translations": []})", "invalid type: sequence, expected a map"},
        {R"({"active_language": "fr", "translations": {"fr": "x"}})", "expected a map"},
        {R"({"active_language": "fr", "translations": {"fr": {"k": {"x": "y"}}}})", "invalid type: map"},
        {R"(["fr"])", "invalid length 1, expected struct LanguageConfig with 2 elements"},
        {R"(["fr", {}, 3])", "invalid length 3, expected struct LanguageConfig with 2 elements"},
        {R"([])", "invalid length 0"},
        {R"("fr")", "expected struct LanguageConfig"},
        {R"(12)", "expected struct LanguageConfig"},
        {R"({"translations": {}})", "missing field `active_language`"},
        {R"({"active_language": "fr"})", "missing field `translations`"},
        {R"({"active_language": "fr", "translations": {}, "active_language": "en"})",
         "duplicate field `active_language`"},
        {R"({"translations": {}, "active_language": "fr", "translations": {}})",
         "duplicate field `translations`"},
        {"\xEF\xBB\xBF{\"active_language\": \"fr\", \"translations\": {}}",
         "expected value at line 1 column 1"},
        {R"({"active_language": "fr", "translations": {}} {})", "syntax error"},
        {R"({"active_language": "fr", "translations": {}} x)", "syntax error"},
        {R"({"active_language": "fr", "translations": {},})", "syntax error"},
        {"", "syntax error"},
        {"{\"active_language\": \"fr\", // note\n \"translations\": {}}", "syntax error"},
    };
    const std::regex place(" at line [0-9]+ column [0-9]+$");
    for (const auto& c : cases) {
        LanguageConfig config = previous();
        const auto loaded = load_language_file(config, write(c.bytes));
        ASSERT_FALSE(loaded) << c.bytes;
        // A search by rfind from position 0 can match nowhere but at the start, so 0 means the
        // text begins with this prefix.
        EXPECT_EQ(loaded.error().rfind("Erreur de désérialisation JSON : ", 0), 0u) << loaded.error();
        EXPECT_NE(loaded.error().find(c.description), std::string::npos) << loaded.error();
        EXPECT_TRUE(std::regex_search(loaded.error(), place)) << loaded.error();
        EXPECT_EQ(config.active_language, "de");
        EXPECT_EQ(tr(config, "btn_connect"), std::string("Verbinden"));
    }
}

TEST_F(LanguageFileTest, ErrorsNameTheLineAndColumn) {
    LanguageConfig config;
    const auto loaded = load_language_file(
        config, write("{\n  \"active_language\": \"fr\",\n  \"translations\": {\"fr\": {\"k\": true}}\n}"));
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error().find("invalid type: boolean `true`, expected a string at line 3 column"),
              std::string::npos)
        << loaded.error();
}

TEST_F(LanguageFileTest, FileProblemsHaveTheirOwnTexts) {
    LanguageConfig config = previous();
    auto loaded = load_language_file(config, folder_ / "absent.json");
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), "Erreur d'ouverture : No such file or directory");

    // The byte 0xFF never occurs in valid UTF-8, and it is reported as a read failure, not as a
    // JSON error.
    loaded = load_language_file(config, write("{\"active_language\": \"fr\xFF\", \"translations\": {}}"));
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), "Erreur de lecture : stream did not contain valid UTF-8");

    loaded = load_language_file(config, folder_);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().rfind("Erreur de lecture : ", 0), 0u) << loaded.error();

    // The padding alone is as long as the limit, so the JSON around it takes the file over. An
    // unknown field is otherwise accepted, which leaves size as the reason for the refusal.
    std::string huge = R"({"active_language": "fr", "translations": {}, "pad": ")";
    huge.append(kMaxLanguageFileBytes, 'x');
    huge += "\"}";
    loaded = load_language_file(config, write(huge));
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().rfind("Erreur de lecture : ", 0), 0u) << loaded.error();
    EXPECT_EQ(config.active_language, "de");
}

TEST(Translation, FallsBackToTheKey) {
    LanguageConfig config = default_language_config();
    EXPECT_EQ(config.active_language, "fr");
    EXPECT_TRUE(config.translations.empty());
    const char* key = "btn_connect";
    EXPECT_EQ(tr(config, key), key); // the key itself, not a copy
    config.translations["en"]["btn_connect"] = "Connect";
    EXPECT_EQ(tr(config, key), key); // no French table: other languages are not consulted
    config.active_language = "EN";
    EXPECT_EQ(tr(config, key), key); // codes compare exactly
    config.active_language = "";
    EXPECT_EQ(tr(config, key), key);
    config.translations[""]["btn_connect"] = "(vide)";
    EXPECT_EQ(tr(config, key), std::string("(vide)"));
    config.active_language = "en";
    EXPECT_EQ(tr(config, std::string_view("btn_connect")), "Connect");
}

} // namespace
} // namespace tavirex
