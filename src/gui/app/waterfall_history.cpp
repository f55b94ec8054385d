/*
 * Loads and stores the kept scope lines as bare bytes, one row after another. The file does not
 * record its row width, so the reader has to be given the width used for writing; with another one
 * the same bytes are cut at the wrong places and no error is reported.
 */
#include "gui/app/waterfall_history.h"

#include "platform/file_replace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fmt/core.h>
#include <memory>
#include <system_error>
#include <vector>

namespace tavirex {
namespace {

// The unique_ptr calls this only for a non-null pointer, so a failed open never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

std::deque<ScopeRow> cut_history_rows(std::span<const std::uint8_t> bytes, std::uint64_t width,
                                      std::uint64_t max_rows) {
    std::deque<ScopeRow> rows;
    if (width == 0) return rows;
    // With a width of 100, 1050 bytes hold 10 whole rows; a limit of 8 rows would keep the first
    // 8.
    const std::uint64_t count = std::min<std::uint64_t>(bytes.size() / width, max_rows);
    for (std::uint64_t i = 0; i < count; ++i) {
        const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(i * width);
        rows.emplace_back(first, first + static_cast<std::ptrdiff_t>(width));
    }
    return rows;
}

std::optional<std::deque<ScopeRow>> read_waterfall_history(const std::filesystem::path& file,
                                                           std::uint64_t width, std::uint64_t max_rows) {
    if (width == 0) return std::nullopt;
    File f(std::fopen(file.c_str(), "rb"));
    if (!f) return std::nullopt;
    // Callers pass clamped sizes, so this bound is at most a few megabytes.
    std::vector<std::uint8_t> bytes(width * max_rows);
    // Getting fewer bytes than asked for is normal, since the file may hold fewer rows. Only the
    // stream's error flag tells a failed read from the end of the file.
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f.get());
    if (std::ferror(f.get())) return std::nullopt;
    return cut_history_rows(std::span(bytes.data(), got), width, max_rows);
}

Status write_waterfall_history(const std::filesystem::path& file, const std::deque<ScopeRow>& history) {
    std::string bytes;
    std::size_t size = 0;
    for (const auto& row : history)
        size += row.size();
    bytes.reserve(size);
    for (const auto& row : history)
        bytes.append(reinterpret_cast<const char*>(row.data()), row.size());
    // A new file renamed over the old one: a save cut short (a kill, a full disk) leaves the last history
    // whole.
    if (Status written = replace_file_contents(file, bytes); !written)
        return make_error(fmt::format("Écriture de {} interrompue : {}", file.string(), written.error()));
    return {};
}

} // namespace tavirex
