/*
 * Gathers window commands in one ordered queue and applies them later to native windows. A Sink
 * turns each call into a push under its window's id, and replay finds the window for that id and
 * lets apply pick the matching native call. Nothing reaches a native window before replay.
 */
#include "gui/shell/command_queue.h"

#include <type_traits>

namespace tavirex::shell {

// Holds a plain reference to the queue that owns it, which is why the queue must not be copied.
class CommandQueue::Sink final : public WindowCommands {
  public:
    Sink(CommandQueue& queue, std::string id) : queue_(queue), id_(std::move(id)) {}
    void focus() override { queue_.push(id_, command::Focus{}); }
    void minimize() override { queue_.push(id_, command::Minimize{}); }
    void restore() override { queue_.push(id_, command::Restore{}); }
    void set_outer_position(Vec2 p) override { queue_.push(id_, command::OuterPosition{p}); }
    void set_inner_size(Vec2 s) override { queue_.push(id_, command::InnerSize{s}); }
    void set_title(std::string_view t) override { queue_.push(id_, command::Title{std::string(t)}); }
    void set_min_inner_size(Vec2 s) override { queue_.push(id_, command::MinInnerSize{s}); }
    void set_always_on_top(bool on) override { queue_.push(id_, command::AlwaysOnTop{on}); }
    void set_resizable(bool on) override { queue_.push(id_, command::Resizable{on}); }

  private:
    CommandQueue& queue_;
    std::string id_;
};

CommandQueue::CommandQueue() = default;
CommandQueue::~CommandQueue() = default;

WindowCommands& CommandQueue::for_window(std::string_view id) {
    auto it = sinks_.find(id);
    if (it == sinks_.end()) {
        // The sink lives behind a unique_ptr in a map, so adding other windows never moves it and
        // references handed out earlier stay good.
        it = sinks_.emplace(std::string(id), std::make_unique<Sink>(*this, std::string(id))).first;
    }
    return *it->second;
}

void CommandQueue::push(std::string_view id, WindowCommand command) {
    // At the limit the new command is dropped and the ones already queued stay.
    if (queue_.size() >= kMaxCommands) return;
    // The title is set every frame by some windows: keep one pending title per window.
    if (std::holds_alternative<command::Title>(command)) {
        for (Entry& e : queue_) {
            if (e.id == id && std::holds_alternative<command::Title>(e.command)) {
                // The new text takes the old entry's place in the order: titles "A" then "B" for
                // one window leave a single entry holding "B".
                e.command = std::move(command);
                return;
            }
        }
    }
    queue_.push_back({std::string(id), std::move(command)});
}

namespace {

void apply(NativeWindowControl& w, const WindowCommand& c, bool last_focus) {
    std::visit(
        [&](const auto& cmd) {
            using T = std::decay_t<decltype(cmd)>;
            if constexpr (std::is_same_v<T, command::Focus>) {
                if (last_focus)
                    w.focus();
                else
                    w.raise();
            } else if constexpr (std::is_same_v<T, command::Minimize>) {
                w.minimize();
            } else if constexpr (std::is_same_v<T, command::Restore>) {
                w.restore();
            } else if constexpr (std::is_same_v<T, command::OuterPosition>) {
                w.set_outer_position(cmd.value);
            } else if constexpr (std::is_same_v<T, command::InnerSize>) {
                w.set_inner_size(cmd.value);
            } else if constexpr (std::is_same_v<T, command::Title>) {
                w.set_title(cmd.value);
            } else if constexpr (std::is_same_v<T, command::MinInnerSize>) {
                w.set_min_inner_size(cmd.value);
            } else if constexpr (std::is_same_v<T, command::AlwaysOnTop>) {
                w.set_always_on_top(cmd.value);
            } else if constexpr (std::is_same_v<T, command::Resizable>) {
                w.set_resizable(cmd.value);
            }
        },
        c);
}

} // namespace

void CommandQueue::replay(const std::function<NativeWindowControl*(std::string_view id)>& find) {
    std::vector<Entry> batch;
    // Swapping first means a command pushed during the replay lands in the emptied queue and waits
    // for the next replay, and the loops below run over a list that does not change.
    batch.swap(queue_);
    // The batch size stands for no focus at all, since no index equals it.
    std::size_t last_focus = batch.size();
    for (std::size_t i = 0; i < batch.size(); ++i) {
        // A focus for an unknown window is not counted, so it cannot take the keyboard from an
        // earlier window that exists. With Focus A, Title B, Focus B and both known, the result is
        // 2: A is only raised and B gets the keyboard.
        if (std::holds_alternative<command::Focus>(batch[i].command) && find(batch[i].id) != nullptr)
            last_focus = i;
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (NativeWindowControl* w = find(batch[i].id)) apply(*w, batch[i].command, i == last_focus);
    }
}

} // namespace tavirex::shell
