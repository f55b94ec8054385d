/*
 * Tallies body runs and drawn pictures per window id in one ordered map and periodically puts them
 * in a text file. Both counting methods reach their counter through entry; frame_done paces write,
 * which replaces the file with format's text.
 */
#include "gui/shell/frame_counts.h"

#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>

namespace tavirex::shell {

namespace {
constexpr Duration kWriteEvery = std::chrono::seconds(1);
}

FrameCounts FrameCounts::from_environment() {
    const char* path = std::getenv("TAVIREX_FRAME_COUNTS");
    return FrameCounts(path != nullptr ? std::string(path) : std::string());
}

FrameCounts::Counts& FrameCounts::entry(std::string_view window) {
    // std::less<> lets find take the string_view directly, so a std::string is built only for a
    // window's first count.
    auto it = counts_.find(window);
    if (it == counts_.end()) it = counts_.emplace(std::string(window), Counts{}).first;
    return it->second;
}

void FrameCounts::body_ran(std::string_view window) {
    ++entry(window).bodies;
}

void FrameCounts::rendered(std::string_view window) {
    ++entry(window).renders;
}

void FrameCounts::frame_done(Instant now) {
    if (path_.empty()) return;
    // The first frame writes at once; after a write at 10.0 s, 10.9 s returns and 11.0 s writes.
    if (last_write_ && now - *last_write_ < kWriteEvery) return;
    write(now);
}

std::string FrameCounts::format(const std::map<std::string, Counts, std::less<>>& counts, Instant now) {
    const double seconds = std::chrono::duration<double>(now.time_since_epoch()).count();
    std::string text = fmt::format("seconds {:.6f}\n", seconds);
    for (const auto& [window, c] : counts)
        text += fmt::format("{} {} {}\n", window, c.bodies, c.renders);
    return text;
}

void FrameCounts::write(Instant now) {
    if (path_.empty()) return;
    // Set before opening the file, so a failed write also waits out the interval.
    last_write_ = now;
    // Written beside the target and renamed over it, so a reader never sees half a file.
    const std::string partial = path_ + ".part";
    std::FILE* file = std::fopen(partial.c_str(), "w");
    if (file == nullptr) return;
    const std::string text = format(counts_, now);
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose flushes buffered text and can fail on its own; either failure leaves the previous
    // target in place.
    if (std::fclose(file) != 0 || !written) {
        std::remove(partial.c_str());
        return;
    }
    std::rename(partial.c_str(), path_.c_str());
}

} // namespace tavirex::shell
