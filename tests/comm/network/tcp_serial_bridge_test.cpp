// The server's bridge with real parts: the emulated radio on a pseudo-terminal, loopback TCP clients and
// proxy pseudo-terminal pairs.

#include "comm/network/tcp_serial_bridge.h"
#include "comm/serial_link_engine.h"
#include "network_test_support.h"
#include "platform/pseudo_terminal.h"
#include "platform/thread.h"

#include <fmt/format.h>
#include <mutex>
#include <sys/resource.h>

namespace tavirex {
namespace {

using namespace std::chrono_literals;
using test::eventually;
using test::hex;
using test::RawPeer;

const auto kFrequencyQuery = hex("FE FE 94 E0 03 FD");
const auto kFrequencyReply = hex("FE FE E0 94 03 00 40 07 14 00 FD");
const auto kUnkey = hex("FE FE 94 E0 1C 00 00 FD");

// What the bridge told its guard, with how often the radio had heard the unkey at each.
struct GuardTold {
    std::atomic<std::size_t> unkeys_written{0};
    std::mutex mutex;
    std::vector<std::pair<std::string, std::size_t>> told;
    void add(std::string what, std::size_t unkeys) {
        std::lock_guard lock(mutex);
        told.emplace_back(std::move(what), unkeys);
    }
    std::vector<std::pair<std::string, std::size_t>> all() {
        std::lock_guard lock(mutex);
        return told;
    }
};

class RecordingGuard final : public KeyGuard {
  public:
    explicit RecordingGuard(std::shared_ptr<GuardTold> told) : told_(std::move(told)) {}
    void arm(std::span<const std::uint8_t>) override { told_->add("arm", told_->unkeys_written); }
    void disarm() override { told_->add("disarm", told_->unkeys_written); }

  private:
    std::shared_ptr<GuardTold> told_;
};

// The radio's port, counting the unkeys written to it.
class CountingRadio final : public SerialIo {
  public:
    CountingRadio(std::unique_ptr<SerialIo> port, std::shared_ptr<GuardTold> told)
        : port_(std::move(port)), told_(std::move(told)) {}
    PortRead read(std::span<std::uint8_t> buffer) override { return port_->read(buffer); }
    Status write_all(std::span<const std::uint8_t> bytes) override {
        Status written = port_->write_all(bytes);
        if (written && std::equal(bytes.begin(), bytes.end(), kUnkey.begin(), kUnkey.end()))
            ++told_->unkeys_written;
        return written;
    }
    Status drain() override { return port_->drain(); }
    int wait_descriptor() const override { return port_->wait_descriptor(); }

  private:
    std::unique_ptr<SerialIo> port_;
    std::shared_ptr<GuardTold> told_;
};

struct BridgeFixture : ::testing::Test {
    void SetUp() override {
        sim = test::start_simulator();
        ASSERT_TRUE(sim);
    }
    // Starts the bridge on an ephemeral port (or `port`) and runs its passes on a thread.
    void start_bridge(std::string allowed = "127.0.0.1/8", std::optional<std::string> proxies = {},
                      std::uint16_t port = 0, bool on_a_thread = true) {
        auto events = make_channel<RadioEvent>();
        status_rx.emplace(std::move(events.receiver));
        TcpSerialBridgeArgs args{sim->port_path(),   std::move(proxies),       stop,   115200, port, 0x94,
                                 std::move(allowed), std::move(events.sender), nullptr};
        args.start_guard = [told = guard_told](int) -> std::unique_ptr<KeyGuard> {
            return std::make_unique<RecordingGuard>(told);
        };
        auto open = serial_port_text_opener(sim->port_path(), 115200);
        bridge = std::make_unique<TcpSerialBridge>(
            std::move(args),
            TcpSerialBridgeIo{SystemClock::instance(), console,
                              [open, told = guard_told]() -> Result<std::unique_ptr<SerialIo>> {
                                  auto opened = open();
                                  if (!opened) return opened;
                                  return std::unique_ptr<SerialIo>(
                                      std::make_unique<CountingRadio>(std::move(*opened), told));
                              },
                              [this](std::span<const WaitedDescriptor> waited, Duration timeout) {
                                  ++waits;
                                  wait_for_descriptors(waited, timeout);
                              },
                              [n = notices] { return n->load(); }});
        started = bridge->start();
        if (!started) return;
        this->port = bridge->listening_address().port();
        if (!on_a_thread) return;
        auto thread = start_thread("bridge-test", [this] {
            while (!stop->load())
                bridge->run_pass();
            bridge->stop();
        });
        ASSERT_TRUE(thread.ok());
        runner = std::move(*thread);
    }
    void TearDown() override {
        stop->store(true);
        if (runner.joinable()) runner.join();
    }
    std::optional<RawPeer> connect(const char* source = nullptr) {
        auto peer = RawPeer::connect(port, source);
        EXPECT_TRUE(peer.has_value());
        return peer;
    }
    bool console_says(std::string_view fragment, Duration timeout = 2s) {
        return eventually([&] { return console.count(fragment) > 0; }, timeout);
    }

    std::unique_ptr<civsim::CivSimulator> sim;
    StopFlag stop = std::make_shared<std::atomic<bool>>(false);
    // The process's ending and stops as the test hands them in.
    struct Notices {
        std::atomic<bool> ending{false};
        std::atomic<std::uint64_t> stops{0};
        ProcessNotices load() const { return {ending.load(), stops.load()}; }
    };
    std::shared_ptr<Notices> notices = std::make_shared<Notices>();
    std::shared_ptr<GuardTold> guard_told = std::make_shared<GuardTold>();
    RecordingConsole console;
    std::optional<Receiver<RadioEvent>> status_rx;
    std::unique_ptr<TcpSerialBridge> bridge;
    bool started = false;
    std::uint16_t port = 0;
    std::atomic<int> waits{0}; // the passes' closing waits
    JoinHandle runner;
};

std::vector<std::uint8_t> read_pty(PseudoTerminal& pty, Duration timeout) {
    std::vector<std::uint8_t> got;
    const Instant end = SteadyClock::now() + timeout;
    std::array<std::uint8_t, 512> chunk{};
    while (SteadyClock::now() < end) {
        const PortRead r = pty.read(chunk, 20ms);
        if (r.outcome == ReadOutcome::Data) got.insert(got.end(), chunk.begin(), chunk.begin() + r.count);
    }
    return got;
}

bool contains(const std::vector<std::uint8_t>& haystack, const std::vector<std::uint8_t>& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

TEST_F(BridgeFixture, EachSideGetsTheAnswersToItsOwnRequestsAndEveryoneTheRadiosReports) {
    auto cat_a = PseudoTerminal::open();
    auto cat_b = PseudoTerminal::open();
    ASSERT_TRUE(cat_a.ok() && cat_b.ok());
    start_bridge("127.0.0.1", cat_a->slave_path() + "; /dev/nonexistent-proxy ," + cat_b->slave_path());
    ASSERT_TRUE(started);
    EXPECT_TRUE(console_says("Impossible d'ouvrir le port proxy /dev/nonexistent-proxy sur le serveur"));
    EXPECT_EQ(console.count("Port proxy virtuel local"), 2u);
    auto client = connect();
    ASSERT_TRUE(client);
    ASSERT_TRUE(console_says("Client réseau connecté : 127.0.0.1:"));

    // The client's poll and the radio's answer to it stay between them: a CAT program would take that
    // answer for the one to its own request.
    client->send("FE FE 94 E0 03 FD");
    EXPECT_TRUE(client->receives(kFrequencyReply, 3s));
    const auto seen_a = read_pty(*cat_a, 300ms);
    EXPECT_FALSE(contains(seen_a, kFrequencyQuery));
    EXPECT_FALSE(contains(seen_a, kFrequencyReply));

    // A CAT program's request reaches the radio and the client; its answer goes back to it (and to the
    // client, which sees all the radio says), never to the other proxy port.
    (void)read_pty(*cat_b, 100ms);
    ASSERT_TRUE(cat_a->write_all(hex("FE FE 94 E0 04 FD")).ok());
    EXPECT_TRUE(client->receives(hex("FE FE 94 E0 04 FD"), 2s));
    EXPECT_TRUE(client->receives(hex("FE FE E0 94 04 01 01 FD"), 2s));
    EXPECT_TRUE(contains(read_pty(*cat_a, 300ms), hex("FE FE E0 94 04 01 01 FD")));
    const auto seen_b = read_pty(*cat_b, 300ms);
    EXPECT_FALSE(contains(seen_b, hex("FE FE 94 E0 04 FD")));
    EXPECT_FALSE(contains(seen_b, hex("FE FE E0 94 04 01 01 FD")));

    // The radio's own reports (its knob turned) reach every side.
    sim->turn_knob(1000);
    const auto report = hex("FE FE 00 94 00 00 50 07 14 00 FD");
    EXPECT_TRUE(client->receives(report, 2s));
    EXPECT_TRUE(contains(read_pty(*cat_a, 300ms), report));
    EXPECT_TRUE(contains(read_pty(*cat_b, 300ms), report));
}

// Both sides ask at once, over and over, with the radio echoing every request: each gets its own echoes and
// answers only, every one of them.
TEST_F(BridgeFixture, InterleavedRequestsOfTheClientAndTwoCatProgramsEachGetTheirOwnAnswers) {
    sim->set_echo(true);
    auto cat_a = PseudoTerminal::open();
    auto cat_b = PseudoTerminal::open();
    ASSERT_TRUE(cat_a.ok() && cat_b.ok());
    start_bridge("127.0.0.1", cat_a->slave_path() + ";" + cat_b->slave_path());
    ASSERT_TRUE(started);
    auto client = connect();
    ASSERT_TRUE(console_says("Client réseau connecté"));
    const auto a_request = hex("FE FE 94 E0 25 00 FD");
    const auto b_request = hex("FE FE 94 E0 04 FD");
    for (int i = 0; i < 30; ++i) {
        client->send("FE FE 94 E0 03 FD");
        ASSERT_TRUE(cat_a->write_all(a_request).ok());
        ASSERT_TRUE(cat_b->write_all(b_request).ok());
        std::this_thread::sleep_for(5ms);
    }
    const auto seen_a = read_pty(*cat_a, 800ms);
    const auto seen_b = read_pty(*cat_b, 100ms);
    const auto count = [](const std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& frame) {
        std::size_t n = 0;
        for (auto it = bytes.begin();
             (it = std::search(it, bytes.end(), frame.begin(), frame.end())) != bytes.end(); ++it)
            ++n;
        return n;
    };
    const auto a_answer = hex("FE FE E0 94 25 00 00 40 07 14 00 FD");
    const auto b_answer = hex("FE FE E0 94 04 01 01 FD");
    EXPECT_EQ(count(seen_a, a_request), 30u);
    EXPECT_EQ(count(seen_a, a_answer), 30u);
    EXPECT_EQ(count(seen_b, b_request), 30u);
    EXPECT_EQ(count(seen_b, b_answer), 30u);
    // Nothing else: the other side's requests and answers never arrive.
    EXPECT_EQ(seen_a.size(), 30 * (a_request.size() + a_answer.size()));
    EXPECT_EQ(seen_b.size(), 30 * (b_request.size() + b_answer.size()));
}

TEST_F(BridgeFixture, AnIdleBridgeSleepsUntilASocketOrPortHasSomething) {
    // A proxy pair whose CAT side is gone reads as hung up at once: it must not keep the bridge awake.
    auto gone = PseudoTerminal::open();
    ASSERT_TRUE(gone.ok());
    const std::string gone_path = gone->slave_path();
    auto cat = PseudoTerminal::open();
    ASSERT_TRUE(cat.ok());
    start_bridge("127.0.0.1", gone_path + ";" + cat->slave_path());
    ASSERT_TRUE(started);
    { auto closing = std::move(*gone); }
    auto client = connect();
    ASSERT_TRUE(console_says("Client réseau connecté"));
    client->send("FE FE 94 E0 03 FD");
    ASSERT_TRUE(client->receives(kFrequencyReply, 3s));

    // Nothing moves for a second: a pass waits up to a quarter of a second (a loop on short sleeps or
    // ready descriptors would make hundreds of passes).
    const int before = waits.load();
    std::this_thread::sleep_for(1s);
    EXPECT_GT(waits.load(), 0);
    EXPECT_LT(waits.load() - before, 20);
    // And it still wakes at once for the CAT program and the client.
    ASSERT_TRUE(cat->write_all(hex("FE FE 94 E0 04 FD")).ok());
    EXPECT_TRUE(client->receives(hex("FE FE E0 94 04 01 01 FD"), 2s));
    client->send("FE FE 94 E0 03 FD");
    EXPECT_TRUE(client->receives(kFrequencyReply, 2s));
}

TEST_F(BridgeFixture, ASecondClientWaitsUntilTheFirstIsGone) {
    start_bridge();
    ASSERT_TRUE(started);
    auto first = connect();
    ASSERT_TRUE(console_says("Client réseau connecté"));
    auto second = connect();
    second->send("FE FE 94 E0 04 FD");
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(test::radio_heard(*sim, hex("FE FE 94 E0 04 FD"))); // queued, not read
    first.reset();
    EXPECT_TRUE(console_says("Client réseau déconnecté (EOF)"));
    EXPECT_TRUE(eventually([&] { return test::radio_heard(*sim, hex("FE FE 94 E0 04 FD")); }, 3s));
    EXPECT_TRUE(second->receives(hex("FE FE E0 94 04 01 01 FD"), 2s));
}

TEST_F(BridgeFixture, APeerOutsideTheAllowListIsRefusedWithALineNamingIt) {
    start_bridge("127.0.0.1");
    ASSERT_TRUE(started);
    auto stranger = connect("127.0.0.2");
    ASSERT_TRUE(stranger);
    const std::string source = stranger->stream.local_address().text();
    stranger->send("FE FE 94 E0 1C 00 01 FD");
    EXPECT_TRUE(stranger->closed_within(3s));
    EXPECT_TRUE(console_says(
        fmt::format("Client réseau refusé (adresse hors de network_allowed_peers) : {}", source)));
    EXPECT_EQ(console.count("Client réseau connecté"), 0u);
    EXPECT_FALSE(test::radio_heard(*sim, hex("FE FE 94 E0 1C 00 01 FD")));
    // The allowed address still gets in afterwards.
    auto friend_peer = connect("127.0.0.1");
    friend_peer->send("FE FE 94 E0 03 FD");
    EXPECT_TRUE(friend_peer->receives(kFrequencyReply, 3s));
}

TEST_F(BridgeFixture, AClientLostWhileKeyedIsUnkeyedAtOnce) {
    start_bridge();
    ASSERT_TRUE(started);
    auto client = connect();
    client->send("FE FE 94 E0 1C 00 01 FD");
    ASSERT_TRUE(eventually([&] { return sim->radio_state().transmit; }, 3s));
    client.reset(); // the client's process dies: its socket closes
    EXPECT_TRUE(eventually([&] { return !sim->radio_state().transmit; }, 2s));
    EXPECT_EQ(test::times_heard(*sim, kUnkey), 1u);
    EXPECT_TRUE(console_says("Client perdu pendant l'émission"));
}

// A CAT program on a proxy port keys, signing E1 (its keys are followed from any controller address): the
// radio is unkeyed when its program closes the port, when the bridge stops (a Disconnect, the close) and at
// the program's ending, and once the program runs again after a stop (the guard released it meanwhile: the
// bridge says so and holds no key); the guard is armed for the key and let go only once the release is
// written.
TEST_F(BridgeFixture, ACatProgramsKeyIsReleasedAtEveryDoorAndGuardedUntilThen) {
    enum class Door { PortClosed, Stop, Ending, Resumed };
    struct Case {
        const char* name;
        Door door;
        const char* line;
    };
    const Case cases[] = {
        {"its program closes the port", Door::PortClosed, "Programme CAT parti pendant l'émission"},
        {"the bridge stops", Door::Stop, "Arrêt du serveur pendant l'émission"},
        {"the program's ending", Door::Ending, "Fin du programme pendant l'émission"},
        {"back from a stop", Door::Resumed,
         "Programme suspendu pendant l'émission du programme CAT (port proxy "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        stop = std::make_shared<std::atomic<bool>>(false);
        notices = std::make_shared<Notices>();
        guard_told = std::make_shared<GuardTold>();
        auto cat = PseudoTerminal::open();
        ASSERT_TRUE(cat.ok());
        start_bridge("127.0.0.1", cat->slave_path());
        ASSERT_TRUE(started);
        ASSERT_TRUE(eventually([&] { return bridge->radio_open(); }, 3s));
        ASSERT_TRUE(cat->write_all(hex("FE FE 94 E1 1C 00 01 FD")).ok());
        ASSERT_TRUE(eventually([&] { return sim->radio_state().transmit; }, 3s));
        ASSERT_TRUE(eventually([&] { return bridge->guard_armed(); }, 1s)) << "keyed without the guard armed";
        const Instant at = SteadyClock::now();
        switch (c.door) {
        case Door::PortClosed:
            cat = Error{"closed"};
            break;
        case Door::Stop:
            stop->store(true);
            break;
        case Door::Ending:
            notices->ending = true;
            break;
        case Door::Resumed:
            notices->stops += 1;
            break;
        }
        ASSERT_TRUE(eventually([&] { return !sim->radio_state().transmit; }, 2s));
        EXPECT_LT(SteadyClock::now() - at, 400ms);
        EXPECT_EQ(test::times_heard(*sim, kUnkey), 1u);
        EXPECT_TRUE(console_says(c.line));
        // The guard is let go on the bridge's thread after the release is written, which the radio may
        // have heard first.
        EXPECT_TRUE(eventually([&] { return guard_told->all().size() >= 2; }, 2s))
            << "the guard was not let go";
        const auto told = guard_told->all();
        ASSERT_EQ(told.size(), 2u);
        EXPECT_EQ(told[0], (std::pair<std::string, std::size_t>{"arm", 0}));
        EXPECT_EQ(told[1], (std::pair<std::string, std::size_t>{"disarm", 1})) << "let go before the release";
        if (c.door != Door::Resumed) continue;
        EXPECT_FALSE(bridge->keyed());
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(console.count("Programme suspendu pendant l'émission"), 1u) << "said once";
        ASSERT_TRUE(cat->write_all(hex("FE FE 94 E1 1C 00 01 FD")).ok());
        EXPECT_TRUE(eventually([&] { return sim->radio_state().transmit; }, 1s)) << "a new key goes through";
        EXPECT_TRUE(eventually([&] { return bridge->guard_armed(); }, 1s));
    }
}

// Once the program is ending, no PTT on reaches the radio from anyone, however often sent; the rest of the
// traffic still flows.
TEST_F(BridgeFixture, AfterTheEndingNoKeyReachesTheRadio) {
    auto cat = PseudoTerminal::open();
    ASSERT_TRUE(cat.ok());
    start_bridge("127.0.0.1", cat->slave_path());
    ASSERT_TRUE(started);
    auto client = connect();
    ASSERT_TRUE(console_says("Client réseau connecté"));
    notices->ending = true;
    std::this_thread::sleep_for(100ms);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(cat->write_all(hex("FE FE 94 E0 1C 00 01 FD FE FE 94 E0 03 FD")).ok());
        client->send("FE FE 94 E1 1C 00 01 FD");
        std::this_thread::sleep_for(100ms);
    }
    client->forget();
    client->send("FE FE 94 E0 03 FD");
    EXPECT_TRUE(client->receives(kFrequencyReply, 3s));
    EXPECT_EQ(test::times_heard(*sim, hex("FE FE 94 E0 1C 00 01 FD")), 0u);
    EXPECT_EQ(test::times_heard(*sim, hex("FE FE 94 E1 1C 00 01 FD")), 0u);
    EXPECT_FALSE(sim->radio_state().transmit);
}

TEST_F(BridgeFixture, AClientSilentForThreeSecondsWhileKeyedIsUnkeyedButAnUnkeyedOneIsLeftAlone) {
    start_bridge();
    ASSERT_TRUE(started);
    auto idle = connect();
    idle->send("FE FE 94 E0 1C 00 01 FD");
    idle->send("FE FE 94 E0 1C 00 00 FD");
    ASSERT_TRUE(eventually([&] { return test::times_heard(*sim, kUnkey) == 1; }, 3s));
    const Instant keyed_at = SteadyClock::now();
    idle->send("FE FE 94 E0 1C 00 01 FD");
    ASSERT_TRUE(eventually([&] { return test::times_heard(*sim, kUnkey) == 2; }, 6s));
    EXPECT_GE(SteadyClock::now() - keyed_at, 2900ms);
    EXPECT_FALSE(sim->radio_state().transmit);
    EXPECT_TRUE(console_says("Client muet depuis 3 s pendant l'émission"));
    EXPECT_TRUE(bridge->has_client()); // still served: only the transmitter was at stake
}

TEST_F(BridgeFixture, TheRadioUnpluggedAndBackUnderAConnectedClient) {
    start_bridge();
    ASSERT_TRUE(started);
    auto client = connect();
    client->send("FE FE 94 E0 03 FD");
    ASSERT_TRUE(client->receives(kFrequencyReply, 3s));
    sim->hang_up();
    // The unplugged port reads as its stream's end (no byte and no error code): the line says so.
    EXPECT_TRUE(console_says("Port série physique déconnecté (EOF)"));
    EXPECT_EQ(console.count("Erreur de lecture port série physique"), 0u);
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(sim->come_back().ok());
    const std::string reopened = fmt::format("Port série physique {} ouvert", sim->port_path());
    EXPECT_TRUE(eventually([&] { return console.count(reopened) >= 2; }, 4s));
    client->forget();
    client->send("FE FE 94 E0 03 FD");
    EXPECT_TRUE(client->receives(kFrequencyReply, 3s)); // the same client, never dropped
    EXPECT_EQ(console.count("Client réseau connecté"), 1u);
}

TEST_F(BridgeFixture, ABindFailureIsToldToTheGuiAndTheStopUnkeysAKeyedClient) {
    auto taken = TcpListener::bind(*parse_socket_address("0.0.0.0:0"));
    ASSERT_TRUE(taken.ok());
    start_bridge("127.0.0.1", {}, taken->local_address().port());
    EXPECT_FALSE(started);
    EXPECT_EQ(console.count("Impossible de démarrer sur 0.0.0.0:"), 1u);
    auto status = status_rx->try_recv();
    ASSERT_TRUE(status);
    EXPECT_EQ(status.value->kind, RadioEventKind::Status);
    EXPECT_NE(status.value->text.find("Serveur réseau impossible sur 0.0.0.0:"), std::string::npos);

    taken = Error{"released"};
    start_bridge();
    ASSERT_TRUE(started);
    auto client = connect();
    client->send("FE FE 94 E0 1C 00 01 FD");
    ASSERT_TRUE(eventually([&] { return sim->radio_state().transmit; }, 3s));
    stop->store(true);
    runner.join();
    EXPECT_TRUE(eventually([&] { return !sim->radio_state().transmit; }, 2s));
    EXPECT_EQ(console.count("Serveur et ponts proxies arrêtés"), 1u);
}

// A CAT program on a server proxy port that asks and stops reading: what it cannot take at once is dropped
// for it and counted, and the client's traffic never waits for it.
TEST_F(BridgeFixture, AProxyWhoseProgramDoesNotReadNeverHoldsUpTheClient) {
    auto deaf = PseudoTerminal::open(); // nobody reads its master end
    ASSERT_TRUE(deaf.ok());
    start_bridge("127.0.0.1", deaf->slave_path());
    ASSERT_TRUE(started);
    auto client = connect();
    ASSERT_TRUE(console_says("Client réseau connecté"));
    std::vector<std::uint8_t> burst;
    for (int i = 0; i < 40; ++i) {
        const auto query = hex("FE FE 94 E0 03 FD");
        burst.insert(burst.end(), query.begin(), query.end());
    }
    const Instant filling = SteadyClock::now();
    while (bridge->proxy_writes_dropped() == 0 && SteadyClock::now() - filling < 20s) {
        ASSERT_TRUE(deaf->write_all(burst).ok());
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_GT(bridge->proxy_writes_dropped(), 0u);
    std::this_thread::sleep_for(1s); // the radio answers the bursts
    Duration worst{};
    for (int i = 0; i < 10; ++i) {
        client->forget();
        const Instant asked = SteadyClock::now();
        client->send("FE FE 94 E0 04 FD");
        ASSERT_TRUE(client->receives(hex("FE FE E0 94 04 01 01 FD"), 5s)) << i;
        worst = std::max(worst, SteadyClock::now() - asked);
    }
    RecordProperty("worst_round_trip_ms",
                   static_cast<int>(std::chrono::duration_cast<milliseconds>(worst).count()));
    RecordProperty("proxy_writes_dropped", static_cast<int>(bridge->proxy_writes_dropped()));
    EXPECT_LT(worst, 300ms) << std::chrono::duration_cast<milliseconds>(worst).count() << " ms";
    EXPECT_TRUE(bridge->has_client());
}

// A Connect right after a Disconnect starts a bridge while the old one may not have seen its stop flag: the
// new one waits for the old one to let go of the listening and radio ports, then binds and opens both.
TEST(TcpSerialBridgeTurn, ANewBridgeBindsOnceTheOldOneHasLetGo) {
    auto sim = test::start_simulator();
    ASSERT_TRUE(sim);
    std::uint16_t port = 0;
    {
        auto probe = TcpListener::bind(*parse_socket_address("0.0.0.0:0"));
        ASSERT_TRUE(probe.ok());
        port = probe->local_address().port();
    }
    const auto args = [&](StopFlag stop) {
        return TcpSerialBridgeArgs{sim->port_path(), {}, std::move(stop), 115200, port, 0x94, "127.0.0.1"};
    };
    RecordingConsole old_console, new_console;
    auto old_stop = std::make_shared<std::atomic<bool>>(false);
    auto old_bridge = start_thread("old-bridge", [&] { run_tcp_serial_bridge(args(old_stop), old_console); });
    ASSERT_TRUE(old_bridge.ok());
    ASSERT_TRUE(eventually([&] { return old_console.count("Port série physique") > 0; }, 4s));
    // The radio quiet for a moment: the old bridge sleeps its longest wait before it sees the flag.
    std::this_thread::sleep_for(300ms);
    old_stop->store(true);
    auto new_stop = std::make_shared<std::atomic<bool>>(false);
    auto new_bridge = start_thread("new-bridge", [&] { run_tcp_serial_bridge(args(new_stop), new_console); });
    ASSERT_TRUE(new_bridge.ok());
    old_bridge->join();
    EXPECT_TRUE(eventually([&] { return new_console.count("Serveur brut démarré") > 0; }, 3s));
    EXPECT_EQ(new_console.count("Impossible de démarrer"), 0u);
    EXPECT_TRUE(eventually(
        [&] { return new_console.count(fmt::format("Port série physique {} ouvert", sim->port_path())) > 0; },
        1s));
    auto client = RawPeer::connect(port);
    ASSERT_TRUE(client);
    client->send("FE FE 94 E0 03 FD");
    EXPECT_TRUE(client->receives(kFrequencyReply, 3s));
    new_stop->store(true);
    new_bridge->join();
}

// Out of descriptors, a waiting connection cannot be accepted and keeps the listener readable: the bridge
// closes it, writes one line, and leaves the listener alone for a while instead of spinning.
TEST_F(BridgeFixture, AnAcceptErrorClosesThatAttemptAndBacksOffWithOneLine) {
    start_bridge();
    ASSERT_TRUE(started);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // One descriptor kept for the client's socket; none left after it for the bridge to accept with.
    const int for_the_client = ::dup(0);
    const int lowest_free = ::dup(0);
    ASSERT_GE(for_the_client, 0);
    ASSERT_GT(lowest_free, for_the_client);
    ::close(lowest_free);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(lowest_free);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    ::close(for_the_client);
    const int before = waits.load();
    auto client = RawPeer::connect(port);
    std::this_thread::sleep_for(1500ms);
    const int passes = waits.load() - before;
    const bool closed = client && client->closed_within(500ms);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    ASSERT_TRUE(client);
    EXPECT_EQ(console.count("Erreur d'écoute réseau"), 1u);
    EXPECT_LT(passes, 30);
    EXPECT_TRUE(closed) << "the attempt that could not be taken is closed";
    EXPECT_EQ(console.count("Client réseau connecté"), 0u);
    // Descriptors back: the next client is served.
    auto next = connect();
    ASSERT_TRUE(next);
    next->send("FE FE 94 E0 03 FD");
    EXPECT_TRUE(next->receives(kFrequencyReply, 4s));
}

TEST_F(BridgeFixture, TheServedConnectionHasShortKeepAliveProbes) {
    start_bridge("127.0.0.1/8", {}, 0, false);
    ASSERT_TRUE(started);
    auto client = connect();
    const Instant end = SteadyClock::now() + 3s;
    while (!bridge->has_client() && SteadyClock::now() < end)
        bridge->run_pass();
    ASSERT_TRUE(bridge->has_client());
    EXPECT_EQ(bridge->client_keep_alive(),
              (TcpStream::KeepAlive{kBridgeKeepAliveIdle, kBridgeKeepAliveInterval, kBridgeKeepAliveCount}));
}

// A client that connected and says nothing (or whose network vanished without a close) keeps the server for
// 10 s at most: then a new client from the allowed peers takes its place; a stranger never does.
TEST_F(BridgeFixture, AClientSilentForTenSecondsGivesItsPlaceToANewOne) {
    start_bridge("127.0.0.1");
    ASSERT_TRUE(started);
    auto silent = connect();
    ASSERT_TRUE(console_says("Client réseau connecté"));
    silent->send("FE FE 94 E0 1C 00 01 FD");
    ASSERT_TRUE(eventually([&] { return sim->radio_state().transmit; }, 3s));
    const Instant last_word = SteadyClock::now();
    auto stranger = connect("127.0.0.2");
    auto newcomer = connect();
    ASSERT_TRUE(stranger && newcomer);
    newcomer->send("FE FE 94 E0 03 FD");
    // Not before 10 s of silence: the served client may just be thinking.
    std::this_thread::sleep_for(5s);
    EXPECT_FALSE(test::radio_heard(*sim, kFrequencyQuery));
    EXPECT_TRUE(newcomer->receives(kFrequencyReply, 8s));
    EXPECT_GE(SteadyClock::now() - last_word, 9900ms);
    EXPECT_LT(SteadyClock::now() - last_word, 12s);
    EXPECT_TRUE(stranger->closed_within(1s));
    EXPECT_EQ(console.count("Client réseau refusé"), 1u);
    EXPECT_TRUE(console_says("Client réseau muet depuis 10 s : connexion fermée, place au nouveau client."));
    EXPECT_TRUE(silent->closed_within(2s));
    EXPECT_FALSE(sim->radio_state().transmit);
    EXPECT_EQ(console.count("Client réseau connecté"), 2u);
}

TEST_F(BridgeFixture, AClientThatTalksKeepsItsPlace) {
    start_bridge();
    ASSERT_TRUE(started);
    auto talking = connect();
    ASSERT_TRUE(console_says("Client réseau connecté"));
    auto waiting = connect();
    waiting->send("FE FE 94 E0 04 FD");
    const Instant start = SteadyClock::now();
    while (SteadyClock::now() - start < 11s) {
        talking->send("FE FE 94 E0 03 FD");
        std::this_thread::sleep_for(500ms);
    }
    EXPECT_EQ(console.count("Client réseau connecté"), 1u);
    EXPECT_FALSE(test::radio_heard(*sim, hex("FE FE 94 E0 04 FD")));
    talking->forget();
    talking->send("FE FE 94 E0 03 FD");
    EXPECT_TRUE(talking->receives(kFrequencyReply, 3s));
}

} // namespace
} // namespace tavirex
