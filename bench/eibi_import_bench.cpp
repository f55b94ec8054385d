// The EiBi import of a full-size schedule (12,000 lines, about the real file): decoding and parsing the body,
// then replacing the table in one transaction with one prepared INSERT (goal: under 300 ms in all). The
// last benchmark saves the settings over and over while an import runs: "save_wait_max_ms" is the longest a
// settings save waited on the import's write lock.

#include "database/database.h"
#include "database/eibi_import.h"
#include "database/eibi_schedule.h"
#include "database/settings_store.h"
#include "platform/utf8.h"
#include "support/eibi_schedule_sample.h"
#include "support/temp_working_folder.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>

namespace tavirex {
namespace {

const std::string& sample_body() {
    static const std::string body = test_support::eibi_sample_schedule({.lines = 12'000, .crlf = true});
    return body;
}

void BM_EibiParse(benchmark::State& state) {
    for (auto _ : state) {
        const auto entries = parse_eibi_schedule(replace_invalid_utf8(sample_body()));
        if (entries.size() != 12'000) state.SkipWithError("not every line parsed");
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample_body().size()));
}
BENCHMARK(BM_EibiParse)->Unit(benchmark::kMillisecond);

void BM_EibiImport(benchmark::State& state) {
    const test_support::TempWorkingFolder folder;
    init_database();
    for (auto _ : state) {
        const auto entries = parse_eibi_schedule(replace_invalid_utf8(sample_body()));
        const auto outcome = replace_eibi_table(entries);
        if (!outcome.ok() || outcome.stored != 12'000) state.SkipWithError("import failed");
    }
}
BENCHMARK(BM_EibiImport)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SettingsSaveDuringImport(benchmark::State& state) {
    const test_support::TempWorkingFolder folder;
    init_database();
    const auto entries = parse_eibi_schedule(replace_invalid_utf8(sample_body()));
    const SettingPairs pairs(212, SettingPair{"key", "value"});
    double worst_ms = 0;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        std::thread import([&] {
            (void)replace_eibi_table(entries);
            done = true;
        });
        while (!done) {
            const auto started = std::chrono::steady_clock::now();
            if (!save_settings(pairs)) state.SkipWithError("a save failed");
            const std::chrono::duration<double, std::milli> waited =
                std::chrono::steady_clock::now() - started;
            worst_ms = std::max(worst_ms, waited.count());
        }
        import.join();
    }
    state.counters["save_wait_max_ms"] = worst_ms;
}
BENCHMARK(BM_SettingsSaveDuringImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
} // namespace tavirex
