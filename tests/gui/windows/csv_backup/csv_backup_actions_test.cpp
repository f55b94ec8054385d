/*
 * Runs exports and imports of the settings, memories and eibi tables and checks the status texts,
 * the CSV files, the database tables and the running state. start_csv_backup hands the work to the
 * store's worker, and its result reaches `state` when the test's own thread calls
 * take_store_results. run() does both in turn; other tests hold the worker or leave the result
 * untaken to fix the order of import, save and close. File names are relative, so the working
 * folder decides where they land.
 */
#include "database/database.h"
#include "database/memories.h"
#include "database/settings_store.h"
#include "gui/app/settings/persist_settings.h"
#include "gui/windows/csv_backup/csv_backup_actions.h"
#include "platform/repaint.h"
#include "support/file_bytes.h"
#include "support/temp_working_folder.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

namespace tavirex {
namespace {

using testing::read_file;
using testing::write_file;

// take_store_results asks for window commands; these empty ones let results be applied without a
// real window.
class NoWindows final : public WindowCommands {
  public:
    void set_outer_position(std::string_view, float, float) override {}
    void set_inner_size(std::string_view, float, float) override {}
};

// The buttons' work in a working folder of its own, on the store's worker as in the program; translations
// are absent, so texts show their keys.
class CsvBackupActionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Tests rely on this starting list: exported untouched, it restores as 23 memories.
        state.lists.memory_list = init_database();
        state.radio.active().hz = 9'410'000;
        // From here on submitted work runs on another thread, so a test must wait for the result,
        // or for the table to change, before checking.
        state.store->use_worker(std::make_shared<NullRepaint>());
    }
    void run(CsvBackup backup, CsvAction action) {
        start_csv_backup(state, backup, action);
        settle();
    }
    // Frames go on, each taking what the worker finished, until the action's result has arrived.
    void settle() {
        // Each unfinished round sleeps at least 1 ms, so 20,000 rounds allow at least 20 s. The
        // second check spares the sleep once the result is in.
        for (int frame = 0; frame < 20'000 && csv_backup_running(state); ++frame) {
            take_store_results(state, windows);
            if (csv_backup_running(state)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A fatal assertion leaves only settle(); after a timeout the calling test still goes on
        // to its own checks.
        ASSERT_FALSE(csv_backup_running(state)) << "no result after 20 s";
    }
    // Holds the worker until `release` turns true or the program closes.
    void hold_worker() {
        ASSERT_TRUE(state.store->submit([this](const std::atomic<bool>& stopping) -> StoreResult {
            // Polling `stopping` as well as `release` lets the store's close end the hold.
            while (!release.load() && !stopping.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return {};
        }));
    }
    static constexpr const char* kTwoMemories = "category;name;frequency;mode;is_data;filter;preamp\n"
                                                "Mine;One;7074000;USB;1;2;0\nMine;Two;3600000;LSB;0;1;0\n";

    // Atomic because the test's thread sets it while the worker reads it. Being declared before
    // `state`, it is destroyed after it, so a held job can still read it while the state is torn
    // down.
    std::atomic<bool> release{false};

    test_support::TempWorkingFolder folder;
    AppState state;
    NoWindows windows;
};

TEST_F(CsvBackupActionsTest, EachButtonSaysWhatItDid) {
    ASSERT_TRUE(save_settings(SettingPairs{{"af_gain", "61"}}));
    run(CsvBackup::Settings, CsvAction::Export);
    EXPECT_EQ(state.ui.csv_status_text, "status_settings_exported");
    // The table held one setting, so the file is the header and one row, and importing it back
    // counts 1 record.
    EXPECT_EQ(read_file("settings_backup.csv"), "key;value\naf_gain;61\n");
    run(CsvBackup::Settings, CsvAction::Import);
    EXPECT_EQ(state.ui.csv_status_text, "status_settings_imported — lbl_records_stored 1");
    EXPECT_EQ(state.radio.af_gain, 61);

    run(CsvBackup::Memories, CsvAction::Export);
    EXPECT_EQ(state.ui.csv_status_text, "status_memories_exported");
    run(CsvBackup::Memories, CsvAction::Import);
    EXPECT_EQ(state.ui.csv_status_text, "status_memories_restored — lbl_records_stored 23");

    run(CsvBackup::Eibi, CsvAction::Export);
    EXPECT_EQ(state.ui.csv_status_text, "status_eibi_exported");
    run(CsvBackup::Eibi, CsvAction::Import); // the table was empty: the file holds no record
    EXPECT_EQ(state.ui.csv_status_text,
              "status_error: Aucun enregistrement dans « eibi_backup.csv » : table conservée.");
}

TEST_F(CsvBackupActionsTest, ASettingsImportAppliesOnlyWhatTheFileHolds) {
    // The table holds an older frequency than the running one, as between two saves.
    ASSERT_TRUE(save_settings(SettingPairs{{"frequency_a", "3600000"}, {"rf_gain", "255"}}));
    write_file("settings_backup.csv", "key;value\nrf_gain;40\n");
    run(CsvBackup::Settings, CsvAction::Import);
    EXPECT_EQ(state.radio.rf_gain, 40);
    // The table's 3,600,000 must not come in with rf_gain: applying the whole table instead of the
    // file's keys would retune the radio.
    EXPECT_EQ(state.radio.active().hz, 9'410'000u);

    // The key here is `frequency`, not the table's `frequency_a`, and it has to reach the active
    // frequency.
    write_file("settings_backup.csv", "key;value\nfrequency;14074000\n");
    run(CsvBackup::Settings, CsvAction::Import);
    EXPECT_EQ(state.radio.active().hz, 14'074'000u);
}

TEST_F(CsvBackupActionsTest, FailuresAreReportedAndChangeNothing) {
    ASSERT_TRUE(save_settings(SettingPairs{{"af_gain", "61"}}));
    // A memories header over a row that starts with af_gain: without a header check, that row
    // might pass for a setting.
    write_file("memories_backup.csv", "category;name;frequency;mode;is_data;filter;preamp\naf_gain;x;1;AM\n");
    state.ui.settings_csv_path = "memories_backup.csv";
    state.radio.af_gain = 10;
    run(CsvBackup::Settings, CsvAction::Import);
    EXPECT_TRUE(state.ui.csv_status_text.starts_with("status_error: ")) << state.ui.csv_status_text;
    EXPECT_NE(state.ui.csv_status_text.find("key;value"), std::string::npos);
    EXPECT_EQ(state.radio.af_gain, 10);
    EXPECT_EQ(load_settings(), (SettingsMap{{"af_gain", "61"}}));

    state.ui.settings_csv_path = "memories.db";
    run(CsvBackup::Settings, CsvAction::Export);
    EXPECT_TRUE(state.ui.csv_status_text.starts_with("status_error: ")) << state.ui.csv_status_text;
    EXPECT_NE(state.ui.csv_status_text.find("memories.db"), std::string::npos);

    state.ui.memories_csv_path = "missing/folder.csv";
    run(CsvBackup::Memories, CsvAction::Export);
    EXPECT_EQ(state.ui.csv_status_text, "status_error: « missing/folder.csv » : dossier introuvable");
    // A copy, so the comparison below is with the list as it stood before the failed import.
    const auto memories = state.lists.memory_list;
    run(CsvBackup::Memories, CsvAction::Import); // in French, with the file's name
    EXPECT_EQ(state.ui.csv_status_text, "status_error: « missing/folder.csv » : fichier introuvable");
    EXPECT_EQ(state.lists.memory_list, memories);

    state.ui.eibi_csv_path = "";
    run(CsvBackup::Eibi, CsvAction::Export);
    EXPECT_TRUE(state.ui.csv_status_text.starts_with("status_error: ")) << state.ui.csv_status_text;
}

TEST_F(CsvBackupActionsTest, ImportsBringTheListsInStep) {
    write_file("memories_backup.csv", "category;name;frequency;mode;is_data;filter;preamp\n"
                                      "Mine;Only one;7074000;USB;1;2;0\n");
    // The import replaces the table rather than adding to it: 23 memories before, 1 after.
    run(CsvBackup::Memories, CsvAction::Import);
    ASSERT_EQ(state.lists.memory_list.size(), 1u);
    EXPECT_EQ(state.lists.memory_list[0].name, "Only one");

    for (const char* empty : {"", "\n\n"}) { // a file without records keeps the memories
        write_file("memories_backup.csv",
                   std::string("category;name;frequency;mode;is_data;filter;preamp\n") + empty);
        run(CsvBackup::Memories, CsvAction::Import);
        EXPECT_EQ(load_memories().size(), 1u);
        EXPECT_EQ(state.lists.memory_list.size(), 1u);
        EXPECT_EQ(state.ui.csv_status_text,
                  "status_error: Aucun enregistrement dans « memories_backup.csv » : table conservée.");
    }

    state.ui.eibi_search_text = "Radio";
    // Each list must pick a different pair. The search keeps Radio Near and Radio Far; the
    // distance from 9,410,000 Hz keeps Radio Near (1,000 Hz) and Other (2,000 Hz, exactly on the
    // limit), while Radio Far is 5,590,000 Hz away.
    write_file("eibi_backup.csv", "frequency;station;time;language;target\n"
                                  "9411000;Radio Near;0000-2400;F;Eu\n"
                                  "15000000;Radio Far;0000-2400;E;Af\n"
                                  "9412000;Other;0000-2400;E;Af\n");
    run(CsvBackup::Eibi, CsvAction::Import);
    ASSERT_EQ(state.lists.eibi_results.size(), 2u); // the search text on the new table
    EXPECT_EQ(state.lists.eibi_results[0].station, "Radio Near");
    ASSERT_EQ(state.lists.nearby_stations.size(), 2u); // within 2 kHz of 9410 kHz
    EXPECT_EQ(state.lists.nearby_stations[1].station, "Other");
}

TEST_F(CsvBackupActionsTest, EachRowUsesItsOwnFileName) {
    state.ui.memories_csv_path = "mine.csv";
    run(CsvBackup::Memories, CsvAction::Export);
    run(CsvBackup::Eibi, CsvAction::Export);
    run(CsvBackup::Settings, CsvAction::Export);
    EXPECT_TRUE(std::filesystem::exists("mine.csv"));
    EXPECT_TRUE(std::filesystem::exists("eibi_backup.csv"));
    EXPECT_TRUE(std::filesystem::exists("settings_backup.csv"));
    EXPECT_FALSE(std::filesystem::exists("memories_backup.csv"));
}

TEST_F(CsvBackupActionsTest, AnImportShowsItsProgressAndRefusesASecondOne) {
    // The two lines in the program's language (the shipped French texts).
    state.language_config.translations["fr"] = {
        {"msg_csv_importing", "Importation de « {} » en cours : {} enregistrements lus ({} % du fichier)…"},
        {"msg_csv_busy_import", "Refusé : l'importation de « {} » est en cours, attendez sa fin."}};
    write_file("memories_backup.csv", kTwoMemories);
    // Holding the worker first keeps the import queued, so its progress can be checked at a steady
    // 0 records and 0 %.
    hold_worker();
    start_csv_backup(state, CsvBackup::Memories, CsvAction::Import);
    take_store_results(state, windows);
    ASSERT_TRUE(csv_backup_running(state));
    ASSERT_TRUE(state.ui.csv_job);
    EXPECT_EQ(csv_progress_text(state.language_config, *state.ui.csv_job),
              "Importation de « memories_backup.csv » en cours : 0 enregistrements lus (0 % du fichier)…");
    EXPECT_EQ(state.ui.csv_status_text, "En attente...");

    // A different table and action are refused as well, and the refusal goes to csv_notice, apart
    // from the status line.
    start_csv_backup(state, CsvBackup::Eibi, CsvAction::Export);
    EXPECT_EQ(state.ui.csv_notice,
              "Refusé : l'importation de « memories_backup.csv » est en cours, attendez sa fin.");
    release = true;
    settle();
    EXPECT_EQ(state.ui.csv_status_text, "status_memories_restored — lbl_records_stored 2");
    EXPECT_EQ(state.ui.csv_notice, "");
    EXPECT_EQ(state.lists.memory_list.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists("eibi_backup.csv")); // the refused export never ran

    // Once it has ended, the next one runs.
    run(CsvBackup::Eibi, CsvAction::Export);
    EXPECT_EQ(state.ui.csv_status_text, "status_eibi_exported");
}

TEST_F(CsvBackupActionsTest, ClosingDuringAnImportRollsItBackAndStillSaves) {
    write_file("memories_backup.csv", kTwoMemories);
    const auto before = load_memories();
    // `release` stays false in this test, so only the `stopping` flag ends the hold, and the
    // import gets its turn when the close has already been asked for.
    hold_worker(); // held until the close
    start_csv_backup(state, CsvBackup::Memories, CsvAction::Import);
    state.radio.af_gain = 77;
    persist_settings(state); // queued behind the import
    state.store->finish();   // the close
    EXPECT_EQ(load_memories(), before);
    EXPECT_EQ(load_settings().at("af_gain"), "77");
}

// A settings import the worker committed before the window took its result: the saves whose running state
// still holds the old values (one asked meanwhile, and the close's) leave the imported keys as imported and
// write the rest.
TEST_F(CsvBackupActionsTest, SavesTakenBeforeAnImportWasAppliedKeepWhatItWrote) {
    write_file("settings_backup.csv", "key;value\naf_gain;61\n");
    state.radio.af_gain = 40;
    // No result is taken in this test, so the running state keeps af_gain at 40 while the table
    // comes to hold 61.
    start_csv_backup(state, CsvBackup::Settings, CsvAction::Import);
    // Reads the table afresh on each call; an unreadable table or a missing key gives an empty
    // text, so the waits below just try again.
    const auto stored = [](const char* key) {
        const auto table = read_settings_table();
        return table && table->contains(key) ? table->at(key) : std::string();
    };
    for (int i = 0; i < 5000 && stored("af_gain") != "61"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(stored("af_gain"), "61") << "the import did not commit";

    state.radio.rf_gain = 33;
    persist_settings(state); // its snapshot holds af_gain 40
    // Seeing rf_gain at 33 proves that the save has run. Without this wait, af_gain could be
    // checked before the save had its chance to overwrite 61.
    for (int i = 0; i < 5000 && stored("rf_gain") != "33"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(stored("rf_gain"), "33");
    EXPECT_EQ(stored("af_gain"), "61");

    state.radio.squelch = 12;
    persist_settings_for_close(state); // the import's result is still not taken
    state.store->finish();
    EXPECT_EQ(stored("af_gain"), "61");
    EXPECT_EQ(stored("squelch"), "12");
}

TEST_F(CsvBackupActionsTest, OnceAnImportIsAppliedItsKeysAreSavedAgainAsTheyRun) {
    write_file("settings_backup.csv", "key;value\naf_gain;61\n");
    // run() takes the result, so the running state holds the imported 61 and a later change to it
    // must be saved like any other.
    run(CsvBackup::Settings, CsvAction::Import);
    ASSERT_EQ(state.radio.af_gain, 61);
    state.radio.af_gain = 20; // the operator turns it afterwards
    persist_settings_for_close(state);
    state.store->finish();
    EXPECT_EQ(load_settings().at("af_gain"), "20");
}

} // namespace
} // namespace tavirex
