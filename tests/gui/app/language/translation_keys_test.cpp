/*
 * Checks the shipped languages.json against a fixed set of lookup keys and then against itself.
 * Both tests load the file afresh through load_language_file, so neither depends on the other
 * having run. The first demands exactly the listed keys, with non-empty texts, in five languages;
 * the second takes the French texts as reference and compares the number of "{}" fields. A new key
 * therefore has to enter the set, its expected size and the five tables together.
 */
#include "gui/app/language/language_file.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <string_view>

namespace tavirex {
namespace {

// Every key the windows look up.
const std::set<std::string> kKeys = {
    "btn_activate",
    "btn_add_to_database",
    "btn_att",
    "btn_calculate",
    "btn_cancel",
    "btn_capture_current_state",
    "btn_close",
    "btn_collapse_all",
    "btn_connect",
    "btn_disable_stream",
    "btn_disconnect",
    "btn_download",
    "btn_enable_stream",
    "btn_expand_all",
    "btn_export",
    "btn_import",
    "btn_nb",
    "btn_nr",
    "btn_panic",
    "btn_refresh",
    "btn_refresh_soundcards",
    "btn_reload_info",
    "btn_save_modifications",
    "btn_start_loop",
    "btn_stop_loop",
    "btn_tuner",
    "btn_tuto_com0com",
    "btn_tuto_compilation",
    "btn_tuto_general",
    "btn_upload",
    "chk_clock",
    "chk_config",
    "chk_enable_rx_monitoring",
    "chk_gains",
    "chk_import_export",
    "chk_info",
    "chk_keyer",
    "chk_mandatory_data_mode",
    "chk_memories",
    "chk_memories_list",
    "chk_mode_data",
    "chk_rx_view",
    "chk_vfo",
    "chk_waterfall",
    "hint_search",
    "lbl_active",
    "lbl_add_memory",
    "lbl_agc",
    "lbl_audio_in",
    "lbl_audio_out",
    "lbl_baud_rate",
    "lbl_category_band",
    "lbl_cibi_pirate",
    "lbl_click_to_tune",
    "lbl_com0com_example",
    "lbl_contrast",
    "lbl_csv_backups_mgmt",
    "lbl_current_memories_list",
    "lbl_cursor",
    "lbl_description_name",
    "lbl_directx_renderer",
    "lbl_disabled",
    "lbl_disconnect_to_edit",
    "lbl_double_vfo_status",
    "lbl_eibi_csv",
    "lbl_existing_dropdown",
    "lbl_file",
    "lbl_filter",
    "lbl_frequency_mhz",
    "lbl_graphics_renderer",
    "lbl_info_edit_note",
    "lbl_keyer_memories",
    "lbl_lock_off",
    "lbl_lock_on",
    "lbl_manual_port",
    "lbl_manual_virtual_port",
    "lbl_memories_csv",
    "lbl_mode",
    "lbl_mode_data",
    "lbl_modify_memory",
    "lbl_mp3_file",
    "lbl_name",
    "lbl_no_result",
    "lbl_noise_threshold",
    "lbl_opengl_renderer",
    "lbl_palette",
    "lbl_pamp",
    "lbl_perf_profile",
    "lbl_power_off",
    "lbl_power_on",
    "lbl_probable_stations",
    "lbl_profile_dynamic",
    "lbl_profile_standard",
    "lbl_radio_model",
    "lbl_radioamateur_hf",
    "lbl_radioamateur_vhf_uhf",
    "lbl_realtime_fft_spectrum",
    "lbl_reception",
    "lbl_records_stored",
    "lbl_restart_required",
    "lbl_routing_status",
    "lbl_rx_audio_input",
    "lbl_rx_audio_output",
    "lbl_rx_interval",
    "lbl_scope_absent",
    "lbl_seconds",
    "lbl_secs_remaining",
    "lbl_select_language",
    "lbl_serial_port",
    "lbl_settings_csv",
    "lbl_soundcards_routing_matrix",
    "lbl_span",
    "lbl_status",
    "lbl_system_default",
    "lbl_target_soundcard",
    "lbl_tuning_step",
    "lbl_tx_audio_output",
    "lbl_tx_audio_source",
    "lbl_tx_duration",
    "lbl_vfo_a",
    "lbl_vfo_b",
    "lbl_vfo_frequency",
    "lbl_vfo_main",
    "lbl_vfo_sub",
    "lbl_virtual_cat_bridge",
    "lbl_virtual_com_port",
    "lbl_waterfall_color_settings",
    "lbl_waterfall_history",
    "menu_file",
    "menu_settings",
    "msg_cat_port_lost",
    "msg_cat_ports_lost",
    "msg_csv_busy_export",
    "msg_csv_busy_import",
    "msg_csv_exporting",
    "msg_csv_importing",
    "msg_keyer_key_not_written",
    "msg_link_suspended",
    "msg_port_opening",
    "msg_port_unavailable",
    "msg_link_waiting_refused",
    "msg_ptt_released_window_silent",
    "msg_server_lost",
    "msg_reason_denied",
    "msg_reason_denied_join",
    "msg_reason_directory",
    "msg_reason_hung_up",
    "msg_reason_in_use",
    "msg_reason_missing",
    "msg_reason_not_serial",
    "msg_retry_milliseconds",
    "msg_retry_seconds",
    "palette_grayscale",
    "palette_ice",
    "palette_inferno",
    "palette_magma",
    "palette_plasma",
    "palette_rainbow",
    "palette_viridis",
    "section_floating_desktop",
    "section_guides",
    "section_style_theme",
    "section_tools_mgmt",
    "slider_af_gain",
    "slider_compressor",
    "slider_microphone",
    "slider_monitor",
    "slider_nb",
    "slider_nr",
    "slider_rf_gain",
    "slider_rf_power",
    "slider_squelch",
    "slider_usb_rx_volume",
    "slider_usb_tx_modulation",
    "status_connected",
    "status_disconnected",
    "status_eibi_exported",
    "status_eibi_imported",
    "status_error",
    "status_error_audio_not_found",
    "status_error_file_not_found",
    "status_error_mp3_decode",
    "status_error_soundcard_init",
    "status_keyer_sound_server_lost",
    "status_keyer_waiting_key",
    "status_loop_stopped",
    "status_memories_exported",
    "status_memories_restored",
    "status_no_memories",
    "status_no_memories_saved",
    "status_no_ports",
    "status_no_stations",
    "status_rx_active",
    "status_rx_in_progress",
    "status_link_waiting",
    "status_rx_standby",
    "status_settings_exported",
    "status_settings_imported",
    "status_starting_beacon",
    "status_tx_active",
    "status_tx_in_progress",
    "tab_bands",
    "tab_eibi",
    "tab_mem",
    "tag_aero",
    "tag_swl",
    "tag_time",
    "tag_urgency",
    "theme_colorful",
    "theme_dark",
    "theme_light",
    "theme_medium_dark",
    "tip_model_lacks",
    "title_communication_settings",
    "title_csv_importer_exporter",
    "title_gains_levels",
    "title_keyer_beacon",
    "title_keyer_config_slot",
    "title_sql_memories_manager",
    "tooltip_calculate",
    "tooltip_capture_current_state",
    "tooltip_delete",
    "tooltip_google_search",
    "tooltip_modify",
    "tooltip_mp3_path",
    "tooltip_rescan",
    "tooltip_upload",
    "window_title",
};

TEST(TranslationFile, ShippedFileCoversEveryKeyInFiveLanguages) {
    LanguageConfig config;
    // TAVIREX_RESOURCES_DIR is a macro that the build must define as a string. It is wrapped in
    // std::string because two character pointers cannot be joined with +.
    const auto loaded = load_language_file(config, std::string(TAVIREX_RESOURCES_DIR) + "/languages.json");
    ASSERT_TRUE(loaded) << loaded.error();
    // Guards the list itself: a std::set silently drops a repeated entry, and a key taken out by
    // accident shows up here. The number changes with the list.
    ASSERT_EQ(kKeys.size(), 228u);
    EXPECT_EQ(config.active_language, "fr");
    // Together with the five lookups below this rules out a sixth language: five distinct codes
    // found in a map of five entries leave no room for another.
    ASSERT_EQ(config.translations.size(), 5u);
    for (const char* language : {"fr", "en", "de", "it", "ru"}) {
        const auto table = config.translations.find(std::string_view(language));
        // Must be an ASSERT, since the loop below dereferences the iterator and end() may not be
        // dereferenced.
        ASSERT_NE(table, config.translations.end()) << language;
        std::set<std::string> present;
        for (const auto& [key, text] : table->second) {
            present.insert(key);
            // A key with an empty text still enters the set of present keys, so the comparison
            // below would not notice it.
            EXPECT_FALSE(text.empty()) << language << " " << key;
        }
        // Equality works in both directions: a missing key fails, and so does one that the list
        // does not know. A misspelt key fails on both counts although the number of keys still
        // matches. As an EXPECT it lets the remaining languages be checked in the same run.
        EXPECT_EQ(present, kKeys) << language;
    }
}

// How many "{}" fields a text holds; a translation with more or fewer than the others would be filled
// wrongly.
std::size_t placeholder_count(std::string_view text) {
    std::size_t count = 0;
    // The search resumes two characters on, just past the pair it found. For "{} of {}" it finds
    // 0, then 6 when starting from 2, then nothing from 8, which is the length, and the count is
    // 2. A numbered field such as "{0}" is not counted.
    for (auto at = text.find("{}"); at != std::string_view::npos; at = text.find("{}", at + 2))
        ++count;
    return count;
}

// Compares the number of fields but not their order or place in the sentence, which may differ
// between languages.
TEST(TranslationFile, EveryLanguageHasTheSamePlaceholdersPerKey) {
    LanguageConfig config;
    ASSERT_TRUE(load_language_file(config, std::string(TAVIREX_RESOURCES_DIR) + "/languages.json"));
    const auto french = config.translations.find(std::string_view("fr"));
    ASSERT_NE(french, config.translations.end());
    // French is visited too and trivially matches itself.
    for (const auto& [language, table] : config.translations)
        for (const auto& [key, text] : table) {
            const auto reference = french->second.find(key);
            // A key that French lacks has no reference to compare with, and dereferencing end()
            // would be undefined.
            if (reference == french->second.end()) continue; // coverage is the test above
            // If the French text has two fields and another language one, this compares 1 with 2
            // and names the language and key.
            EXPECT_EQ(placeholder_count(text), placeholder_count(reference->second))
                << language << " " << key;
        }
}

} // namespace
} // namespace tavirex
