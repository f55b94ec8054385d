// Time and peak memory of one memories CSV import, as the GUI thread runs it: a file of N short records, or
// a full-size (64 MiB) file of blank lines under the right header. Prints the time, the rows stored and the
// peak resident memory above what the process held before the import.
//
//   bench_csv_import_cost rows 100000
//   bench_csv_import_cost blank

#include "database/database.h"
#include "database/memories_csv.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/resource.h>

namespace {

constexpr std::string_view kHeader = "category;name;frequency;mode;is_data;filter;preamp\n";
constexpr std::size_t kFullSize = 64u * 1024u * 1024u;

long peak_kib() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void write_file(const std::string& mode, std::size_t rows) {
    std::ofstream out("in.csv", std::ios::binary);
    out << kHeader;
    if (mode == "blank") {
        // Written in pieces, so that the file itself does not raise the process's peak memory.
        const std::string piece(1024 * 1024, '\n');
        std::size_t left = kFullSize - kHeader.size();
        for (; left >= piece.size(); left -= piece.size())
            out << piece;
        out << piece.substr(0, left);
        return;
    }
    for (std::size_t i = 0; i < rows; ++i)
        out << fmt::format("Catégorie {};Mémoire numéro {};{};USB;0;1;0\n", i % 40, i, 1'800'000 + i * 10);
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "rows";
    const std::size_t rows = argc > 2 ? std::stoull(argv[2]) : 100'000;
    std::string folder = (std::filesystem::temp_directory_path() / "tavirex-import-cost-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) return 1;
    std::filesystem::current_path(folder);
    (void)tavirex::init_database();
    write_file(mode, rows);
    const long before = peak_kib();
    const auto start = std::chrono::steady_clock::now();
    const auto stored = tavirex::import_memories_csv("in.csv");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long after = peak_kib();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(folder);
    std::printf("%s: %.3f s, %s, peak memory +%.1f MB\n", mode.c_str(), seconds,
                stored ? fmt::format("{} rows stored", *stored).c_str() : stored.error().c_str(),
                static_cast<double>(after - before) / 1024.0);
    return 0;
}
