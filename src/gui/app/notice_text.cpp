/*
 * Translates a finished French notice by matching it against known patterns, pulling out its
 * values and filling them into the translated pattern. Values that are notices themselves go
 * through the same function again. Text that matches no pattern is returned unchanged, so system
 * messages and paths pass straight through.
 */
#include "gui/app/notice_text.h"

#include "audio/audio_stream.h"
#include "audio/mp3_decoder.h"
#include "comm/serial_link_engine.h"
#include "database/sqlite_connection.h"
#include "database/store_wait.h"
#include "gui/app/build_app_state.h"
#include "gui/app/language/fill_in.h"
#include "gui/app/memory_form_rules.h"
#include "gui/app/settings/persist_settings.h"
#include "gui/app/store_work.h"

#include <array>

namespace tavirex {
namespace {

// The patterns are the constants the notices are written from, so both sides stay in step. They
// are tried from the top and the first match decides, so order matters if two patterns could fit
// one text.
constexpr std::array<KnownNotice, 17> kKnownNotices{{
    {kStoreFailureText, "msg_store_unusable", true},
    {kSettingsNotSavedText, "msg_settings_not_saved", true},
    {kStoreJobFailedText, "msg_store_error", true},
    {kStoreLockedText, "msg_store_locked"},
    {kStoreBusyReasonFormat, "msg_reason_store_locked"},
    {kMemoryGoneNotice, "msg_memory_gone"},
    {kEmptyFieldFormat, "msg_form_field_empty", true},
    {kTooLongFieldFormat, "msg_form_field_too_long", true},
    {kUnreadableFrequencyFormat, "msg_form_frequency_unreadable"},
    {kFrequencyOutOfRangeFormat, "msg_form_frequency_out_of_range"},
    {kCategoryFieldName, "msg_form_field_category"},
    {kNameFieldName, "msg_form_field_name"},
    {kOtherAddressStatusFormat, "msg_other_address"},
    {kDeviceLostReason, "msg_reason_audio_device_lost"},
    {kStreamFormatRefused, "msg_reason_stream_format"},
    {kSampleFormatRefused, "msg_reason_sample_format"},
    {kSoundFormatRefused, "msg_reason_sound_format"},
}};

} // namespace

std::string notice_text(const LanguageConfig& language, std::string_view french) {
    return notice_text(language, french, {});
}

std::string notice_text(const LanguageConfig& language, std::string_view french,
                        std::span<const KnownNotice> own) {
    // The start's store failure may say that the program runs on its default settings.
    const std::string_view defaults = kDefaultsInUseText;
    // The strict size test leaves a text made of the suffix alone to the table below. Each
    // recursion gets a shorter text, so it ends.
    if (french.size() > defaults.size() && french.ends_with(defaults)) {
        // A result equal to the key means the language lacks it; the French suffix is then kept,
        // while the part before it is still translated separately.
        const std::string_view said = tr(language, std::string_view("msg_defaults_in_use"));
        return notice_text(language, french.substr(0, french.size() - defaults.size()), own) +
               std::string(said == "msg_defaults_in_use" ? defaults : said);
    }
    // The caller's notices come first, so they win over the program's for the same text.
    for (const std::span<const KnownNotice> table : {own, std::span<const KnownNotice>(kKnownNotices)})
        for (const KnownNotice& notice : table) {
            auto fields = match_fields(notice.french, french);
            if (!fields) continue;
            // A language without the key (no translation file) keeps the program's own words.
            const std::string_view pattern = tr(language, notice.key);
            if (pattern == notice.key) return std::string(french);
            // For example, "Nom vide" yields the field "Nom", which is a known notice too and is
            // translated before being filled in.
            if (notice.nested)
                for (std::string& field : *fields)
                    field = notice_text(language, field, own);
            return fill_in(pattern, *fields);
        }
    return std::string(french);
}

} // namespace tavirex
