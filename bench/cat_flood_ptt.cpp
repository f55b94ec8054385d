// How long the operator's PTT takes to reach the radio while a CAT program floods a virtual CAT port. The
// serial link thread runs against the emulated IC-7300 on a pseudo-terminal, with one proxy port whose far
// end (a pair of pseudo-terminals, as a virtual COM port pair) is written by a flooding "CAT program". The
// operator's commands go in as the GUI sends them; the time is taken until the radio's transmit state
// changes. Patterns:
//  - split reads: 0F 00 200 times a second for 5 s, then PTT off;
//  - mode burst: 30 KB of mode sets written at once, then PTT off;
//  - press during the backlog: PTT on, then PTT off, in the 0F 00 flood.
//
// usage: bench_cat_flood_ptt [--rounds N]

#include "civ-sim/civ_simulator.h"
#include "comm/civ_test_support.h"
#include "comm/radio_link_config.h"
#include "comm/serial_link.h"
#include "platform/thread.h"
#include "support/pty_pair.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <fmt/format.h>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace tavirex;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kGiveUp = 60s;

// The CAT program's end of the pair: raw writes, and whatever comes back read and thrown away.
class CatProgram {
  public:
    explicit CatProgram(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
    ~CatProgram() {
        stop();
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    // `frame` `per_second` times a second for `duration`, on a thread of its own.
    void flood(std::vector<std::uint8_t> frame, int per_second, std::chrono::milliseconds duration) {
        stop();
        running_ = true;
        thread_ = std::thread([this, frame = std::move(frame), per_second, duration] {
            const auto end = Clock::now() + duration;
            auto next = Clock::now();
            while (running_ && Clock::now() < end) {
                write_all(frame);
                drain();
                next += std::chrono::microseconds(1'000'000 / per_second);
                std::this_thread::sleep_until(next);
            }
        });
    }
    void burst(const std::vector<std::uint8_t>& frame, std::size_t bytes) {
        for (std::size_t written = 0; written < bytes; written += frame.size()) {
            write_all(frame);
            drain();
        }
    }
    void stop() {
        running_ = false;
        if (thread_.joinable()) thread_.join();
    }

  private:
    void write_all(const std::vector<std::uint8_t>& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                continue;
            }
            drain();
            std::this_thread::sleep_for(1ms);
        }
    }
    void drain() {
        std::uint8_t chunk[1024];
        while (::read(fd_, chunk, sizeof(chunk)) > 0) {
        }
    }
    int fd_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

struct Link {
    std::unique_ptr<civsim::CivSimulator> sim;
    test_support::PtyPair pair;
    StopFlag stop = std::make_shared<std::atomic<bool>>(false);
    std::optional<LinkSetup> setup;
    JoinHandle thread;

    bool start() {
        auto started = civsim::CivSimulator::start({});
        if (!started) return false;
        sim = std::move(*started);
        LinkRequest request;
        request.port_name = sim->port_path();
        request.proxy_port_name = pair.first_path();
        setup.emplace(make_link_setup(request, stop, nullptr));
        auto config = std::make_shared<LinkConfig>(std::move(setup->config));
        auto link = start_thread("serial-link", [config] { run_serial_link(std::move(*config)); });
        if (!link) return false;
        thread = std::move(*link);
        std::this_thread::sleep_for(3s); // the first probe answered, the polls running
        return true;
    }
    void send(const RadioCommand& command) {
        (void)setup->gui_command_tx.send(command);
        while (setup->gui_event_rx.try_recv()) {
        }
    }
    // From now until the radio's transmit state is `on`.
    std::optional<Clock::duration> time_until_transmit(bool on) {
        const auto start = Clock::now();
        while (sim->radio_state().transmit != on) {
            if (Clock::now() - start > kGiveUp) return std::nullopt;
            while (setup->gui_event_rx.try_recv()) {
            }
            std::this_thread::sleep_for(1ms);
        }
        return Clock::now() - start;
    }
    ~Link() {
        if (!setup) return;
        (void)setup->gui_command_tx.send(make_flag_command(RadioCommandKind::SetPtt, false));
        (void)setup->gui_command_tx.send(make_command(RadioCommandKind::Stop));
        stop->store(true);
        thread.join();
    }
};

std::string ms(std::optional<Clock::duration> d) {
    if (!d) return fmt::format("> {} s", kGiveUp.count());
    return fmt::format("{:.1f} ms", std::chrono::duration<double, std::milli>(*d).count());
}

void split_reads_then_release(std::size_t round) {
    Link link;
    if (!link.start()) return;
    CatProgram cat(link.pair.second_path());
    link.send(make_flag_command(RadioCommandKind::SetPtt, true));
    const auto keyed = link.time_until_transmit(true);
    cat.flood(test::hex("FE FE 94 E0 0F 00 FD"), 200, 5s);
    std::this_thread::sleep_for(5s);
    link.send(make_flag_command(RadioCommandKind::SetPtt, false));
    const auto released = link.time_until_transmit(false);
    cat.stop();
    fmt::print("round {}: 0F 00 at 200/s for 5 s: keyed in {}, PTT off at the radio {} after it was sent\n",
               round, ms(keyed), ms(released));
}

void mode_burst_then_release(std::size_t round) {
    Link link;
    if (!link.start()) return;
    CatProgram cat(link.pair.second_path());
    link.send(make_flag_command(RadioCommandKind::SetPtt, true));
    (void)link.time_until_transmit(true);
    cat.burst(test::hex("FE FE 94 E0 06 01 01 FD"), 30 * 1024);
    link.send(make_flag_command(RadioCommandKind::SetPtt, false));
    const auto released = link.time_until_transmit(false);
    fmt::print("round {}: 30 KB of mode sets: PTT off at the radio {} after it was sent\n", round,
               ms(released));
}

void press_during_backlog(std::size_t round) {
    Link link;
    if (!link.start()) return;
    CatProgram cat(link.pair.second_path());
    cat.flood(test::hex("FE FE 94 E0 0F 00 FD"), 200, 8s);
    std::this_thread::sleep_for(2s);
    link.send(make_flag_command(RadioCommandKind::SetPtt, true));
    const auto keyed = link.time_until_transmit(true);
    link.send(make_flag_command(RadioCommandKind::SetPtt, false));
    const auto released = link.time_until_transmit(false);
    cat.stop();
    fmt::print("round {}: PTT pressed 2 s into the 0F 00 flood: keyed in {}, released in {}\n", round,
               ms(keyed), ms(released));
}

} // namespace

int main(int argc, char** argv) {
    std::size_t rounds = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) {
            rounds = static_cast<std::size_t>(std::stoul(argv[++i]));
        } else {
            fmt::print(stderr, "usage: bench_cat_flood_ptt [--rounds N]\n");
            return 2;
        }
    }
    for (std::size_t round = 1; round <= rounds; ++round) {
        split_reads_then_release(round);
        mode_burst_then_release(round);
        press_during_backlog(round);
    }
    return 0;
}
