/*
 * Downloads a 150-line schedule from an HTTP server on this machine into a database and checks
 * what the application state shows for it. The fixture builds the folder, the tables, the served
 * file and the server in that order. The test then starts the download and polls it as frames
 * would, since the status texts and the end of the download reach the state through those polls.
 * Results are judged from three sides: the texts seen, the rows in the table and the repaint
 * requests counted meanwhile.
 */
#include "database/database.h"
#include "gui/app/eibi_download_control.h"
#include "support/eibi_schedule_sample.h"
#include "support/local_http_server.h"
#include "support/store_results.h"
#include "support/temp_working_folder.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace tavirex {
namespace {

using namespace std::chrono_literals;

// Sorts repaint requests: those naming `right_window` go to `bands`, immediate or delayed requests
// that name no window go to `others`, and a request naming another window is counted in neither.
// The counters are atomic, so requests may come from a thread other than the test's.
struct CountingRepaint final : RepaintHandle {
    void request_repaint() override { ++others; }
    void request_repaint_after(std::chrono::milliseconds) override { ++others; }
    void request_repaint_of(std::string_view window) override {
        if (window == "right_window") ++bands;
    }
    std::atomic<int> bands{0};
    std::atomic<int> others{0};
};

// Gives -1 when opening, preparing or stepping fails or the count is null, so a failure can't pass
// for an empty table, which gives 0.
int query_count() {
    auto connection = open_database();
    if (!connection) return -1;
    auto count = connection->prepare("SELECT COUNT(*) FROM eibi");
    if (!count || !count->step()) return -1;
    return static_cast<int>(count->column_int64(0).value_or(-1));
}

class EibiDownloadControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_.emplace();
        init_database();
        const auto file = folder_->path() / "www/dx/sked-a26.csv";
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << test_support::eibi_sample_schedule({.lines = 150});
        server_.emplace(folder_->path() / "www");
    }

    EibiDownloadSettings settings() const {
        EibiDownloadSettings chosen;
        chosen.url = server_->url("/dx/sked-a26.csv");
        return chosen;
    }

    // Frames until the download has ended, as the tab takes its texts; every text seen, in order.
    std::vector<std::string> frames_until_ended() {
        std::vector<std::string> seen;
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        // The deadline keeps a stuck download from hanging the test: after 60 s the loop ends and
        // the expectation below it fails.
        while (eibi_download_running(state_) && std::chrono::steady_clock::now() < deadline) {
            take_eibi_status(state_);
            // Repeats are dropped, so the result holds the changes of text rather than an entry
            // per frame. The text is stored before the loop condition is tested again, so the one
            // taken by the last poll is kept too.
            if (seen.empty() || seen.back() != state_.ui.eibi_status_text)
                seen.push_back(state_.ui.eibi_status_text);
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_FALSE(eibi_download_running(state_)) << "the download did not end";
        return seen;
    }

    // Members are destroyed in reverse order, so the state goes before the server, and the server
    // before the folder it serves from.
    std::optional<test_support::TempWorkingFolder> folder_;
    std::optional<test_support::LocalHttpServer> server_;
    AppState state_;
    std::shared_ptr<CountingRepaint> repaint_ = std::make_shared<CountingRepaint>();
};

TEST_F(EibiDownloadControlTest, ADownloadRunsOnceAtATimeAndItsScheduleShowsWhenItEnds) {
    state_.ui.eibi_search_text = "Station 42";
    start_eibi_download(state_, repaint_, settings());
    ASSERT_TRUE(eibi_download_running(state_));
    start_eibi_download(state_, repaint_, settings()); // ignored while one runs
    const auto seen = frames_until_ended();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "Succès ! 150 stations enregistrées.");
    EXPECT_EQ(query_count(), 150);
    test_support::take_results(state_);
    ASSERT_EQ(state_.lists.eibi_results.size(), 1u); // the lists were read again once it ended
    EXPECT_EQ(state_.lists.eibi_results[0].station, "Station 42");
    EXPECT_GT(repaint_->bands, 0);
    EXPECT_EQ(repaint_->others, 0);

    // The button is back: a second download runs and replaces the table again.
    start_eibi_download(state_, repaint_, settings());
    EXPECT_TRUE(eibi_download_running(state_));
    EXPECT_EQ(frames_until_ended().back(), "Succès ! 150 stations enregistrées.");
    // Still 150, not 300: the second download replaces the rows instead of adding to them.
    EXPECT_EQ(query_count(), 150);
}

} // namespace
} // namespace tavirex
