// One radio shared over loopback TCP, every part real: the emulated IC-7300 on a pseudo-terminal streaming
// its scope at 20 lines/s, the server's TCP-serial bridge, the network client thread. Measures, median and
// 99th percentile in milliseconds:
//  - command leg: a SetFrequency queued on the client until the radio has received its 05 frame;
//  - report leg: the radio reports a new frequency (its knob) until the client's events carry it;
//  - round trip: the two legs of one exchange added up (target: under 25 ms median, the 20 ms pacing
//    of the command queue dominating).

#include "civ-sim/civ_simulator.h"
#include "comm/civ_codec.h"
#include "comm/network/network_client.h"
#include "comm/network/tcp_serial_bridge.h"
#include "comm/radio_link_config.h"
#include "comm/serial_link_engine.h"
#include "platform/thread.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tavirex {
namespace {

using namespace std::chrono_literals;

struct SharedRadio {
    SharedRadio() {
        civsim::CivSimOptions options;
        options.radio.scope_rate_hz = 20.0;
        auto started = civsim::CivSimulator::start(options);
        if (!started) throw std::runtime_error(started.error());
        sim = std::move(*started);
        TcpSerialBridgeArgs args{sim->port_path(), std::nullopt, server_stop, 115200, 0, 0x94,
                                 "127.0.0.1",      std::nullopt, nullptr};
        bridge = std::make_unique<TcpSerialBridge>(
            std::move(args), TcpSerialBridgeIo{SystemClock::instance(), console,
                                               serial_port_text_opener(sim->port_path(), 115200)});
        if (!bridge->start()) throw std::runtime_error("the bridge cannot listen");
        server = std::move(start_thread("bench-bridge", [this] {
                               while (!server_stop->load())
                                   bridge->run_pass();
                               bridge->stop();
                           }).value());
        LinkRequest request{.connection_mode = ConnectionMode::Client,
                            .network_client_ip = "127.0.0.1",
                            .network_server_port = bridge->listening_address().port()};
        auto setup = make_link_setup(request, client_stop, nullptr);
        commands.emplace(std::move(setup.gui_command_tx));
        events.emplace(std::move(setup.gui_event_rx));
        auto config = std::make_shared<ClientLinkConfig>(to_client_link_config(std::move(setup.config)));
        client = std::move(start_thread("bench-client", [config, this] {
                               run_network_client(std::move(*config), NetworkClientHooks{&console});
                           }).value());
        (void)commands->send(make_flag_command(RadioCommandKind::SetScopeEnabled, true));
        // Scope lines flowing back through the bridge: everything is up.
        if (!wait_event([](const RadioEvent& e) { return e.kind == RadioEventKind::ScopeLine; }, 5s))
            throw std::runtime_error("no scope line from the shared radio");
    }
    ~SharedRadio() {
        client_stop->store(true);
        client.join();
        server_stop->store(true);
        server.join();
    }
    template <class Predicate> bool wait_event(Predicate wanted, Duration timeout) {
        const Instant end = SteadyClock::now() + timeout;
        while (SteadyClock::now() < end) {
            auto got = events->recv_for(5ms);
            if (got && wanted(*got.value)) return true;
        }
        return false;
    }
    bool radio_received_since(std::size_t from, const CivFrame& frame) const {
        const auto frames = sim->frames();
        return std::any_of(frames.begin() + static_cast<std::ptrdiff_t>(std::min(from, frames.size())),
                           frames.end(), [&](const auto& f) { return f.bytes == frame; });
    }

    std::unique_ptr<civsim::CivSimulator> sim;
    RecordingConsole console;
    StopFlag server_stop = std::make_shared<std::atomic<bool>>(false);
    StopFlag client_stop = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<TcpSerialBridge> bridge;
    JoinHandle server;
    JoinHandle client;
    std::optional<Sender<RadioCommand>> commands;
    std::optional<Receiver<RadioEvent>> events;
};

double ms(Duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

void BM_NetworkRoundTrip(benchmark::State& state) {
    SharedRadio radio;
    std::vector<double> command_leg, report_leg, round_trip;
    std::uint64_t hz = 7'000'000;
    for (auto _ : state) {
        hz += 1000;
        const CivFrame frame = build_civ_frame(0x94, 0x05, std::nullopt, frequency_to_bcd(hz));
        const std::size_t mark = radio.sim->frames().size();
        const Instant queued = SteadyClock::now();
        (void)radio.commands->send(make_frequency_command(hz));
        while (!radio.radio_received_since(mark, frame)) {
            if (SteadyClock::now() - queued > 2s) {
                state.SkipWithError("the 05 frame did not reach the radio");
                return;
            }
            std::this_thread::sleep_for(200us);
        }
        const Instant at_radio = SteadyClock::now();
        // The radio's own report of a frequency change, as its knob sends it.
        const Instant reported = SteadyClock::now();
        radio.sim->turn_knob(10);
        const std::uint64_t knob_hz = hz + 10;
        if (!radio.wait_event(
                [&](const RadioEvent& e) { return e.kind == RadioEventKind::Frequency && e.hz == knob_hz; },
                2s)) {
            state.SkipWithError("the radio's report did not reach the client");
            return;
        }
        const Instant back = SteadyClock::now();
        command_leg.push_back(ms(at_radio - queued));
        report_leg.push_back(ms(back - reported));
        round_trip.push_back(command_leg.back() + report_leg.back());
        state.SetIterationTime(round_trip.back() / 1000.0);
        hz = knob_hz;
        std::this_thread::sleep_for(30ms); // the next command is not held back by this one's pacing
    }
    state.counters["command_median_ms"] = percentile(command_leg, 0.5);
    state.counters["command_p99_ms"] = percentile(command_leg, 0.99);
    state.counters["report_median_ms"] = percentile(report_leg, 0.5);
    state.counters["report_p99_ms"] = percentile(report_leg, 0.99);
    state.counters["round_trip_median_ms"] = percentile(round_trip, 0.5);
    state.counters["round_trip_p99_ms"] = percentile(round_trip, 0.99);
    if (percentile(round_trip, 0.5) >= 25.0) state.SkipWithError("round trip median at or above 25 ms");
}
BENCHMARK(BM_NetworkRoundTrip)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tavirex
