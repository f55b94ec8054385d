#pragma once
// How far a CSV import has come, read by another thread while it runs, and the flag that stops it early.

#include <atomic>
#include <cstdint>
#include <string_view>

namespace tavirex {

struct CsvProgress {
    std::atomic<std::uint64_t> records{0};     // lines read after the header
    std::atomic<std::uint64_t> bytes_read{0};  // of the file, the header included
    std::atomic<std::uint64_t> file_bytes{0};  // the file's size when it was opened
    const std::atomic<bool>* cancel = nullptr; // once true, the import stops and rolls back
};

// The error of an import stopped by its cancel flag.
inline constexpr std::string_view kCsvImportCancelledText = "importation annulée : table inchangée";

} // namespace tavirex
