// civ-sim: an emulated Icom radio on a pseudo-terminal, for trying Tavirex without a radio.
// Prints the path to give Tavirex as its serial port, then takes commands on standard input.

#include "civ-sim/civ_simulator.h"
#include "civ-sim/frame_recorder.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fmt/format.h>
#include <iostream>
#include <optional>
#include <signal.h>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using namespace tavirex;
using namespace tavirex::civsim;

constexpr std::string_view kUsage =
    "usage: civ-sim [--model IC-7300|IC-705|IC-9700|IC-7100|IC-7610] [--address 0x94] [--echo]\n"
    "               [--scope-rate SWEEPS_PER_S] [--scope-pattern carrier|edges] [--off] [--wake-delay MS]\n"
    "               [--link PATH] [--record FILE]\n"
    "commands: knob HZ | turn STEPS HZ STEPS_PER_S | mode HEX_CODE FILTER | ptt on|off | off\n"
    "          silent on|off | garbage on|off | fragment on|off | echo on|off | hangup | back | frames | "
    "quit\n";

// Reads hexadecimal after 0x and decimal otherwise: "0x94" gives 148, "94" gives 94. Empty text,
// trailing characters and overflow give none; a minus sign is accepted, so callers check the range
// themselves.
std::optional<long long> parse_number(std::string_view text) {
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        // from_chars takes no 0x prefix even in base 16: left in, "0x94" would read as 0 and stop
        // at the x.
        text.remove_prefix(2);
        base = 16;
    }
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

struct CommandLine {
    CivSimOptions sim;
    std::string record_path; // empty: frames are only kept in memory
};

// Walks the arguments once and gives none at the first unknown, incomplete or out-of-range one,
// which main turns into the usage text and exit code 2. An option given twice keeps its last
// value; one not given keeps the default of CivSimOptions.
std::optional<CommandLine> parse_options(int argc, char** argv) {
    CommandLine line;
    CivSimOptions& options = line.sim;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Moves i past the value, so the loop does not read it as an option. The next argument is
        // taken whatever it looks like: "--link --echo" makes "--echo" the link path.
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
        if (arg == "--echo") {
            options.echo = true;
        } else if (arg == "--off") {
            options.radio.start_powered = false;
        } else if (arg == "--model") {
            auto text = value();
            auto model = text ? sim_model_from_text(*text) : std::nullopt;
            if (!model) return std::nullopt;
            options.radio.model = *model;
        } else if (arg == "--scope-pattern") {
            auto text = value();
            if (!text || (*text != "carrier" && *text != "edges")) return std::nullopt;
            options.radio.scope_pattern = *text == "edges" ? ScopePattern::Edges : ScopePattern::Carrier;
        } else if (arg == "--address") {
            auto text = value();
            auto number = text ? parse_number(*text) : std::nullopt;
            if (!number || *number < 1 || *number > 0xDF) return std::nullopt;
            options.radio.address = static_cast<std::uint8_t>(*number);
        } else if (arg == "--scope-rate") {
            auto text = value();
            if (!text) return std::nullopt;
            try {
                options.radio.scope_rate_hz = std::stod(std::string(*text));
            } catch (...) {
                return std::nullopt;
            }
            if (options.radio.scope_rate_hz < 0 || options.radio.scope_rate_hz > 100) return std::nullopt;
        } else if (arg == "--wake-delay") {
            auto text = value();
            auto number = text ? parse_number(*text) : std::nullopt;
            if (!number || *number < 0 || *number > 60'000) return std::nullopt;
            options.radio.wake_delay = std::chrono::milliseconds(*number);
        } else if (arg == "--link") {
            auto text = value();
            if (!text || text->empty()) return std::nullopt;
            options.link_path = std::string(*text);
        } else if (arg == "--record") {
            auto text = value();
            // An empty path means no recording further on, so it is refused here rather than
            // silently dropped.
            if (!text || text->empty()) return std::nullopt;
            line.record_path = std::string(*text);
        } else {
            return std::nullopt;
        }
    }
    return line;
}

// Just "off" and "0" mean off. A missing word leaves the string empty and counts as on, so a bare
// "ptt" passes true.
bool on_off(std::istringstream& words) {
    std::string word;
    words >> word;
    return word != "off" && word != "0";
}

// One command line; false to quit.
bool run_command(CivSimulator& sim, const std::string& line) {
    std::istringstream words(line);
    std::string verb;
    if (!(words >> verb)) return true;
    if (verb == "quit" || verb == "exit") return false;
    if (verb == "knob") {
        long long step = 0;
        if (words >> step) sim.turn_knob(step);
    } else if (verb == "turn") {
        std::size_t steps = 0;
        long long step = 0;
        double rate = 0;
        // A negative step count wraps to a huge unsigned value when read, which the upper limit
        // then refuses. Missing or unfit numbers make the command do nothing, without a message.
        if (words >> steps >> step >> rate && steps <= 1'000'000 && rate > 0 && rate <= 1000)
            sim.start_knob_turn(steps, step, rate);
    } else if (verb == "mode") {
        unsigned mode = 1, filter = 1;
        const auto modes = sim_model_sheet(sim.radio_model()).modes;
        // The mode is read as hexadecimal, so "mode 17 1" looks for 0x17 in the model's list; the
        // filter is decimal again. Being found in that list of bytes also makes the cast of mode
        // lossless.
        if (words >> std::hex >> mode >> std::dec >> filter &&
            std::find(modes.begin(), modes.end(), mode) != modes.end() && filter >= 1 && filter <= 3)
            sim.set_panel_mode(static_cast<std::uint8_t>(mode), static_cast<std::uint8_t>(filter));
    } else if (verb == "ptt") {
        sim.set_panel_transmit(on_off(words));
    } else if (verb == "off") {
        sim.power_off();
    } else if (verb == "silent") {
        sim.set_silent(on_off(words));
    } else if (verb == "garbage") {
        sim.set_garbage(on_off(words));
    } else if (verb == "fragment") {
        sim.set_fragmented(on_off(words));
    } else if (verb == "echo") {
        sim.set_echo(on_off(words));
    } else if (verb == "hangup") {
        sim.hang_up();
    } else if (verb == "back") {
        if (auto back = sim.come_back(); !back) fmt::print(stderr, "civ-sim: {}\n", back.error());
    } else if (verb == "frames") {
        fmt::print("{} trames reçues\n", sim.frames().size());
    } else {
        fmt::print(stderr, "{}", kUsage);
    }
    // Into a pipe, stdout is fully buffered; without the flush a driving program would wait for
    // its answer.
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    auto options = parse_options(argc, argv);
    if (!options) {
        fmt::print(stderr, "{}", kUsage);
        return 2;
    }
    // SIGINT/SIGTERM are taken synchronously below, once standard input is done.
    sigset_t stop_signals;
    // Threads inherit the signal mask of the one that starts them, so the block must come before
    // the recorder's thread exists. Otherwise a signal could be delivered there and end the
    // process with no destructor run. Until sigwait is reached, a SIGINT stays pending and does
    // not interrupt the command loop.
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    auto sim = CivSimulator::start(options->sim);
    if (!sim) {
        fmt::print(stderr, "civ-sim: {}\n", sim.error());
        return 1;
    }
    // Started before the path is printed, so no frame of the program escapes the file.
    std::unique_ptr<FrameRecorder> recorder;
    if (!options->record_path.empty()) {
        auto started = FrameRecorder::start(**sim, options->record_path);
        if (!started) {
            fmt::print(stderr, "civ-sim: {}\n", started.error());
            return 1;
        }
        // recorder is declared after sim and so destroyed before it, as it must be: it keeps a
        // reference to the simulator.
        recorder = std::move(*started);
    }
    const auto& sheet = sim_model_sheet(options->sim.radio.model);
    // Standard output starts with the path alone on a line, easy for a script to read; the text
    // for people goes to standard error.
    fmt::print("{}\n", (*sim)->port_path());
    // The link is the one path to give the program: it outlives a hang-up, the terminal behind it does not.
    fmt::print(stderr, "civ-sim: Icom {} (0x{:02X}){} : port à donner à tavirex {} (terminal actuel {})\n",
               sheet.name, (*sim)->address(), options->sim.radio.start_powered ? "" : ", hors tension",
               (*sim)->port_path(), (*sim)->device_path());
    std::fflush(stdout);

    std::string line;
    bool quit = false;
    while (!quit && std::getline(std::cin, line))
        quit = !run_command(**sim, line);
    // End of input is not quitting: with input from /dev/null the emulator keeps running until a
    // signal. One that came in earlier is still pending and ends the wait at once.
    if (!quit) {
        int signal = 0;
        sigwait(&stop_signals, &signal);
    }
    // Returning normally lets the recorder write its pending frames and close the file before the
    // simulator goes.
    return 0;
}
