/*
 * Checks saving and loading of key and value pairs directly on the SQLite store, without the CSV
 * layer. A save takes an ordered list and applies it whole or not at all, while a load returns a
 * map. Failures are provoked with a trigger, a second connection holding the write lock, or a
 * dropped or rebuilt table. A failed save reports its error text, but a failed load just gives an
 * empty map.
 */
#include "database/settings_store.h"
#include "database/sqlite_transaction.h"
#include "working_folder.h"

#include <chrono>
#include <gtest/gtest.h>

namespace tavirex {
namespace {

class SettingsStoreTest : public testing::WorkingFolderTest {
  protected:
    // The folder comes first, because the database file is opened relative to the working folder.
    void SetUp() override {
        WorkingFolderTest::SetUp();
        init_database();
    }
};

TEST_F(SettingsStoreTest, PairsAreInsertedAndReplaced) {
    ASSERT_TRUE(save_settings(SettingPairs{{"af_gain", "60"}, {"port_name", "/dev/ttyUSB0"}}));
    // Replaces a key from an earlier save and also repeats one within the same list.
    ASSERT_TRUE(save_settings(SettingPairs{{"af_gain", "61"}, {"mode", "CW"}, {"mode", "LSB"}}));
    EXPECT_EQ(
        load_settings(),
        (SettingsMap{{"af_gain", "61"}, {"port_name", "/dev/ttyUSB0"}, {"mode", "LSB"}})); // later twin wins
}

TEST_F(SettingsStoreTest, EmptyListSucceedsAndChangesNothing) {
    ASSERT_TRUE(save_settings(SettingPairs{{"k", "v"}}));
    EXPECT_TRUE(save_settings({}));
    EXPECT_EQ(load_settings(), (SettingsMap{{"k", "v"}}));
}

TEST_F(SettingsStoreTest, TextsAreKeptByteForByte) {
    // Covers a two-byte UTF-8 character, an empty value, and quotes, a separator and a line break,
    // which need no escaping here.
    const SettingPairs pairs{
        {"keyer_label_0", "Slot M\xC3\xA9moire #1"}, {"empty", ""}, {"quote", "a'b\"c;d\n"}};
    ASSERT_TRUE(save_settings(pairs));
    EXPECT_EQ(load_settings(), (SettingsMap(pairs.begin(), pairs.end())));
}

TEST_F(SettingsStoreTest, AFailedPairStoresNothingOfTheList) {
    ASSERT_TRUE(save_settings(SettingPairs{{"first", "old"}}));
    sql("CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key = 'bad' "
        "BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
    // The first pair is accepted before the second is refused, so "first" must go back to "old".
    const auto saved = save_settings(SettingPairs{{"first", "new"}, {"bad", "x"}, {"third", "y"}});
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().find("refused by test"), std::string::npos) << saved.error();
    EXPECT_EQ(load_settings(), (SettingsMap{{"first", "old"}}));
    EXPECT_EQ(query_text("PRAGMA journal_mode"), "wal"); // and no transaction was left open on the file
    // The trigger refuses only the key 'bad', so a later save must work again.
    EXPECT_TRUE(save_settings(SettingPairs{{"first", "newer"}}));
}

TEST_F(SettingsStoreTest, LockedDatabaseFailsAfterTheBusyTimeoutAndStoresNothing) {
    auto holder = open_database();
    ASSERT_TRUE(holder);
    auto transaction = Transaction::begin(*holder);
    ASSERT_TRUE(transaction);
    ASSERT_TRUE(holder->execute("DELETE FROM eibi")); // takes the write lock, as the schedule import does

    const auto start = std::chrono::steady_clock::now();
    const auto saved = save_settings(SettingPairs{{"a", "1"}, {"b", "2"}});
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().find("base verrouillée"), std::string::npos) << saved.error();
    // A little under the engine's 5 s wait, to leave room for timer slack.
    EXPECT_GE(waited, std::chrono::milliseconds(4500));
    EXPECT_TRUE(load_settings().empty()); // readers go on while the writer holds the lock
    ASSERT_TRUE(transaction->commit());
    // Still empty once the lock is gone: the failed save left nothing to be written later.
    EXPECT_TRUE(load_settings().empty());
}

TEST_F(SettingsStoreTest, RowsWhoseValueIsNotTextAreLeftOut) {
    // The value column has no declared type, so SQLite keeps 5 as an integer; a TEXT column would
    // turn it into '5'. The blob holds the byte of "1" and is still left out.
    sql("DROP TABLE settings; CREATE TABLE settings (key TEXT PRIMARY KEY, value);"
        "INSERT INTO settings VALUES ('text', '1'), ('null', NULL), ('number', 5), ('blob', X'31'),"
        "('bad_utf8', CAST(X'FF' AS TEXT));");
    EXPECT_EQ(load_settings(), (SettingsMap{{"text", "1"}}));
}

TEST_F(SettingsStoreTest, MissingTableGivesEmptyMapAndSaveFails) {
    sql("DROP TABLE settings;");
    EXPECT_TRUE(load_settings().empty());
    const auto saved = save_settings(SettingPairs{{"a", "1"}});
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().find("no such table"), std::string::npos) << saved.error();
}

TEST_F(SettingsStoreTest, TwoReadsOfAnUnchangedTableAreEqual) {
    SettingPairs pairs;
    for (int i = 0; i < 300; ++i)
        pairs.emplace_back("key_" + std::to_string(i), std::to_string(i * 7));
    ASSERT_TRUE(save_settings(pairs));
    const auto first = load_settings();
    EXPECT_EQ(first.size(), 300u);
    EXPECT_EQ(first, load_settings());
}

} // namespace
} // namespace tavirex
