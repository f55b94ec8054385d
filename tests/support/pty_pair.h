#pragma once
// Two pseudo-terminals joined back to back, like a pair of virtual COM ports: what one program writes on
// `first_path()` the other reads on `second_path()`, and the other way round. A relay thread copies between
// the two master ends until the pair is dropped.

#include "platform/pseudo_terminal.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <poll.h>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

namespace tavirex::test_support {

class PtyPair {
  public:
    PtyPair() : first_(open_one()), second_(open_one()) {
        relay_ = std::thread([this] { relay(); });
    }
    ~PtyPair() {
        stop_ = true;
        relay_.join();
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& first_path() const { return first_.slave_path(); }
    const std::string& second_path() const { return second_.slave_path(); }

  private:
    static PseudoTerminal open_one() {
        auto opened = PseudoTerminal::open();
        if (!opened) throw std::runtime_error("no pseudo-terminal: " + opened.error());
        return std::move(*opened);
    }

    // Copies whatever one master end has to the other; a side nobody reads loses what does not fit, as a
    // serial line would.
    void relay() {
        std::array<std::uint8_t, 1024> chunk{};
        while (!stop_) {
            pollfd fds[2] = {{first_.master_fd(), POLLIN, 0}, {second_.master_fd(), POLLIN, 0}};
            if (::poll(fds, 2, 20) <= 0) continue;
            for (int i = 0; i < 2; ++i) {
                if ((fds[i].revents & POLLIN) == 0) continue;
                PseudoTerminal& from = i == 0 ? first_ : second_;
                PseudoTerminal& to = i == 0 ? second_ : first_;
                const PortRead read = from.read(chunk, std::chrono::milliseconds(0));
                if (read.outcome == ReadOutcome::Data)
                    (void)to.write_all(std::span(chunk.data(), read.count), std::chrono::milliseconds(200));
            }
        }
    }

    PseudoTerminal first_;
    PseudoTerminal second_;
    std::atomic<bool> stop_{false};
    std::thread relay_;
};

} // namespace tavirex::test_support
