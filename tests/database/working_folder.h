#pragma once
// A fresh temporary working folder for one test: the store opens "memories.db" relative to it.

#include "database/database.h"
#include "support/temp_working_folder.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>

namespace tavirex::testing {

class WorkingFolderTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_.emplace(); }
    void TearDown() override { folder_.reset(); }

    // Runs SQL on a connection of its own, failing the test on an error.
    static void sql(std::string_view statements) {
        auto connection = open_database();
        ASSERT_TRUE(connection) << connection.error();
        auto done = connection->execute_batch(std::string(statements));
        ASSERT_TRUE(done) << done.error() << " in: " << statements;
    }

    // The first column of the first row of a query, as text (numbers converted by the engine).
    static std::string query_text(std::string_view query) {
        auto connection = open_database();
        if (!connection) return "<no connection>";
        auto statement = connection->prepare(query);
        if (!statement) return "<" + statement.error() + ">";
        auto row = statement->step();
        if (!row || *row != StepOutcome::Row) return "<no row>";
        if (auto as_int = statement->column_int64(0)) return std::to_string(*as_int);
        return statement->column_text(0).value_or("<not text>");
    }

  private:
    std::optional<test_support::TempWorkingFolder> folder_;
};

// A working folder whose store already holds its schema and the default memories.
class StoreFolderTest : public WorkingFolderTest {
  protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        init_database();
    }
};

} // namespace tavirex::testing
