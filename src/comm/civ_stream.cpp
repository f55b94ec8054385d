/*
 * Each pass over the receive buffer only moves an index, consumed_, past complete frames, and
 * bytes are erased once at the end. The caller loops on next() until it yields nothing, then calls
 * finish(). Both share stopped_, which finish() leaves set, so a cutter serves a single pass.
 */
#include "comm/civ_stream.h"

#include "comm/civ_frame.h"

#include <algorithm>

namespace tavirex {
namespace {

std::optional<std::size_t> find_preamble(const std::vector<std::uint8_t>& bytes, std::size_t from) {
    // A lone FE in the last place is no match, and an empty buffer ends the loop at once.
    for (std::size_t i = from; i + 1 < bytes.size(); ++i)
        if (bytes[i] == kCivPreamble && bytes[i + 1] == kCivPreamble) return i;
    return std::nullopt;
}

void keep_newest(std::vector<std::uint8_t>& bytes, std::size_t count) {
    if (bytes.size() <= count) return;
    bytes.erase(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(count));
}

} // namespace

std::optional<std::span<const std::uint8_t>> CivFrameCutter::next() {
    if (stopped_) return std::nullopt;
    if (buffer_.size() - consumed_ >= 2) {
        const auto start = find_preamble(buffer_, consumed_);
        if (!start) {
            no_preamble_ = true;
            stopped_ = true;
            return std::nullopt;
        }
        const auto end_it = std::find(buffer_.begin() + static_cast<std::ptrdiff_t>(*start + 2),
                                      buffer_.end(), kCivEndOfMessage);
        if (end_it == buffer_.end()) {
            // Give up the unfinished frame's first FE; the search resumes at its second one next time.
            if (buffer_.size() - consumed_ > kUnterminatedFrameLimit) consumed_ = *start + 1;
            stopped_ = true;
            return std::nullopt;
        }
        const auto end = static_cast<std::size_t>(end_it - buffer_.begin());
        consumed_ = end + 1;
        // For 00 FE FE 94 E0 FB FD, start is 1 and end is 6: the span has 6 bytes and consumed_
        // becomes 7.
        return std::span<const std::uint8_t>(buffer_.data() + *start, end - *start + 1);
    }
    stopped_ = true;
    return std::nullopt;
}

void CivFrameCutter::finish() {
    // Must come before the trimming below, which shifts the bytes consumed_ counts.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(consumed_));
    consumed_ = 0;
    stopped_ = true;
    if (no_preamble_) keep_newest(buffer_, kReceiveBytesKept);
    if (buffer_.size() > kReceiveBufferCeiling) keep_newest(buffer_, kReceiveBytesKept);
}

} // namespace tavirex
