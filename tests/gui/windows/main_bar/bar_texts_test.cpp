// The main bar's port states, the lost CAT ports and the key released by the link, in the five languages of
// the shipped translation file: each language has its own words, and the port's reasons follow it.

#include "comm/network/network_client.h"
#include "comm/serial_link_engine.h"
#include "comm/window_key_watch.h"
#include "database/sqlite_connection.h"
#include "database/store_wait.h"
#include "gui/app/build_app_state.h"
#include "gui/app/language/fill_in.h"
#include "gui/app/language/language_file.h"
#include "gui/app/notice_text.h"
#include "gui/app/settings/persist_settings.h"
#include "gui/app/store_work.h"
#include "gui/windows/main_bar/main_bar_status.h"
#include "gui/windows/main_bar/port_problem_text.h"
#include "gui/windows/main_bar/proxy_port_notice.h"
#include "platform/port_open_error.h"
#include "platform/serial_port.h"
#include "support/french_marks.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace tavirex {
namespace {

// Loads the real translation file on every call and then picks the language. EXPECT is used since
// ASSERT needs a function that returns void; after a failed load the test goes on, and the file's
// error is in the report.
LanguageConfig shipped(std::string_view language) {
    LanguageConfig config;
    const auto loaded = load_language_file(config, std::string(TAVIREX_RESOURCES_DIR) + "/languages.json");
    EXPECT_TRUE(loaded) << loaded.error();
    config.active_language = std::string(language);
    return config;
}

// Builds the line for a connected link from a raw reason, taking the steps in order: the reason is
// translated, the retry text is filled with 2 seconds, then link_status_line() puts both into the
// translated template.
std::string status(const LanguageConfig& language, SerialPortState state, std::string_view reason) {
    // problem and retry are named variables so that they live until the line is built, even if the
    // input's fields only refer to them.
    const std::string problem = port_problem_text(language, reason);
    const std::string retry = tr_fill(language, "msg_retry_seconds", {"2"});
    LinkStatusInput in{};
    in.connected = true;
    in.port_name = "/dev/ttyUSB0";
    in.port_state = state;
    in.port_problem = problem;
    in.port_opening = tr(language, std::string_view("msg_port_opening"));
    in.port_unavailable = tr(language, std::string_view("msg_port_unavailable"));
    in.retry = retry;
    return link_status_line(in).text;
}

TEST(BarTexts, FrenchAsTheConsoleSaysIt) {
    const LanguageConfig fr = shipped("fr");
    EXPECT_EQ(status(fr, SerialPortState::Opening, ""), "OUVERTURE DU PORT /dev/ttyUSB0…");
    EXPECT_EQ(
        status(fr, SerialPortState::Unavailable, fmt::format(fmt::runtime(kDeniedJoinFormat), "dialout")),
        "PORT INDISPONIBLE : accès refusé, rejoindre le groupe dialout (/dev/ttyUSB0) - nouvel essai "
        "toutes les 2 s");
    // This reason is nested: the suspended-link format wraps the hang-up text, and the whole must
    // come out as one phrase before the port's name and the retry are added. fmt::runtime is there
    // because the format is not checked at compile time.
    EXPECT_EQ(status(fr, SerialPortState::Unavailable,
                     fmt::format(fmt::runtime(kLinkSuspendedStatusFormat), kHungUpText)),
              "PORT INDISPONIBLE : Liaison série suspendue : Le périphérique a raccroché (fin de flux) "
              "(/dev/ttyUSB0) - nouvel essai toutes les 2 s");
    // One lost port takes the singular; the English test below passes two and expects the plural
    // with the names joined by commas.
    EXPECT_EQ(proxy_port_notice(fr, {"/dev/pts/7"}), "Port CAT /dev/pts/7 perdu");
    // The French entry of the translation file and the constant in the code are two copies of one
    // sentence, so a change to either must be made in both.
    EXPECT_EQ(tr(fr, std::string_view("msg_ptt_released_window_silent")), kWindowSilentReleaseText);
    // The console's own words for a lost server.
    EXPECT_EQ(tr(fr, std::string_view("msg_server_lost")), kServerLostStatus);
}

TEST(BarTexts, EnglishHasItsOwnWords) {
    const LanguageConfig en = shipped("en");
    EXPECT_EQ(status(en, SerialPortState::Opening, ""), "OPENING PORT /dev/ttyUSB0…");
    EXPECT_EQ(status(en, SerialPortState::Unavailable, kMissingReason),
              "PORT UNAVAILABLE: no such port (/dev/ttyUSB0) - retrying every 2 s");
    EXPECT_EQ(
        status(en, SerialPortState::Unavailable, fmt::format(fmt::runtime(kDeniedJoinFormat), "dialout")),
        "PORT UNAVAILABLE: access denied, join the group dialout (/dev/ttyUSB0) - retrying every 2 s");
    EXPECT_EQ(proxy_port_notice(en, {"COM8", "COM9"}), "CAT ports COM8, COM9 lost");
    // A system's own error text is shown as it is.
    EXPECT_EQ(port_problem_text(en, "Input/output error"), "Input/output error");
}

// Every reason the link gives, in every other language: none is left in French, and none keeps a field.
TEST(BarTexts, NoFrenchLeftInTheOtherLanguages) {
    // The French line serves as the reference: each other language must differ from it for the
    // same state and reason.
    const LanguageConfig fr = shipped("fr");
    // The reasons are in the form the link gives them, before translation, with the formats
    // already filled in. The last one has another reason inside it, so translating only its outer
    // part is not enough.
    const std::vector<std::string> reasons{
        std::string(kMissingReason),
        std::string(kDeniedReason),
        std::string(kDirectoryReason),
        std::string(kNotSerialReason),
        std::string(kInUseReason),
        fmt::format(fmt::runtime(kDeniedJoinFormat), "dialout"),
        fmt::format(fmt::runtime(kLinkSuspendedStatusFormat), kHungUpText)};
    for (const char* code : {"en", "de", "it", "ru"}) {
        const LanguageConfig language = shipped(code);
        for (const SerialPortState state : {SerialPortState::Opening, SerialPortState::Unavailable})
            for (const std::string& reason : reasons) {
                const std::string text = status(language, state, reason);
                // Differing from the French line is not sufficient, as one translated word would
                // do it. The search for leftover "{}" and for French fragments below catches a
                // line that is only partly translated.
                EXPECT_NE(text, status(fr, state, reason)) << code;
                EXPECT_EQ(text.find("{}"), std::string::npos) << code << " " << text;
                // The fragments come from the port states and the reasons: "inexistant" for a
                // missing port, "raccroché" for the hang-up text nested in the suspended link,
                // "nouvel essai" for the retry.
                for (const char* french : {"PORT INDISPONIBLE", "OUVERTURE", "nouvel essai", "refusé",
                                           "inexistant", "dossier", "série", "raccroché", "utilisé"})
                    EXPECT_EQ(text.find(french), std::string::npos) << code << " " << text;
            }
        EXPECT_EQ(proxy_port_notice(language, {"/dev/pts/7"}).find("perdu"), std::string::npos) << code;
        // Here the constant stands for the French wording, as the French test requires the two to
        // be equal.
        EXPECT_NE(tr(language, std::string_view("msg_ptt_released_window_silent")), kWindowSilentReleaseText)
            << code;
        for (const char* key : {"msg_server_lost", "msg_link_waiting_refused", "status_link_waiting"})
            EXPECT_NE(tr(language, std::string_view(key)), tr(fr, std::string_view(key)))
                << code << " " << key;
    }
}

// The store's notices and a radio at another address as the main bar says them: in every other language none
// is left in French, and none keeps a field.
TEST(BarTexts, StoreNoticesAndTheOtherAddressSpeakTheChosenLanguage) {
    // The busy reason, with its 5 filled in, goes inside three of the notices, and one of those
    // also has the defaults text appended. notice_text() therefore has to translate a sentence
    // made of parts, not just look up a fixed one.
    const std::string locked = fmt::format(fmt::runtime(kStoreBusyReasonFormat), 5);
    const std::vector<std::string> notices{
        fmt::format(fmt::runtime(kSettingsNotSavedText), locked),
        fmt::format(fmt::runtime(kStoreJobFailedText), locked),
        fmt::format(fmt::runtime(kStoreFailureText), locked) + kDefaultsInUseText,
        std::string(kStoreLockedText),
    };
    for (const char* code : {"en", "de", "it", "ru"}) {
        const LanguageConfig language = shipped(code);
        for (const std::string& notice : notices) {
            // The link is left disconnected, so the disconnected wording is supplied too: the
            // whole line is searched for French, not the notice alone.
            LinkStatusInput in{};
            in.port_name = "/dev/ttyUSB0";
            in.status_disconnected = tr(language, std::string_view("status_disconnected"));
            const std::string store = notice_text(language, notice);
            in.store_error = store;
            const std::string text = link_status_line(in).text;
            // The notice must appear in the line word for word, which shows that
            // link_status_line() adds to it without altering it.
            EXPECT_NE(text.find(store), std::string::npos) << code << " " << text;
            EXPECT_EQ(text.find("{}"), std::string::npos) << code << " " << text;
            // Each mark found is reported as a failure of its own, so one run lists every French
            // remainder in every language.
            for (const std::string& mark : test_support::french_marks(text, code))
                ADD_FAILURE() << code << ": " << mark;
        }
        // A fresh input, so no store notice carries over. synced stays at its default, since the
        // other address is named only while the radio set does not answer.
        LinkStatusInput in{};
        in.connected = true;
        in.port_name = "/dev/ttyUSB0";
        in.port_state = SerialPortState::Open;
        const std::string connected(tr(language, std::string_view("status_connected")));
        in.status_connected = connected;
        // The two addresses are passed as numbers and must show up in hexadecimal with an "h":
        // 0x98 is the one that answers, 0x94 the one that is set.
        const std::string other =
            notice_text(language, fmt::format(fmt::runtime(kOtherAddressStatusFormat), 0x98, 0x94));
        in.other_address = other;
        const std::string text = link_status_line(in).text;
        EXPECT_NE(text.find("98h"), std::string::npos) << code << " " << text;
        EXPECT_NE(text.find("94h"), std::string::npos) << code << " " << text;
        for (const std::string& mark : test_support::french_marks(text, code))
            ADD_FAILURE() << code << ": " << mark;
    }
}

} // namespace
} // namespace tavirex
