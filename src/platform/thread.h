#pragma once
// Threads with a 2 MiB stack, started through pthreads so a failed start is reported instead of thrown.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace tavirex {

inline constexpr std::size_t kThreadStackSize = 2 * 1024 * 1024;

// A started thread that must be joined; the destructor joins when nobody did.
class JoinHandle {
  public:
    JoinHandle() = default;
    JoinHandle(JoinHandle&& other) noexcept;
    JoinHandle& operator=(JoinHandle&& other) noexcept;
    JoinHandle(const JoinHandle&) = delete;
    JoinHandle& operator=(const JoinHandle&) = delete;
    ~JoinHandle();

    bool joinable() const { return joinable_; }
    void join();

  private:
    friend Result<JoinHandle> start_thread(std::string_view, std::function<void()>);
    unsigned long id_ = 0;
    bool joinable_ = false;
};

// Starts `body` on a new joinable thread named `name` (names are cut to 15 bytes, the kernel's limit).
Result<JoinHandle> start_thread(std::string_view name, std::function<void()> body);

// Starts `body` on a new detached thread.
Status start_detached_thread(std::string_view name, std::function<void()> body);

} // namespace tavirex
