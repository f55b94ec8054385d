// The network client thread against real loopback sockets: no server, a text that is no address, a server
// that closes, and the wake-up block on the wire.

#include "comm/network/network_client.h"
#include "network_test_support.h"
#include "platform/thread.h"

#include <fmt/format.h>

namespace tavirex {
namespace {

using namespace std::chrono_literals;
using test::eventually;
using test::hex;

// Runs the real client thread for one test. start_client turns a LinkRequest into channels and a
// configuration, keeps the command sender and the event receiver on the test's side and gives the
// configuration to the thread; the test then watches the console, the status events and `ended`.
// Both sides share the stop flag, so a test may finish with the client still running: TearDown
// stops it.
struct ClientFixture : ::testing::Test {
    void start_client(std::string address, std::uint16_t port) {
        LinkRequest request{.connection_mode = ConnectionMode::Client,
                            .network_client_ip = std::move(address),
                            .network_server_port = port};
        auto setup = make_link_setup(request, stop, nullptr);
        commands.emplace(std::move(setup.gui_command_tx));
        events.emplace(std::move(setup.gui_event_rx));
        // Held by a shared_ptr so that the lambda can move the configuration out through its const
        // capture and stays copyable whatever the configuration holds.
        auto config = std::make_shared<ClientLinkConfig>(to_client_link_config(std::move(setup.config)));
        auto thread = start_thread("client-test", [config, this] {
            run_network_client(std::move(*config), NetworkClientHooks{&console});
            // Set only once the client has returned, so a test can poll for the thread's end with
            // a time-out instead of blocking in join.
            ended = true;
        });
        ASSERT_TRUE(thread.ok());
        client = std::move(*thread);
    }
    // The flag comes before the join, which would otherwise wait on a client still retrying. The
    // thread uses `this`, so it must be over before the members are destroyed.
    void TearDown() override {
        stop->store(true);
        client.join();
    }
    // Drains the channel: events of other kinds are thrown away, and a second call returns only
    // what arrived since the first.
    std::vector<RadioEvent> statuses() {
        std::vector<RadioEvent> out;
        while (auto e = events->try_recv())
            if (e.value->kind == RadioEventKind::Status) out.push_back(*e.value);
        return out;
    }
    // A port nothing listens on.
    static std::uint16_t free_port() {
        // Port 0 lets the system choose. The listener closes on return, so a connection to that
        // port is then refused.
        auto probe = TcpListener::bind(*parse_socket_address("127.0.0.1:0"));
        return probe->local_address().port();
    }
    TcpStream accept_from(TcpListener& listener) {
        std::optional<TcpStream> got;
        EXPECT_TRUE(eventually(
            [&] {
                // An accept that is ok but empty means that no connection is waiting yet; that and
                // an error both lead to another poll.
                auto a = listener.accept();
                if (a.ok() && a->has_value()) got.emplace(std::move((*a)->stream));
                return got.has_value();
            },
            3s));
        return std::move(*got);
    }

    StopFlag stop = std::make_shared<std::atomic<bool>>(false);
    RecordingConsole console;
    std::optional<Sender<RadioCommand>> commands;
    std::optional<Receiver<RadioEvent>> events;
    JoinHandle client;
    std::atomic<bool> ended{false};
};

TEST_F(ClientFixture, NoServerIsToldOnceAndTheStopFlagEndsItWithinOneAttempt) {
    const std::uint16_t port = free_port();
    start_client("127.0.0.1", port);
    // Attempts fall at about 0, 1.5 and 3 s, so the counts of one below show that repeated
    // failures are not told again.
    std::this_thread::sleep_for(3500ms); // three attempts, 1.5 s apart
    EXPECT_EQ(console.count(fmt::format("⏳ Connexion en cours vers le serveur 127.0.0.1:{}...\n", port)), 1u);
    EXPECT_EQ(console.count("injoignable"), 1u);
    const auto told = statuses();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].status, LinkStatusKind::ServerUnreachable);
    EXPECT_EQ(told[0].text, fmt::format("Serveur 127.0.0.1:{} injoignable, nouvel essai…", port));
    const Instant stopped = SteadyClock::now();
    stop->store(true);
    EXPECT_TRUE(eventually([&] { return ended.load(); }, 2500ms));
    EXPECT_LT(SteadyClock::now() - stopped, 2500ms);
    // The first statuses() call already took the unreachable status, so anything found now would
    // have come from the stop.
    EXPECT_EQ(console.count("Client TCP arrêté"), 0u);
    EXPECT_TRUE(statuses().empty()) << "no lost server: none was ever reached";
}

TEST_F(ClientFixture, AnAddressThatDoesNotReadGivesOneLineAndWaitsForTheStop) {
    // A host name, not a numeric address: the text itself is at fault, yet the GUI gets the same
    // status kind as for a server that does not answer.
    start_client("radio.local", 50005);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(console.count("⚠️ [Client] Adresse du serveur radio.local:50005 illisible"), 1u);
    const auto told = statuses();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].status, LinkStatusKind::ServerUnreachable);
    stop->store(true);
    EXPECT_TRUE(eventually([&] { return ended.load(); }, 2s));
}

TEST_F(ClientFixture, TheWakeUpBlockCrossesInOneWriteAndAServerThatClosesEndsTheThread) {
    // Bound before the client starts, so that its first attempt already finds a listener.
    auto listener = TcpListener::bind(*parse_socket_address("127.0.0.1:0"));
    ASSERT_TRUE(listener.ok());
    start_client("127.0.0.1", listener->local_address().port());
    TcpStream server = accept_from(*listener);
    ASSERT_TRUE(eventually(
        [&] { return console.count("🟢 Liaison TCP brute établie vers : 127.0.0.1:") == 1; }, 2s));

    (void)commands->send(make_flag_command(RadioCommandKind::SetPower, true));
    std::vector<std::uint8_t> wire;
    // 150 bytes of FE, then the 7 bytes of the power-on frame: 157 in all, to be found as one
    // unbroken run.
    std::vector<std::uint8_t> block(150, 0xFE);
    const auto power_on = hex("FE FE 94 E0 18 01 FD");
    block.insert(block.end(), power_on.begin(), power_on.end());
    EXPECT_TRUE(eventually(
        [&] {
            std::array<std::uint8_t, 4096> chunk{};
            const SocketRead r = server.receive(chunk, 10ms);
            if (r.outcome == SocketReadOutcome::Data)
                wire.insert(wire.end(), chunk.begin(), chunk.begin() + r.count);
            // Searched in all the bytes so far, because polls may come before the block and TCP
            // may deliver it over several reads.
            return std::search(wire.begin(), wire.end(), block.begin(), block.end()) != wire.end();
        },
        2s));

    { TcpStream gone = std::move(server); } // the server goes away
    // The stop flag is still down here: the closed connection alone must end the thread.
    EXPECT_TRUE(eventually([&] { return ended.load(); }, 2s));
    EXPECT_EQ(console.count("⚠️ [Client] Connexion interrompue par le serveur.\n"), 1u);
    EXPECT_EQ(console.count("🔴 Client TCP arrêté.\n"), 1u);
    const auto told = statuses();
    ASSERT_FALSE(told.empty());
    // Only the last status is checked, as others may have come while the link was up.
    EXPECT_EQ(told.back().text, "Liaison serveur perdue.");
    EXPECT_EQ(told.back().status, LinkStatusKind::ServerLost);
}

} // namespace
} // namespace tavirex
