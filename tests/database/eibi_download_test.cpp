/*
 * Runs the EiBi download against a local HTTP server and checks that the table is replaced by a
 * good schedule and kept on every failure tried here. SetUp stores two old rows, writes the served
 * files and starts the server; run() starts the download on its own thread and drains its channel
 * until the sender is gone. The tests then compare the status texts, which are in French, with the
 * table's contents. A memory test calls the download directly in a child process instead.
 */
#include "database/eibi_download.h"
#include "database/eibi_schedule.h"
#include "platform/thread.h"
#include "support/eibi_schedule_sample.h"
#include "support/local_http_server.h"
#include "working_folder.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace tavirex {
namespace {

using namespace std::chrono_literals;

// Sorts repaint requests into those for the right window and general ones; a request naming
// another window is counted in neither. The counters are atomic because the download thread raises
// them while the test thread owns the object too.
class CountingRepaint final : public RepaintHandle {
  public:
    void request_repaint() override { ++other; }
    void request_repaint_after(std::chrono::milliseconds) override { ++other; }
    void request_repaint_of(std::string_view window) override {
        if (window == "right_window") ++bands;
    }
    std::atomic<int> bands{0};
    std::atomic<int> other{0};
};

// Above the minimum row count, which is 100 as the refusal of 99 rows shows, so the sample is
// accepted.
constexpr std::size_t kSampleLines = 150;

class EibiDownloadTest : public testing::WorkingFolderTest {
  protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        init_database();
        // These rows play the part of an earlier download: a success must remove them, a failure
        // must leave both.
        sql("INSERT INTO eibi (frequency, station, time, language, target) VALUES "
            "(1000, 'Old A', 't', 'l', 'x'), (2000, 'Old B', 't', 'l', 'x');");
        const auto root = std::filesystem::current_path() / "www";
        write(root / "dx/sked-a26.csv",
              test_support::eibi_sample_schedule({.lines = kSampleLines, .crlf = true}));
        // One row short of the minimum, to test the limit from just below.
        write(root / "few.csv", test_support::eibi_sample_schedule({.lines = kMinimumEibiScheduleRows - 1}));
        write(root / "page.html",
              "<!DOCTYPE html>\n<html><body><p>Connectez-vous au portail</p></body></html>\n");
        write(root / "empty.csv", "");
        server_.emplace(root);
    }
    void TearDown() override {
        // The server's root lies inside the working folder, so the server stops before the base
        // class cleans up.
        server_.reset();
        WorkingFolderTest::TearDown();
    }

    static void write(const std::filesystem::path& path, const std::string& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Runs the download on its own thread, as the GUI does, and collects its texts until it has ended.
    std::vector<std::string> run(const std::string& path, HttpOptions http = {}) {
        Channel<std::string> channel = make_channel<std::string>();
        // The receiver stays on this thread while the sender moves into the download's, so the
        // channel closes once the download has let go of its sender.
        Receiver<std::string> receiver = std::move(channel.receiver);
        EibiDownloadSettings settings;
        settings.url = server_->url(path);
        settings.http = std::move(http);
        settings.repaint_window = "right_window";
        // The thread is detached and can outlive this call after a timeout, so the lambda holds
        // its own settings and a share of the repaint counter, with no reference to locals. It is
        // mutable because the sender is moved out of it.
        auto started = start_detached_thread(
            "eibi-download", [sender = std::move(channel.sender), repaint = repaint_, settings]() mutable {
                download_eibi_schedule(std::move(sender), repaint, settings);
            });
        EXPECT_TRUE(started) << started.error();
        std::vector<std::string> texts;
        while (true) {
            auto received = receiver.recv_for(60s);
            // A closed channel is the normal end of a run.
            if (received.status == RecvStatus::Closed) break;
            // The 60 s start anew with each text, so they limit the silence between two texts, not
            // the whole download.
            if (received.status == RecvStatus::Empty) {
                ADD_FAILURE() << "the download did not end";
                break;
            }
            texts.push_back(*received.value);
        }
        return texts;
    }

    // The texts without the percentages sent while the body arrives.
    static std::vector<std::string> steps(const std::vector<std::string>& texts) {
        std::vector<std::string> kept;
        // How many percentages arrive depends on how the body is split up, so exact comparisons
        // leave them out.
        for (const auto& text : texts)
            if (!text.ends_with(" %")) kept.push_back(text);
        return kept;
    }

    static std::string stations() { return query_text("SELECT group_concat(station, ',') FROM eibi"); }

    std::shared_ptr<CountingRepaint> repaint_ = std::make_shared<CountingRepaint>();
    std::optional<test_support::LocalHttpServer> server_;
};

const std::string kStarting(eibi_status::kStarting);
const std::string kImporting(eibi_status::kImporting);

TEST_F(EibiDownloadTest, AGoodScheduleReplacesTheTable) {
    const auto texts = run("/dx/sked-a26.csv");
    EXPECT_EQ(steps(texts),
              (std::vector<std::string>{kStarting, kImporting, "Succès ! 150 stations enregistrées."}));
    // The percentages come between the first two steps, rising, up to 100 %.
    ASSERT_GE(texts.size(), 4u);
    // The import text and the success text follow the last percentage, which puts it third from
    // the end.
    EXPECT_EQ(texts[texts.size() - 3], kStarting + " 100 %");
    // Each text must come with one repaint request for the window named in the settings.
    EXPECT_EQ(repaint_->bands, static_cast<int>(texts.size()));
    EXPECT_EQ(repaint_->other, 0);

    EXPECT_EQ(query_text("SELECT COUNT(*) FROM eibi"), "150");
    EXPECT_EQ(query_text("SELECT COUNT(*) FROM eibi WHERE station LIKE 'Old%'"), "0");
    // The kHz value 2301.5 is stored in Hz as 2301500.
    EXPECT_EQ(
        query_text("SELECT frequency || ' ' || station || ' ' || time || ' ' || language || ' ' || target "
                   "FROM eibi WHERE station = 'Station 1'"),
        "2301500 Station 1 0000-2400 E Eu");
    // EF BF BD is U+FFFD in UTF-8, the character that stands in for bytes that could not be
    // decoded; the row is kept in spite of it.
    EXPECT_EQ(query_text("SELECT station FROM eibi WHERE frequency = 2373500"), "R\xEF\xBF\xBDgion 49");
}

TEST_F(EibiDownloadTest, GzipAndUnannouncedLengthsWorkToo) {
    EXPECT_EQ(steps(run("/gzip/dx/sked-a26.csv")).back(), "Succès ! 150 stations enregistrées.");
    // A chunked response carries no Content-Length, so the import cannot depend on knowing the
    // size beforehand.
    EXPECT_EQ(steps(run("/chunked/dx/sked-a26.csv")).back(), "Succès ! 150 stations enregistrées.");
}

TEST_F(EibiDownloadTest, EveryFailureKeepsTheOldTable) {
    // The cap shows up in two ways below. With an announced length the response is refused as a
    // network error; a chunked one has no length to check, so the limit is met while reading and
    // the text speaks of reading the data.
    HttpOptions capped;
    capped.max_body_bytes = 1000;
    HttpOptions stalled;
    // Shortened from the default 30 s so that the silent server is given up after one second.
    stalled.low_speed_window = 1s;
    struct Case {
        std::string path;
        HttpOptions http;
        // The expected texts tell how far a run got: a failed transfer stops after kStarting,
        // while a body that arrived whole but holds too few valid rows also shows kImporting.
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {"/status/404", {}, {kStarting, "Erreur réseau : le serveur a répondu HTTP 404"}},
        {"/missing.csv", {}, {kStarting, "Erreur réseau : le serveur a répondu HTTP 404"}},
        {"/page.html",
         {},
         {kStarting, kImporting, "Erreur : seulement 0 lignes valides reçues, base EiBi conservée."}},
        {"/empty.csv",
         {},
         {kStarting, kImporting, "Erreur : seulement 0 lignes valides reçues, base EiBi conservée."}},
        {"/few.csv",
         {},
         {kStarting, kImporting, "Erreur : seulement 99 lignes valides reçues, base EiBi conservée."}},
        {"/half/dx/sked-a26.csv",
         {},
         {kStarting,
          "Erreur lors de la lecture des données réseau : réponse incomplète (connexion interrompue)."}},
        {"/cut/dx/sked-a26.csv",
         {},
         {kStarting,
          "Erreur lors de la lecture des données réseau : réponse incomplète (dernière ligne coupée en "
          "plein enregistrement)."}},
        {"/silent/",
         stalled,
         {kStarting, "Erreur réseau : le serveur ne répond plus (moins de 100 octets/s pendant 1 s)"}},
        {"/dx/sked-a26.csv",
         capped,
         {kStarting, "Erreur réseau : réponse trop volumineuse (plus de 1000 octets)"}},
        {"/chunked/dx/sked-a26.csv",
         capped,
         {kStarting,
          "Erreur lors de la lecture des données réseau : réponse trop volumineuse (plus de 1000 octets)."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(steps(run(c.path, c.http)), c.texts);
        // The table is not refilled between cases, so each one has to leave both old rows for the
        // next.
        EXPECT_EQ(stations(), "Old A,Old B");
    }
}

// The address space this process holds now, in bytes.
std::size_t address_space_in_use() {
    std::ifstream status("/proc/self/status");
    // The line reads "VmSize:", blanks, a number and its unit. Cutting 7 characters removes the
    // label, stoull skips the blanks and stops at the unit, and the factor 1024 turns kB into
    // bytes. Without such a line the result is 0.
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmSize:")) return std::stoull(line.substr(7)) * 1024;
    return 0;
}

TEST_F(EibiDownloadTest, ALargeBodyIsImportedLineByLineInBoundedMemory) {
    // 8 MiB of the shortest usable lines: about 700,000 rows, each read, kept and dropped in turn.
    std::string body = "kHz;Time;Days;ITU;Station;Lng;Target\n";
    // The frequencies run from 1000 to 29999 kHz and then start over. Each line has exactly the
    // seven fields needed, with days and ITU left empty.
    for (std::size_t i = 0; body.size() < 8 * kMebibyte; ++i)
        body += std::to_string(1000 + i % 29000) + ";t;;;s;l;x\n";
    // One line feed belongs to the header, which is no row.
    const std::size_t lines = static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n')) - 1;
    write(std::filesystem::current_path() / "www/short.csv", body);
    const std::string url = server_->url("/short.csv");
    // EXPECT_EXIT runs this in a child process, so the lowered memory limit and the exit do not
    // touch the test program itself.
    const auto download = [&] {
        // The soft limit is what is in use now plus 64 MiB. An import whose memory grew far beyond
        // the 8 MiB body would fail to allocate.
        const rlimit limit{address_space_in_use() + 64 * kMebibyte, RLIM_INFINITY};
        ::setrlimit(RLIMIT_AS, &limit);
        Channel<std::string> channel = make_channel<std::string>();
        EibiDownloadSettings settings;
        settings.url = url;
        // This runs on the same thread, so the texts pile up in the channel and are read after the
        // call returns. try_recv does not wait, and the loop ends at the first result without a
        // value.
        download_eibi_schedule(std::move(channel.sender), std::make_shared<CountingRepaint>(), settings);
        std::string last;
        for (auto received = channel.receiver.try_recv(); received.status == RecvStatus::Value;
             received = channel.receiver.try_recv())
            last = *received.value;
        std::fprintf(stderr, "%s\n", last.c_str());
        // _Exit skips the destructors, so the child does not tear down the server and folder its
        // parent still uses. The exit code carries the verdict: 0 when the last text reports each
        // line as stored.
        std::_Exit(last == fmt::format("Succès ! {} stations enregistrées.", lines) ? 0 : 1);
    };
    EXPECT_EXIT(download(), ::testing::ExitedWithCode(0), "");
    // The child's memory is gone by now, so this count proves that the rows reached the database
    // on disk.
    EXPECT_EQ(query_text("SELECT COUNT(*) FROM eibi"), std::to_string(lines));
}

TEST_F(EibiDownloadTest, AFailedDeleteIsReportedAndWritesNothing) {
    sql("DROP TABLE eibi;"); // nothing to replace: the DELETE fails and nothing is written
    const auto texts = steps(run("/dx/sked-a26.csv"));
    ASSERT_EQ(texts.size(), 3u);
    // SQLite's own message stands between the brackets, so just the fixed start and end are
    // compared.
    EXPECT_TRUE(texts[2].starts_with("Erreur SQLite pendant l'importation (")) << texts[2];
    EXPECT_TRUE(texts[2].ends_with("), base EiBi conservée.")) << texts[2];
}

TEST(EibiDownloadSettings, TheServerComesFromTheEnvironmentWhenSet) {
    ::setenv(kEibiServerVariable, "http://127.0.0.1:9", 1);
    // The variable replaces scheme, host and port while the path stays. It is set before the call
    // because the URL is put together there.
    const auto settings = default_eibi_download_settings();
    EXPECT_EQ(settings.url, "http://127.0.0.1:9/dx/sked-a26.csv");
    EXPECT_EQ(settings.http.connect_timeout, 10s);
    EXPECT_EQ(settings.http.low_speed_bytes, 100u);
    EXPECT_EQ(settings.http.low_speed_window, 30s);
    EXPECT_EQ(settings.http.total_timeout, 5min);
    EXPECT_EQ(settings.http.max_body_bytes, 64u * 1024 * 1024);
}

} // namespace
} // namespace tavirex
