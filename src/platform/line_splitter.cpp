#include "platform/line_splitter.h"

#include <fmt/core.h>

namespace tavirex {

Status LineSplitter::too_long() const {
    return make_error(
        fmt::format("ligne {} trop longue (plus de {} octets)", current_line_number(), max_line_bytes_));
}

Status LineSplitter::hand(std::string_view line, const LineSink& sink) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.size() > max_line_bytes_) return too_long();
    Status handed = sink(line); // the sink may ask for the line's number
    ++lines_;
    return handed;
}

Status LineSplitter::feed(std::string_view bytes, const LineSink& sink) {
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos) {
            // The CR LF rule may need one byte more than the limit until the LF comes.
            if (carry_.size() + bytes.size() > max_line_bytes_ + 1) return too_long();
            carry_.append(bytes);
            return {};
        }
        Status handed;
        if (carry_.empty()) {
            handed = hand(bytes.substr(0, end), sink); // no copy for a line inside one piece
        } else {
            if (carry_.size() + end > max_line_bytes_ + 1) return too_long();
            carry_.append(bytes.substr(0, end));
            handed = hand(carry_, sink);
            carry_.clear();
        }
        if (!handed) return handed;
        bytes.remove_prefix(end + 1);
    }
    return {};
}

std::optional<std::string_view> LineSplitter::unfinished() const {
    if (carry_.empty()) return std::nullopt;
    return std::string_view(carry_);
}

} // namespace tavirex
