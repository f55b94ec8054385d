#pragma once
// Cutting a text that arrives in pieces (a file read in chunks, a download) into lines, one at a time, so
// that nothing but the line being cut is held. Lines end at each LF; a CR just before the LF goes with it.

#include "platform/result.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavirex {

class LineSplitter {
  public:
    // The line's text, valid only during the call; an error stops the splitting and is handed back.
    using LineSink = std::function<Status(std::string_view line)>;

    // A line longer than `max_line_bytes` (without its line end) is an error, which names it by its number
    // (the first line fed is `first_line_number`).
    explicit LineSplitter(std::size_t max_line_bytes, std::size_t first_line_number = 1)
        : max_line_bytes_(max_line_bytes), first_line_number_(first_line_number) {}

    // Hands every line that `bytes` completes to the sink, in order; keeps the unfinished rest.
    Status feed(std::string_view bytes, const LineSink& sink);

    // The unfinished rest once the text has ended: the last line when it has no final LF (a CR at its end
    // stays), none when the text ended with a LF.
    std::optional<std::string_view> unfinished() const;

    // Lines handed to the sink so far.
    std::size_t lines() const { return lines_; }
    // The number of the line being cut: the one the sink is given, or the unfinished one.
    std::size_t current_line_number() const { return first_line_number_ + lines_; }

  private:
    Status hand(std::string_view line, const LineSink& sink);
    Status too_long() const;

    std::size_t max_line_bytes_;
    std::size_t first_line_number_;
    std::string carry_;
    std::size_t lines_ = 0;
};

} // namespace tavirex
