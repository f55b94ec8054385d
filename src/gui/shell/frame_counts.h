#pragma once
// Per-window counts of the frames whose body ran and of the pictures drawn, for measuring what a running
// program spends on each window. When TAVIREX_FRAME_COUNTS names a file, the counts are written there at most
// once a second while frames run, and once more when the program ends:
//   seconds 12.345678          (the monotonic clock when written)
//   root 120 35                (window id, bodies run, pictures drawn)

#include "platform/clock.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tavirex::shell {

class FrameCounts {
  public:
    struct Counts {
        std::uint64_t bodies = 0;
        std::uint64_t renders = 0;
    };

    // Reads the target file from the environment; without it, counting still runs and nothing is written.
    static FrameCounts from_environment();
    explicit FrameCounts(std::string path = {}) : path_(std::move(path)) {}

    void body_ran(std::string_view window);
    void rendered(std::string_view window);
    // After a frame: writes the file when a second has passed since the last write.
    void frame_done(Instant now);
    // Writes the file whatever the time (at the end).
    void write(Instant now);

    const std::map<std::string, Counts, std::less<>>& counts() const { return counts_; }
    static std::string format(const std::map<std::string, Counts, std::less<>>& counts, Instant now);

  private:
    Counts& entry(std::string_view window);

    std::string path_;
    std::map<std::string, Counts, std::less<>> counts_;
    std::optional<Instant> last_write_;
};

} // namespace tavirex::shell
