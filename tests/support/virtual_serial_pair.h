#pragma once
// A pair of linked virtual serial ports, as a CAT user sets up between the program and a CAT program: two
// pseudo-terminals whose master ends a thread joins, so what one slave end is written reaches the other.

#include "platform/pseudo_terminal.h"
#include "platform/result.h"

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace tavirex::test_support {

class VirtualSerialPair {
  public:
    static std::unique_ptr<VirtualSerialPair> open() {
        auto a = PseudoTerminal::open();
        auto b = PseudoTerminal::open();
        if (!a || !b) return nullptr;
        return std::unique_ptr<VirtualSerialPair>(new VirtualSerialPair(std::move(*a), std::move(*b)));
    }
    ~VirtualSerialPair() {
        stop_ = true;
        if (relay_.joinable()) relay_.join();
    }
    VirtualSerialPair(const VirtualSerialPair&) = delete;
    VirtualSerialPair& operator=(const VirtualSerialPair&) = delete;

    // The end the program opens, and the end the CAT program opens.
    const std::string& program_end() const { return a_.slave_path(); }
    const std::string& cat_end() const { return b_.slave_path(); }

  private:
    VirtualSerialPair(PseudoTerminal a, PseudoTerminal b) : a_(std::move(a)), b_(std::move(b)) {
        relay_ = std::thread([this] {
            std::array<std::uint8_t, 1024> chunk{};
            while (!stop_) {
                copy(a_, b_, chunk);
                copy(b_, a_, chunk);
            }
        });
    }
    static void copy(PseudoTerminal& from, PseudoTerminal& to, std::array<std::uint8_t, 1024>& chunk) {
        const PortRead r = from.read(chunk, std::chrono::milliseconds(1));
        if (r.outcome == ReadOutcome::Data)
            (void)to.write_all(std::span<const std::uint8_t>(chunk.data(), r.count),
                               std::chrono::milliseconds(200));
    }

    PseudoTerminal a_;
    PseudoTerminal b_;
    std::atomic<bool> stop_{false};
    std::thread relay_;
};

} // namespace tavirex::test_support
