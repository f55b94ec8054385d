/*
 * Turns each command into one line of text, its word followed by any arguments, so that a test can
 * compare content and order as plain strings. Lines collect in the window's own list until take()
 * is called, or go to shared_log while that is set.
 */
#pragma once
// A native window stand-in that writes down every command it receives, as text.

#include "gui/shell/native_window_control.h"

#include <fmt/format.h>
#include <string>
#include <utility>
#include <vector>

namespace tavirex::shell::testing {

class RecordingWindow final : public NativeWindowControl {
  public:
    explicit RecordingWindow(std::string name = "w") : name_(std::move(name)) {}
    void focus() override { log("focus"); }
    void raise() override { log("raise"); }
    void minimize() override { log("minimize"); }
    void restore() override { log("restore"); }
    void set_outer_position(Vec2 p) override { log(fmt::format("position {} {}", p.x, p.y)); }
    void set_inner_size(Vec2 s) override { log(fmt::format("size {} {}", s.x, s.y)); }
    void set_title(std::string_view t) override { log(fmt::format("title {}", t)); }
    void set_min_inner_size(Vec2 s) override { log(fmt::format("min {} {}", s.x, s.y)); }
    void set_always_on_top(bool on) override { log(fmt::format("on_top {}", on)); }
    void set_resizable(bool on) override { log(fmt::format("resizable {}", on)); }

    // Leaves the list empty, so each call returns only the lines since the one before. Lines sent
    // to shared_log do not appear here.
    std::vector<std::string> take() { return std::exchange(log_, {}); }
    // Shared by several windows: each line names its window.
    std::vector<std::string>* shared_log = nullptr;

  private:
    // The list behind shared_log is not owned and must outlive its use here. With the default
    // name, focus() writes "w focus" there but plain "focus" in the window's own list.
    void log(std::string line) {
        if (shared_log)
            shared_log->push_back(name_ + " " + line);
        else
            log_.push_back(std::move(line));
    }
    std::string name_;
    std::vector<std::string> log_;
};

} // namespace tavirex::shell::testing
