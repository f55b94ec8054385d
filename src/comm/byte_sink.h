#pragma once
// Where encoded CI-V bytes go: the serial port or the TCP socket, or a recorder in tests.

#include "platform/result.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <thread>

namespace tavirex {

class ByteSink {
  public:
    virtual ~ByteSink() = default;
    // Writes every byte or fails; a partial write is a failure.
    virtual Status write_all(std::span<const std::uint8_t> bytes) = 0;
    // Pushes written bytes out of any driver buffer; a socket has nothing to flush.
    virtual Status flush() { return {}; }
};

// The pause between the two frames of one command; tests record it instead of sleeping.
class Sleeper {
  public:
    virtual ~Sleeper() = default;
    virtual void sleep_for(std::chrono::milliseconds duration) = 0;
};

class ThreadSleeper final : public Sleeper {
  public:
    void sleep_for(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

} // namespace tavirex
