/*
 * Checks that replace_eibi_table swaps the whole table for a given schedule or changes nothing.
 * Triggers make SQLite drop or refuse chosen rows, and the outcome is then compared with the rows
 * left in the table. It holds either the number of rows stored or an error with the failed step
 * and a text.
 */
#include "database/eibi_import.h"
#include "working_folder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavirex {
namespace {

class EibiImportTest : public testing::WorkingFolderTest {
  protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        init_database();
        sql("INSERT INTO eibi (frequency, station, time, language, target) VALUES "
            "(1000, 'Old A', 't', 'l', 'x'), (2000, 'Old B', 't', 'l', 'x');");
    }

    // The triggers pick rows by station name. 'New B' comes last, so refusing it strikes after the
    // earlier rows have gone in.
    static std::vector<EibiEntry> schedule() {
        return {{6005000, "New A", "0000-2400", "E", "Eu"},
                {7100000, "skip", "t", "E", ""},
                {9410000, "New B", "0600-0700", "F", "Af"}};
    }
};

TEST_F(EibiImportTest, ReplacesTheWholeTableAndCountsTheRowsStored) {
    // A row the engine silently drops is not counted as stored.
    sql("CREATE TRIGGER drop_skip BEFORE INSERT ON eibi WHEN NEW.station = 'skip' BEGIN SELECT "
        "RAISE(IGNORE); END;");
    const auto outcome = replace_eibi_table(schedule());
    ASSERT_TRUE(outcome.ok()) << outcome.error->text;
    // Three entries go in and one is dropped without an error, so the size of the list would be
    // the wrong count.
    EXPECT_EQ(outcome.stored, 2u);
    EXPECT_EQ(query_text("SELECT group_concat(station || '@' || frequency || '/' || target, ',') FROM "
                         "(SELECT * FROM eibi ORDER BY frequency)"),
              "New A@6005000/Eu,New B@9410000/Af");
}

// In the second pass the delete and two inserts have already succeeded when the third insert
// fails, so all of them must be rolled back.
TEST_F(EibiImportTest, AFailedDeleteOrInsertKeepsTheOldTable) {
    for (const char* trigger :
         {"CREATE TRIGGER no_delete BEFORE DELETE ON eibi BEGIN SELECT RAISE(ABORT, 'refused'); END;",
          "CREATE TRIGGER no_insert BEFORE INSERT ON eibi WHEN NEW.station = 'New B' "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END;"}) {
        SCOPED_TRACE(trigger);
        sql(trigger);
        const auto outcome = replace_eibi_table(schedule());
        ASSERT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.error->step, EibiImportStep::Write);
        // The trigger's own message has to reach the error text, since the step is Write for both
        // failures.
        EXPECT_NE(outcome.error->text.find("refused"), std::string::npos) << outcome.error->text;
        EXPECT_EQ(query_text("SELECT group_concat(station, ',') FROM eibi"), "Old A,Old B");
        // Each pass creates one of the two triggers, hence IF EXISTS for both.
        sql("DROP TRIGGER IF EXISTS no_delete; DROP TRIGGER IF EXISTS no_insert;");
    }
}

TEST_F(EibiImportTest, AMissingTableFailsBeforeAnythingChanges) {
    sql("DROP TABLE eibi;");
    const auto outcome = replace_eibi_table(schedule());
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error->step, EibiImportStep::Write);
}

} // namespace
} // namespace tavirex
