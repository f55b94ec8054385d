// The EiBi backup of a full schedule (12,000 rows, as a download of the A26 file gives) runs on the GUI
// thread inside one frame: it must stay well under 100 ms, or the window would have to move it to a thread.
// Measured here with the real store in a temporary working folder; the import is measured beside it.

#include "database/database.h"
#include "database/eibi_csv.h"
#include "database/sqlite_transaction.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <stdexcept>
#include <string>

namespace tavirex {
namespace {

constexpr int kScheduleRows = 12'000;

// The process works in a fresh temporary folder for as long as the benchmark runs.
class BenchFolder {
  public:
    BenchFolder() : previous_(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavirex-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
        path_ = pattern;
        std::filesystem::current_path(path_);
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }

  private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

void seed_schedule() {
    init_database();
    auto connection = open_database();
    auto transaction = Transaction::begin(*connection);
    auto insert = connection->prepare(
        "INSERT INTO eibi (frequency, station, time, language, target) VALUES (?1, ?2, ?3, ?4, ?5)");
    for (int i = 0; i < kScheduleRows; ++i) {
        (void)insert->bind_int64(1, 2'300'000 + static_cast<std::int64_t>(i) * 2'000);
        (void)insert->bind_text(2, fmt::format("Radio Station Number {}; \"International\"", i));
        (void)insert->bind_text(3, "0600-0700");
        (void)insert->bind_text(4, "F");
        (void)insert->bind_text(5, "Eu");
        (void)insert->run();
        insert->reset();
    }
    (void)transaction->commit();
}

std::size_t line_count(const std::string& file) {
    std::size_t lines = 0;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    for (int c; f != nullptr && (c = std::fgetc(f)) != EOF;)
        lines += c == '\n';
    if (f != nullptr) std::fclose(f);
    return lines;
}

void BM_ExportEibiSchedule(benchmark::State& state) {
    const BenchFolder folder;
    seed_schedule();
    for (auto _ : state) {
        if (!export_eibi_csv("eibi_backup.csv")) state.SkipWithError("export failed");
    }
    if (line_count("eibi_backup.csv") != kScheduleRows + 1) state.SkipWithError("rows missing from the file");
}
BENCHMARK(BM_ExportEibiSchedule)->Unit(benchmark::kMillisecond);

void BM_ImportEibiSchedule(benchmark::State& state) {
    const BenchFolder folder;
    seed_schedule();
    if (!export_eibi_csv("eibi_backup.csv")) state.SkipWithError("export failed");
    for (auto _ : state) {
        const auto stored = import_eibi_csv("eibi_backup.csv");
        if (!stored || *stored != kScheduleRows) state.SkipWithError("import failed");
    }
}
BENCHMARK(BM_ImportEibiSchedule)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tavirex
