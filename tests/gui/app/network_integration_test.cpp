// One radio shared over TCP, every part real: the emulated IC-7300 on a pseudo-terminal, the server's
// TCP-serial bridge, loopback TCP, the network client thread and the application state in mode Client; CAT
// programs (Hamlib's rigctl) on proxy ports of either side.

#include "civ-sim/civ_simulator.h"
#include "comm/network/network_client.h"
#include "comm/network/tcp_serial_bridge.h"
#include "comm/serial_link_engine.h"
#include "gui/app/app_test_support.h"
#include "gui/app/command_send.h"
#include "gui/app/emulated_radio_fixture.h"
#include "gui/app/frame_core.h"
#include "gui/app/link_control.h"
#include "gui/app/radio_events.h"
#include "gui/app/tuning.h"
#include "platform/thread.h"
#include "support/rigctl.h"
#include "support/virtual_serial_pair.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace tavirex {
namespace {

using namespace std::chrono_literals;
using civsim::CivSimulator;
using test_support::rigctl;
using test_support::VirtualSerialPair;
using testing_support::run_frames_until;

class NetworkIntegrationTest : public testing_support::EmulatedRadioFixture {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EmulatedRadioFixture::SetUp());
        state.settings.connection_mode = ConnectionMode::Client;
        state.settings.network_client_ip = "127.0.0.1";
        state.settings.baud_rate = 115200;
    }
    void TearDown() override {
        EmulatedRadioFixture::TearDown();
        stop_server();
    }
    // The server's bridge on its own thread, listening on `port` (0: any free port), which the client takes.
    void start_server(std::optional<std::string> proxies = {}, std::uint16_t port = 0) {
        server_stop = std::make_shared<std::atomic<bool>>(false);
        TcpSerialBridgeArgs args{sim->port_path(), std::move(proxies), server_stop, 115200, port, 0x94,
                                 "127.0.0.1",      std::nullopt,       nullptr};
        bridge = std::make_unique<TcpSerialBridge>(
            std::move(args), TcpSerialBridgeIo{SystemClock::instance(), server_console,
                                               serial_port_text_opener(sim->port_path(), 115200)});
        ASSERT_TRUE(bridge->start());
        state.settings.network_server_port = bridge->listening_address().port();
        auto thread = start_thread("bridge-test", [this] {
            while (!server_stop->load())
                bridge->run_pass();
            bridge->stop();
        });
        ASSERT_TRUE(thread.ok());
        server = std::move(*thread);
    }
    void stop_server() {
        if (server_stop) server_stop->store(true);
        server.join();
    }
    void connect_and_sync() {
        ASSERT_TRUE(connect(state, repaint).ok());
        ASSERT_TRUE(run_frames_until(state, repaint, 8s, [&] { return state.link.synced; }))
            << state.link.status_text;
        EXPECT_TRUE(state.link.network_link_active);
    }

    RecordingConsole server_console;
    StopFlag server_stop;
    std::unique_ptr<TcpSerialBridge> bridge;
    JoinHandle server;
};

TEST_F(NetworkIntegrationTest, TheClientTunesTheRemoteRadioAndFollowsItsKnob) {
    start_server();
    connect_and_sync();
    ASSERT_NO_FATAL_FAILURE(tune_and_follow_the_radio_knob());

    // Keyed through the network, unkeyed by Disconnect before the client thread ends.
    key_then_disconnect(2s);
}

TEST_F(NetworkIntegrationTest, PowerOnThroughTheNetworkWakesTheRadio) {
    civsim::CivSimOptions off;
    off.radio.start_powered = false;
    auto started = CivSimulator::start(off);
    ASSERT_TRUE(started.ok());
    sim = std::move(*started);
    start_server();
    ASSERT_TRUE(connect(state, repaint).ok());
    send_command(state, make_flag_command(RadioCommandKind::SetPower, true));
    EXPECT_TRUE(run_frames_until(state, repaint, 8s,
                                 [&] { return sim->radio_state().powered && state.link.synced; }));
}

TEST_F(NetworkIntegrationTest, NoServerThenAServerAndAServerThatCloses) {
    // Nothing listens yet on the port the server will take.
    {
        auto probe = TcpListener::bind(*parse_socket_address("127.0.0.1:0"));
        ASSERT_TRUE(probe.ok());
        state.settings.network_server_port = probe->local_address().port();
    }
    ASSERT_TRUE(connect(state, repaint).ok());
    ASSERT_TRUE(run_frames_until(state, repaint, 4s, [&] {
        return state.link.status_text.find("injoignable") != std::string::npos;
    })) << state.link.status_text;
    EXPECT_TRUE(state.link.connected) << "still trying";

    // The server comes up on that port: the next attempt, within 3.5 s, connects and synchronises.
    const std::uint16_t port = state.settings.network_server_port;
    ASSERT_NO_FATAL_FAILURE(start_server(std::nullopt, port));
    ASSERT_EQ(state.settings.network_server_port, port);
    ASSERT_TRUE(run_frames_until(state, repaint, 8s, [&] { return state.link.synced; }));

    // The server stops: the client reports a lost server and the state disconnects with its text.
    stop_server();
    EXPECT_TRUE(run_frames_until(state, repaint, 3s, [&] { return !state.link.connected; }));
    EXPECT_EQ(state.link.status_text, "Liaison serveur perdue.");
}

TEST_F(NetworkIntegrationTest, RigctlWorksOnAProxyPortOfEitherSide) {
    auto client_side = VirtualSerialPair::open();
    auto server_side = VirtualSerialPair::open();
    ASSERT_TRUE(client_side && server_side);
    start_server(server_side->program_end());
    state.settings.proxy_port_name = client_side->program_end();
    connect_and_sync();
    // The state push selects each VFO in turn to write it: a CAT program that opens meanwhile sees the radio
    // on whichever VFO the push is writing (and Hamlib's open keeps that one). Open it once the radio holds
    // the program's state.
    ASSERT_TRUE(run_frames_until(state, repaint, 5s, [&] {
        const auto& radio = sim->radio_state();
        return radio.vfo == state.radio.active_vfo && radio.vfo_hz[0] == state.radio.vfos[0].hz &&
               radio.vfo_hz[1] == state.radio.vfos[1].hz;
    }));

    // The client's virtual transceiver: answered from the mirror, sets forwarded through the network. Right
    // after the synchronisation the state push is still on its way to the radio (and its read-back to the
    // mirror), so the mirror is asked again until it has caught up, for at most 5 s.
    auto read = rigctl(client_side->cat_end(), {"f"});
    ASSERT_TRUE(read.ok()) << read.error();
    for (const auto until = std::chrono::steady_clock::now() + 5s;
         std::stoull(read.value()) != sim->radio_state().frequency() &&
         std::chrono::steady_clock::now() < until;) {
        (void)run_frames_until(state, repaint, 200ms, [] { return false; });
        read = rigctl(client_side->cat_end(), {"f"});
        ASSERT_TRUE(read.ok()) << read.error();
    }
    EXPECT_EQ(std::stoull(read.value()), sim->radio_state().frequency());
    auto set = rigctl(client_side->cat_end(), {"F", "7050000"});
    ASSERT_TRUE(set.ok()) << set.error();
    EXPECT_TRUE(
        run_frames_until(state, repaint, 3s, [&] { return sim->radio_state().vfo_hz[0] == 7050000; }));

    // The server's proxy port carries the radio's raw traffic.
    auto raw = rigctl(server_side->cat_end(), {"F", "7060000", "f"});
    ASSERT_TRUE(raw.ok()) << raw.error();
    EXPECT_EQ(sim->radio_state().vfo_hz[0], 7060000u);
    EXPECT_NE(raw.value().find("7060000"), std::string::npos) << raw.value();
}

// A CAT program on the server's raw proxy port while the remote program polls the radio through the same
// bridge: every answer rigctl reads is the one to its own request (an answer to the program's polls taken as
// its own makes rigctl fail, or read a wrong value). TAVIREX_PROXY_RUN_SECONDS sets how long (20 s by
// default).
TEST_F(NetworkIntegrationTest, ACatProgramOnAServerProxyPortGetsOnlyItsOwnAnswersWhileTheProgramPolls) {
    auto server_side = VirtualSerialPair::open();
    ASSERT_TRUE(server_side);
    start_server(server_side->program_end());
    connect_and_sync();
    const char* configured = std::getenv("TAVIREX_PROXY_RUN_SECONDS");
    const auto run_for = std::chrono::seconds(configured ? std::atoi(configured) : 20);
    std::atomic<bool> done{false};
    std::vector<std::string> failures;
    std::size_t sessions = 0;
    std::thread cat([&] {
        const auto end = std::chrono::steady_clock::now() + run_for;
        for (std::uint64_t hz = 7'010'000; std::chrono::steady_clock::now() < end; hz += 1000) {
            const std::string set = std::to_string(hz);
            auto run =
                rigctl(server_side->cat_end(), {"F", set, "f", "m", "F", std::to_string(hz + 500), "f"});
            ++sessions;
            if (!run.ok()) {
                failures.push_back(run.error());
                continue;
            }
            std::istringstream lines(run.value());
            std::string first, mode, passband, second;
            std::getline(lines, first);
            std::getline(lines, mode);
            std::getline(lines, passband);
            std::getline(lines, second);
            if (first != set || second != std::to_string(hz + 500) || mode.empty())
                failures.push_back(run.value());
        }
        done = true;
    });
    (void)run_frames_until(state, repaint, run_for + 30s, [&] { return done.load(); });
    cat.join();
    RecordProperty("rigctl_sessions", static_cast<int>(sessions));
    EXPECT_GT(sessions, 0u);
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << sessions << ", first: " << failures.front();
}

} // namespace
} // namespace tavirex
