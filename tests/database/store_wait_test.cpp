#include "database/database.h"
#include "database/memories.h"
#include "database/memories_csv.h"
#include "database/settings_store.h"
#include "database/store_wait.h"
#include "database/worker_store_wait.h"
#include "support/file_bytes.h"
#include "working_folder.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>

namespace tavirex {
namespace {

using namespace std::chrono_literals;

TEST(StoreWaitState, OneWaitOfThePatienceThenNoneForTheQuietTime) {
    StoreWaitState wait(StoreWaitPolicy{2s, 10s});
    const Instant t0 = Instant{} + 1h;
    EXPECT_TRUE(wait.keep_waiting(t0, true));
    EXPECT_TRUE(wait.keep_waiting(t0 + 1999ms, false));
    EXPECT_FALSE(wait.found_locked(t0 + 1999ms));
    EXPECT_FALSE(wait.keep_waiting(t0 + 2s, false)); // the patience has run out
    EXPECT_TRUE(wait.found_locked(t0 + 2s));
    // The next statements give up at once for the quiet time...
    EXPECT_FALSE(wait.keep_waiting(t0 + 3s, true));
    EXPECT_FALSE(wait.keep_waiting(t0 + 11999ms, true));
    EXPECT_TRUE(wait.found_locked(t0 + 11999ms));
    // ... and then may wait again.
    EXPECT_FALSE(wait.found_locked(t0 + 12s));
    EXPECT_TRUE(wait.keep_waiting(t0 + 12s, true));
    EXPECT_TRUE(wait.keep_waiting(t0 + 13s, false));
}

// The worker waits the engine's usual time once for each job while the program runs; once it closes, no
// wait lasts past 2 s after the close, whenever the wait began. The window thread sees whether it waits.
TEST(WorkerStoreWait, UsualPatienceThenTwoSecondsFromTheClose) {
    WorkerWaitShared shared;
    int began = 0;
    WorkerStoreWait wait(shared, WorkerWaitPolicy{5s, 2s}, [&] { ++began; });
    const Instant t0 = Instant{} + 1h;
    EXPECT_FALSE(shared.waiting());
    EXPECT_FALSE(wait.refuses_work());
    EXPECT_TRUE(wait.keep_waiting(t0, true));
    EXPECT_TRUE(shared.waiting());
    EXPECT_TRUE(wait.keep_waiting(t0 + 4999ms, false));
    EXPECT_EQ(began, 1); // told once per wait
    EXPECT_FALSE(wait.keep_waiting(t0 + 5s, false));
    EXPECT_FALSE(shared.waiting());
    // The job's next statements give up at once, and it opens no more connections: a job of many
    // statements costs one wait.
    EXPECT_FALSE(wait.keep_waiting(t0 + 6s, true));
    EXPECT_TRUE(wait.refuses_work());
    EXPECT_FALSE(shared.waiting());

    struct Case {
        Duration wait_began; // from t0
        Duration close;      // from t0
        Duration last_kept;  // from t0: the last instant the wait goes on
    };
    for (const Case c : {Case{10s, 11s, 12999ms}, Case{10s, 14s, 14999ms}, Case{20s, 15s, 16999ms}}) {
        WorkerWaitShared closing;
        WorkerStoreWait closing_wait(closing, WorkerWaitPolicy{5s, 2s}, {});
        const Instant began_at = t0 + c.wait_began;
        closing.begin_closing(t0 + c.close);
        const bool first_kept = closing_wait.keep_waiting(began_at, true);
        EXPECT_EQ(first_kept, began_at <= t0 + c.last_kept);
        if (first_kept) {
            EXPECT_TRUE(closing_wait.keep_waiting(t0 + c.last_kept, false));
            EXPECT_FALSE(closing_wait.keep_waiting(t0 + c.last_kept + 1ms, false));
        }
    }
}

class StoreWaitTest : public testing::WorkingFolderTest {
  protected:
    // Another program's connection holding the store locked, readers shut out too.
    void lock_store() {
        auto connection = Connection::open(kDatabaseFileName);
        ASSERT_TRUE(connection) << connection.error();
        holder_.emplace(std::move(*connection));
        const Status locked = holder_->execute_batch("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                                                     "DELETE FROM memories;");
        ASSERT_TRUE(locked) << locked.error();
    }
    void unlock_store() { holder_.reset(); }

    std::optional<Connection> holder_;
};

TEST_F(StoreWaitTest, TheGuiThreadWaitsOnceThenGivesUpAtOnceAndSaysLocked) {
    ASSERT_EQ(init_database().size(), 23u);
    testing::write_file("memories_backup.csv",
                        "category;name;frequency;mode;is_data;filter;preamp\na;b;1;AM\n");
    lock_store();
    const ScopedStoreWait gui_wait;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(load_memories().empty());
    const Status saved = save_settings(SettingPairs{{"af_gain", "1"}});
    const auto imported = import_memories_csv("memories_backup.csv");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, 3500ms); // the engine alone would wait 5 s for each
    EXPECT_GE(took, 1900ms); // one wait of the patience
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().find("base verrouillée par un autre programme"), std::string::npos)
        << saved.error();
    ASSERT_FALSE(imported);
    EXPECT_NE(imported.error().find("verrouillée"), std::string::npos) << imported.error();
    EXPECT_TRUE(store_found_locked());

    unlock_store();
    EXPECT_EQ(load_memories().size(), 23u); // unchanged by the refused import
}

} // namespace
} // namespace tavirex
