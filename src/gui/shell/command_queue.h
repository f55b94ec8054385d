#pragma once
// Window commands gathered during a frame, addressed to windows by id, replayed between frames.

#include "gui/shell/native_window_control.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavirex::shell {

namespace command {
struct Focus {};
struct Minimize {};
struct Restore {};
struct OuterPosition {
    Vec2 value;
};
struct InnerSize {
    Vec2 value;
};
struct Title {
    std::string value;
};
struct MinInnerSize {
    Vec2 value;
};
struct AlwaysOnTop {
    bool value;
};
struct Resizable {
    bool value;
};
} // namespace command

using WindowCommand = std::variant<command::Focus, command::Minimize, command::Restore,
                                   command::OuterPosition, command::InnerSize, command::Title,
                                   command::MinInnerSize, command::AlwaysOnTop, command::Resizable>;

class CommandQueue {
  public:
    // A bounded queue: a runaway loop of commands cannot grow it without end.
    static constexpr std::size_t kMaxCommands = 4096;

    CommandQueue();
    ~CommandQueue();
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;

    // A command sink for the window `id`; stays valid as long as the queue.
    WindowCommands& for_window(std::string_view id);
    void push(std::string_view id, WindowCommand command);

    // Applies the queued commands in order to the windows `find` returns (commands for unknown windows are
    // dropped) and empties the queue. Of several focus commands only the last gives the keyboard; the earlier
    // ones only raise their windows, so the keyboard does not hop across every window on its way.
    void replay(const std::function<NativeWindowControl*(std::string_view id)>& find);

    bool empty() const { return queue_.empty(); }
    std::size_t size() const { return queue_.size(); }

  private:
    class Sink;
    struct Entry {
        std::string id;
        WindowCommand command;
    };

    std::vector<Entry> queue_;
    std::map<std::string, std::unique_ptr<Sink>, std::less<>> sinks_;
};

} // namespace tavirex::shell
