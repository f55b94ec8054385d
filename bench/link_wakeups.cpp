// How often the serial link thread wakes up: the link runs against the emulated IC-7300 on a pseudo-terminal,
// with the scope streaming at a given rate or off, or with its port missing, and the thread's context
// switches are counted from /proc for a few seconds.
//
// usage: bench_link_wakeups [--scope-rate SWEEPS_PER_S] [--seconds S] [--missing-port]

#include "civ-sim/civ_simulator.h"
#include "comm/radio_link_config.h"
#include "comm/serial_link.h"
#include "platform/thread.h"

#include <chrono>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace tavirex;
using namespace std::chrono_literals;

// Running totals the kernel keeps for a thread since it began, so only the difference between two
// readings says anything about a period. A voluntary switch is the thread blocking to wait; an
// involuntary one is the scheduler taking the core from it.
struct Switches {
    long voluntary = 0;
    long involuntary = 0;
};

// The thread of this process named `name`.
std::optional<std::string> find_thread(std::string_view name) {
    // The kernel lists one directory per thread here, named by its thread id, and cuts the name in
    // comm to 15 characters. "serial-link" has 11, so the comparison sees it whole.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        // A thread that ends during the walk leaves nothing to read and is passed over.
        if (std::getline(comm, line) && line == name) return task.path().filename().string();
    }
    return std::nullopt;
}

Switches switches_of(const std::string& tid) {
    std::ifstream status("/proc/self/task/" + tid + "/status");
    Switches s;
    std::string key;
    // Goes word by word, so values and units pass through as keys that match nothing. Whole words
    // are compared, which keeps the voluntary label from matching inside the nonvoluntary one.
    while (status >> key) {
        if (key == "voluntary_ctxt_switches:") status >> s.voluntary;
        if (key == "nonvoluntary_ctxt_switches:") status >> s.involuntary;
    }
    return s;
}

// User plus system time of the thread, in clock ticks.
long cpu_ticks_of(const std::string& tid) {
    std::ifstream stat("/proc/self/task/" + tid + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The thread's name stands in parentheses and may itself hold spaces or a ')', so counting
    // starts after the last one. Skipping ") " makes the first word field 3.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

} // namespace

int main(int argc, char** argv) {
    double scope_rate = 0;
    int seconds = 10;
    bool missing_port = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option given last without its value fails this test and ends in the usage text.
        if (arg == "--scope-rate" && i + 1 < argc)
            scope_rate = std::stod(argv[++i]);
        else if (arg == "--seconds" && i + 1 < argc)
            seconds = std::stoi(argv[++i]);
        else if (arg == "--missing-port")
            missing_port = true;
        else {
            fmt::print(
                stderr,
                "usage: bench_link_wakeups [--scope-rate SWEEPS_PER_S] [--seconds S] [--missing-port]\n");
            return 2;
        }
    }
    civsim::CivSimOptions options;
    options.radio.scope_rate_hz = scope_rate;
    auto sim = civsim::CivSimulator::start(options);
    if (!sim) {
        fmt::print(stderr, "civ-sim: {}\n", sim.error());
        return 1;
    }
    LinkRequest request;
    // The simulator runs in either case; only the port the link is told to open differs.
    request.port_name = missing_port ? "/dev/tavirex-no-such-port" : (*sim)->port_path();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto setup = make_link_setup(request, stop, nullptr);
    // The thread moves the configuration out of this shared object, so it must not be read here
    // after the start.
    auto config = std::make_shared<LinkConfig>(std::move(setup.config));
    auto link = start_thread("serial-link", [config] { run_serial_link(std::move(*config)); });
    if (!link) return 1;
    if (scope_rate > 0)
        (void)setup.gui_command_tx.send(make_flag_command(RadioCommandKind::SetScopeEnabled, true));
    std::this_thread::sleep_for(4s); // the first probe, the radio active, the polls and the scope running
    // Looks for the very name given to start_thread above; the two must stay equal.
    const auto tid = find_thread("serial-link");
    if (!tid) return 1;
    const Switches before = switches_of(*tid);
    const long ticks_before = cpu_ticks_of(*tid);
    std::size_t events = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(100ms);
        while (setup.gui_event_rx.try_recv())
            ++events;
    }
    // Read while the link still runs: its /proc directory goes away when the thread ends, so
    // stopping comes after.
    const Switches after = switches_of(*tid);
    const long ticks = cpu_ticks_of(*tid) - ticks_before;
    // With 100 ticks per second, 25 ticks over 10 seconds are 0.25 s of processor time, printed as
    // 2.50 %.
    const double tick_seconds = 1.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    fmt::print(
        "link thread, {}: {:.1f} wake-ups/s ({:.1f} involuntary), {:.2f} % of a core, {:.1f} events/s\n",
        missing_port     ? "port missing"
        : scope_rate > 0 ? fmt::format("scope {} sweeps/s", scope_rate)
                         : std::string("scope off"),
        static_cast<double>(after.voluntary - before.voluntary) / seconds,
        static_cast<double>(after.involuntary - before.involuntary) / seconds,
        100.0 * static_cast<double>(ticks) * tick_seconds / seconds, static_cast<double>(events) / seconds);
    (void)setup.gui_command_tx.send(make_command(RadioCommandKind::Stop));
    // Set before the join, which waits until run_serial_link has returned.
    stop->store(true);
    link->join();
    return 0;
}
