#pragma once
// Multi-producer, single-consumer channel, unbounded or bounded.
// A send fails once the receiver is gone; the receiver sees "closed" once every sender is gone and the queue
// is drained. The lock is only held while the queue is touched, so a non-blocking receive never waits for
// long. A receiver that waits on something else as well (a port, a socket) can have a hook called after each
// send and when the last sender goes.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tavirex {

enum class SendError { Full, Disconnected };
enum class RecvStatus { Value, Empty, Closed };

namespace detail {
template <class T> struct ChannelState {
    std::mutex mutex;
    std::condition_variable readable;
    std::condition_variable writable;
    std::deque<T> queue;
    std::optional<std::size_t> capacity;
    std::size_t senders = 0;
    bool receiver_alive = true;
    std::shared_ptr<const std::function<void()>> on_change; // called without the lock held

    std::shared_ptr<const std::function<void()>> hook() {
        std::lock_guard lock(mutex);
        return on_change;
    }
};
inline void call(const std::shared_ptr<const std::function<void()>>& hook) {
    if (hook && *hook) (*hook)();
}
} // namespace detail

template <class T> struct Received {
    RecvStatus status = RecvStatus::Empty;
    std::optional<T> value;
    explicit operator bool() const { return status == RecvStatus::Value; }
};

template <class T> class Sender {
  public:
    explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) { attach(); }
    Sender(const Sender& other) : state_(other.state_) { attach(); }
    Sender(Sender&& other) noexcept : state_(std::move(other.state_)) {}
    Sender& operator=(Sender other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    ~Sender() { detach(); }

    // Queues the value; blocks while a bounded channel is full. False when the receiver is gone.
    bool send(T value) {
        std::unique_lock lock(state_->mutex);
        state_->writable.wait(lock, [&] { return !state_->receiver_alive || !full(); });
        if (!state_->receiver_alive) return false;
        state_->queue.push_back(std::move(value));
        auto hook = state_->on_change;
        lock.unlock();
        state_->readable.notify_one();
        detail::call(hook);
        return true;
    }

    // Never waits: fails with Full on a full bounded channel.
    std::optional<SendError> try_send(T value) {
        std::unique_lock lock(state_->mutex);
        if (!state_->receiver_alive) return SendError::Disconnected;
        if (full()) return SendError::Full;
        state_->queue.push_back(std::move(value));
        auto hook = state_->on_change;
        lock.unlock();
        state_->readable.notify_one();
        detail::call(hook);
        return std::nullopt;
    }

    bool receiver_alive() const {
        std::lock_guard lock(state_->mutex);
        return state_->receiver_alive;
    }

  private:
    bool full() const { return state_->capacity && state_->queue.size() >= *state_->capacity; }
    void attach() {
        std::lock_guard lock(state_->mutex);
        ++state_->senders;
    }
    void detach() {
        if (!state_) return;
        std::shared_ptr<const std::function<void()>> hook;
        {
            std::lock_guard lock(state_->mutex);
            if (--state_->senders == 0) hook = state_->on_change;
        }
        state_->readable.notify_all();
        detail::call(hook);
    }

    std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T> class Receiver {
  public:
    explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& other) noexcept {
        if (this != &other) {
            close();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() { close(); }

    Received<T> try_recv() {
        std::unique_lock lock(state_->mutex);
        return take(lock);
    }

    // Waits up to `timeout` for a value.
    template <class Rep, class Period> Received<T> recv_for(std::chrono::duration<Rep, Period> timeout) {
        std::unique_lock lock(state_->mutex);
        state_->readable.wait_for(lock, timeout,
                                  [&] { return !state_->queue.empty() || state_->senders == 0; });
        return take(lock);
    }

    // Waits until a value arrives or every sender is gone.
    Received<T> recv() {
        std::unique_lock lock(state_->mutex);
        state_->readable.wait(lock, [&] { return !state_->queue.empty() || state_->senders == 0; });
        return take(lock);
    }

    std::size_t size() const {
        std::lock_guard lock(state_->mutex);
        return state_->queue.size();
    }

    // `hook` runs on the sending thread after each value is queued, and once when the last sender is gone;
    // it must not block. Replaces any earlier hook.
    void set_change_hook(std::function<void()> hook) {
        auto shared = std::make_shared<const std::function<void()>>(std::move(hook));
        std::lock_guard lock(state_->mutex);
        state_->on_change = std::move(shared);
    }

  private:
    Received<T> take(std::unique_lock<std::mutex>& lock) {
        Received<T> out;
        if (!state_->queue.empty()) {
            out.status = RecvStatus::Value;
            out.value.emplace(std::move(state_->queue.front()));
            state_->queue.pop_front();
            lock.unlock();
            state_->writable.notify_one();
            return out;
        }
        out.status = state_->senders == 0 ? RecvStatus::Closed : RecvStatus::Empty;
        return out;
    }
    void close() {
        if (!state_) return;
        std::deque<T> dropped;
        {
            std::lock_guard lock(state_->mutex);
            state_->receiver_alive = false;
            dropped.swap(state_->queue);
        }
        state_->writable.notify_all();
    }

    std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T> struct Channel {
    Sender<T> sender;
    Receiver<T> receiver;
};

// A new channel; `capacity` bounds it (a capacity of 0 is taken as 1).
template <class T> Channel<T> make_channel(std::optional<std::size_t> capacity = std::nullopt) {
    auto state = std::make_shared<detail::ChannelState<T>>();
    if (capacity) state->capacity = *capacity == 0 ? 1 : *capacity;
    return Channel<T>{Sender<T>(state), Receiver<T>(state)};
}

} // namespace tavirex
