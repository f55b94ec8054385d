#pragma once
// Console lines (standard output and standard error) behind an interface, so tests can read what a thread
// reports; the program's lines are French and carry their own trailing newline.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tavirex {

enum class ConsoleStream { Out, Err };

class Console {
  public:
    virtual ~Console() = default;
    virtual void write(ConsoleStream stream, std::string_view text) = 0;
    void out(std::string_view text) { write(ConsoleStream::Out, text); }
    void err(std::string_view text) { write(ConsoleStream::Err, text); }
};

// The process's standard streams, flushed after every line.
class StdConsole final : public Console {
  public:
    void write(ConsoleStream stream, std::string_view text) override;
    static StdConsole& instance();
};

// Keeps every line; safe to use from several threads.
class RecordingConsole final : public Console {
  public:
    struct Line {
        ConsoleStream stream;
        std::string text;
    };
    void write(ConsoleStream stream, std::string_view text) override;
    std::vector<Line> lines() const;
    // How many lines contain `fragment`.
    std::size_t count(std::string_view fragment) const;

  private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

} // namespace tavirex
