/*
 * Writes console lines to the process's standard streams, or keeps them in memory under a lock.
 */
#include "platform/console.h"

#include <cstdio>

namespace tavirex {

void StdConsole::write(ConsoleStream stream, std::string_view text) {
    std::FILE* file = stream == ConsoleStream::Out ? stdout : stderr;
    // Written by length, since a string_view need not end in a null byte.
    std::fwrite(text.data(), 1, text.size(), file);
    std::fflush(file);
}

StdConsole& StdConsole::instance() {
    static StdConsole console;
    return console;
}

void RecordingConsole::write(ConsoleStream stream, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back(Line{stream, std::string(text)});
}

std::vector<RecordingConsole::Line> RecordingConsole::lines() const {
    // Copied under the lock, so the caller can walk the result while other threads keep writing.
    std::lock_guard lock(mutex_);
    return lines_;
}

std::size_t RecordingConsole::count(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& line : lines_)
        if (line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

} // namespace tavirex
