/*
 * Checks that a notice the program wrote in French is recognised by its pattern, that the variable
 * parts are cut out of the text, and that the same parts reappear in the wording of the active
 * language. One test works on the matching alone. The other runs whole notices through the shipped
 * translation file in English, then again in French and with the built-in default configuration,
 * where each text must come back unchanged.
 */
#include "gui/app/language/fill_in.h"
#include "gui/app/language/language_file.h"
#include "gui/app/notice_text.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

// Starts from the default configuration, loads the translation file over it and then selects the
// language. A failed load is reported but does not stop the test, because a function that returns
// a value cannot use ASSERT.
LanguageConfig shipped(std::string_view language) {
    LanguageConfig config = default_language_config();
    const Status loaded =
        load_language_file(config, std::string(TAVIREX_TESTS_DIR) + "/../resources/languages.json");
    EXPECT_TRUE(loaded) << loaded.error();
    config.active_language = language;
    return config;
}

TEST(NoticeText, FieldsAreMatchedAroundTheLiteralsOfAPattern) {
    // An absent result means that the text does not fit the pattern, while an empty list means
    // that it fits a pattern without fields. Fields are returned as text, so 98 stays "98" even
    // under a hexadecimal format. In "a ({}) b" the field runs to the last place where the closing
    // literal fits, hence "x) (y".
    const struct {
        std::string_view pattern, text;
        std::optional<std::vector<std::string>> fields;
    } cases[] = {
        {"Erreur de la base : {}", "Erreur de la base : disk I/O error (code 10)",
         std::vector<std::string>{"disk I/O error (code 10)"}},
        {"{} trop long ({} caractères au plus)", "Nom trop long (200 caractères au plus)",
         std::vector<std::string>{"Nom", "200"}},
        {"répond à {0:02X}h, réglée : {1:02X}h", "répond à 98h, réglée : 94h",
         std::vector<std::string>{"98", "94"}},
        {"a ({}) b", "a (x) (y) b", std::vector<std::string>{"x) (y"}},
        {"plain", "plain", std::vector<std::string>{}},
        {"plain", "plain more", std::nullopt},
        {"Erreur de la base : {}", "Erreur memories.db : x", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(match_fields(c.pattern, c.text), c.fields) << c.text;
}

TEST(NoticeText, TheProgramsOwnNoticesAreTranslatedWithTheirValues) {
    const LanguageConfig english = shipped("en");
    const struct {
        std::string_view french, english;
    } cases[] = {
        {"⚠️ Réglages non enregistrés : base verrouillée par un autre programme (code 5)",
         "⚠️ Settings not saved: database locked by another program (code 5)"},
        {"Erreur de la base : base verrouillée par un autre programme (code 517)",
         "Database error: database locked by another program (code 517)"},
        {"Erreur memories.db : unable to open database file (code 14) (réglages par défaut, non enregistrés)",
         "memories.db error: unable to open database file (code 14) (default settings, not saved)"},
        {"memories.db verrouillé par un autre programme", "memories.db locked by another program"},
        {"la radio répond à l'adresse 98h, réglée : 94h", "the radio answers at address 98h, set: 94h"},
        {"Catégorie vide", "Category empty"},
        {"Nom trop long (200 caractères au plus)", "Name too long (200 characters at most)"},
        {"Fréquence illisible : « 7,0x »", "Unreadable frequency: “7,0x”"},
        {"Fréquence hors de la plage du IC-9700 (144.000–148.000, 430.000–450.000 MHz)",
         "Frequency outside the IC-9700 range (144.000–148.000, 430.000–450.000 MHz)"},
        {"Cette mémoire n'existe plus (la liste a changé) : rien n'a été modifié.",
         "This memory no longer exists (the list has changed): nothing was changed."},
        {"périphérique audio déconnecté", "audio device disconnected"},
        {"format de son non géré", "sound format not supported"},
        // What the program does not know stays as it is.
        {"disk I/O error (code 10)", "disk I/O error (code 10)"},
        {"", ""},
    };
    // Values keep their written form: code 517 and the quoted 7,0x pass through as they are.
    for (const auto& c : cases)
        EXPECT_EQ(notice_text(english, c.french), c.english);
    // In French, and without a translation file, each notice reads as the program wrote it.
    for (const LanguageConfig& language : {shipped("fr"), default_language_config()})
        for (const auto& c : cases)
            EXPECT_EQ(notice_text(language, c.french), c.french);
}

} // namespace
} // namespace tavirex
