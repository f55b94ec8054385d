// The serial link thread against the emulated radio on a real pseudo-terminal.

#include "civ-sim/civ_simulator.h"
#include "comm/cat_proxy.h"
#include "comm/civ_test_support.h"
#include "comm/serial_link.h"
#include "platform/pseudo_terminal.h"
#include "platform/thread.h"
#include "platform/thread_priority.h"
#include "support/temp_working_folder.h"

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sched.h>
#include <thread>

namespace tavirex {
namespace {

using namespace std::chrono_literals;
using civsim::CivSimOptions;
using civsim::CivSimulator;
using civsim::RecordedFrame;
using test::hex;
using K = RadioCommandKind;

// Compares whole frames, not fragments of them: a wake-up block matches only if its 150 leading FE
// bytes were recorded together with the command after them.
bool has_frame(const std::vector<RecordedFrame>& frames, const std::vector<std::uint8_t>& bytes) {
    return std::any_of(frames.begin(), frames.end(), [&](const auto& f) { return f.bytes == bytes; });
}

// Gives the simulator's own timestamp of the earliest match in recorded order. Dereference the
// result only once a wait has seen that frame, since it is empty otherwise.
std::optional<Instant> first_frame_at(const std::vector<RecordedFrame>& frames,
                                      const std::vector<std::uint8_t>& bytes) {
    for (const auto& f : frames)
        if (f.bytes == bytes) return f.at;
    return std::nullopt;
}

// The condition is tried before the clock is looked at, so something already true passes even with
// a zero timeout, and something that turns true during the last 5 ms sleep still counts. The time
// `done` itself takes is not cut short: with a blocking condition such as CatClient::ask the total
// can overrun `timeout`.
template <class Predicate> bool eventually(Predicate done, Duration timeout) {
    const Instant end = SteadyClock::now() + timeout;
    while (!done()) {
        if (SteadyClock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// A running link thread on the simulator's port, seen from the GUI's side of its channels.
struct LinkOverPty : ::testing::Test {
    // Has to run before start_link, which reads the port path from `sim`.
    void start_sim(CivSimOptions options = {}) {
        auto started = CivSimulator::start(std::move(options));
        ASSERT_TRUE(started.ok()) << started.error();
        sim = std::move(*started);
    }
    // Splits the setup in two: the GUI ends of both channels stay in the fixture, while the config
    // goes to the thread. `proxy` is the list of CAT ports, separated by semicolons; empty means
    // none.
    void start_link(std::string proxy = {}) {
        LinkRequest request;
        request.port_name = sim->port_path();
        request.proxy_port_name = std::move(proxy);
        auto setup = make_link_setup(request, stop, nullptr);
        commands.emplace(std::move(setup.gui_command_tx));
        events.emplace(std::move(setup.gui_event_rx));
        // By-value captures are const inside the lambda, so the config is reached through a
        // shared_ptr, which lets the body move it out. The body must therefore run once.
        auto config = std::make_shared<LinkConfig>(std::move(setup.config));
        // Taken before the thread starts, so delays measured from it include the thread's
        // start-up.
        started_at = SteadyClock::now();
        // The thread keeps a pointer to the fixture's console, so it has to be joined before the
        // fixture is destroyed; TearDown sees to that.
        auto thread = start_thread("serial-link", [config, this] {
            run_serial_link(std::move(*config), SerialLinkHooks{&console, {}});
        });
        ASSERT_TRUE(thread.ok());
        link = std::move(*thread);
    }
    // Runs after a failed ASSERT too, so a test that gives up early still stops its link. Tests
    // that join the link themselves come here with a handle already joined.
    void TearDown() override {
        stop->store(true);
        link.join();
    }
    void send(const RadioCommand& command) { (void)commands->send(command); }
    // Waits for at least `n` lines, so a surplus goes unnoticed here; tests that need an exact
    // number check console.count afterwards.
    bool line_count_reaches(std::string_view fragment, std::size_t n, Duration timeout) {
        return eventually([&] { return console.count(fragment) >= n; }, timeout);
    }
    // Takes events until one satisfies `wanted`.
    template <class Predicate> std::optional<RadioEvent> wait_event(Predicate wanted, Duration timeout) {
        // Events that do not match are thrown away, so successive waits must follow the order in
        // which the link sends them. Receiving in 20 ms slices lets the deadline be checked while
        // the channel is silent.
        const Instant end = SteadyClock::now() + timeout;
        while (SteadyClock::now() < end) {
            auto got = events->recv_for(20ms);
            if (got && wanted(*got.value)) return *got.value;
        }
        return std::nullopt;
    }

    // Members are destroyed in reverse order, so the simulator and the console, both used by the
    // link, are declared before it and outlive it.
    std::unique_ptr<CivSimulator> sim;
    RecordingConsole console;
    StopFlag stop = std::make_shared<std::atomic<bool>>(false);
    std::optional<Sender<RadioCommand>> commands;
    std::optional<Receiver<RadioEvent>> events;
    Instant started_at;
    JoinHandle link;
};

// Printed at each passage from standby to active, so a count of 1 means the first probe was
// answered and a count of 2 that the radio was found again after a loss.
constexpr std::string_view kActiveLine = "🟢 Radio détectée ACTIVE. Sortie de veille.\n";

TEST_F(LinkOverPty, StandbyWithTheRadioOffThenWakeUpAndPolling) {
    CivSimOptions options;
    options.radio.start_powered = false;
    start_sim(options);
    start_link();
    ASSERT_TRUE(line_count_reaches(
        fmt::format("🟢 Port série physique local {} ouvert.\n", sim->port_path()), 1, 1s));
    const auto probe = hex("FE FE 94 E0 03 FD");
    ASSERT_TRUE(sim->wait_for([&](const auto& f) { return has_frame(f, probe); }, 3s));
    // The wait above has just seen this frame, so the optional holds a value.
    const auto probe_at = *first_frame_at(sim->frames(), probe);
    // The first probe is due 2 s after the start. The margins on both sides are there because this
    // runs on the real clock and a real scheduler.
    EXPECT_GT(probe_at - started_at, 1800ms);
    EXPECT_LT(probe_at - started_at, 2600ms);
    // A radio that is off leaves the probe unanswered. This also makes sure that the active line
    // awaited further down comes from the wake-up.
    EXPECT_EQ(console.count(kActiveLine), 0u);

    send(make_flag_command(K::SetPower, true));
    // The simulator records the preamble and the command as one frame of 157 bytes: 150 times FE,
    // then the 7 bytes of the power-on command.
    auto wake = test::concat({std::vector<std::uint8_t>(150, 0xFE), hex("FE FE 94 E0 18 01 FD")});
    ASSERT_TRUE(sim->wait_for([&](const auto& f) { return has_frame(f, wake); }, 2s));
    EXPECT_EQ(console.count("⚡ Transmission locale du signal de réveil (150 x 0xFE)...\n"), 1u);
    ASSERT_TRUE(line_count_reaches(kActiveLine, 1, 2s));
    EXPECT_TRUE(sim->radio_state().powered);
    // A meter query goes out only to an active radio, so this frame shows that polling has
    // started.
    ASSERT_TRUE(sim->wait_for([](const auto& f) { return has_frame(f, hex("FE FE 94 E0 15 01 FD")); }, 2s));
    EXPECT_TRUE(wait_event(
        [](const RadioEvent& e) { return e.kind == RadioEventKind::Frequency && e.hz == 14'074'000; }, 2s));
}

TEST_F(LinkOverPty, HangUpIsReportedAndThePortReopensUnderTheSamePath) {
    start_sim();
    start_link();
    ASSERT_TRUE(line_count_reaches(kActiveLine, 1, 4s));
    sim->hang_up();
    const Instant hung_up = SteadyClock::now();
    // Only the fixed start of the line is matched, since the rest is the system's error text.
    ASSERT_TRUE(line_count_reaches("⚠️ Erreur d'I/O détectée sur le port série local : ", 1, 1s));
    auto status = wait_event(
        [](const RadioEvent& e) {
            return e.kind == RadioEventKind::Status && e.status == LinkStatusKind::PortSuspended;
        },
        1s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->text.starts_with("Liaison série suspendue : ")) << status->text;
    EXPECT_GT(status->text.size(), std::string_view("Liaison série suspendue : ").size());

    // After a loss the link tries the port at once, then every 2 s. With the port away for 300 ms,
    // the first try misses it and the next one, about 2 s after the hang-up, finds it; hence the
    // bounds of 1700 and 3000 ms below.
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(sim->come_back().ok());
    ASSERT_TRUE(line_count_reaches("Port série physique local", 2, 3s));
    const auto reopened_after = SteadyClock::now() - hung_up;
    EXPECT_GT(reopened_after, 1700ms);
    EXPECT_LT(reopened_after, 3000ms);
    ASSERT_TRUE(line_count_reaches(kActiveLine, 2, 3s)) << "the probe finds the radio again";
    // The PortOpened of the first opening came before PortSuspended and was discarded by that
    // wait, so a match here can only be the reopening.
    EXPECT_TRUE(wait_event(
        [&](const RadioEvent& e) {
            return e.kind == RadioEventKind::Status && e.status == LinkStatusKind::PortOpened &&
                   e.text == sim->port_path();
        },
        1s))
        << "the GUI is told the port is open again";
    // The failed try while the port was away must not repeat the I/O error line.
    EXPECT_EQ(console.count("⚠️ Erreur d'I/O"), 1u);
}

TEST_F(LinkOverPty, DisconnectWhileTransmittingUnkeysBeforeTheThreadEnds) {
    start_sim();
    start_link();
    ASSERT_TRUE(line_count_reaches(kActiveLine, 1, 4s));
    send(make_flag_command(K::SetPtt, true));
    // The radio must really be keyed first, otherwise the unkeying checked below would prove
    // nothing.
    ASSERT_TRUE(
        sim->wait_for([](const auto& f) { return has_frame(f, hex("FE FE 94 E0 1C 00 01 FD")); }, 1s));
    // What disconnect does: PTT off and Stop, then the flag.
    send(make_flag_command(K::SetPtt, false));
    send(make_command(K::Stop));
    // Raised after both commands are queued, so the link finds them waiting when it notices the
    // flag.
    stop->store(true);
    const Instant flagged = SteadyClock::now();
    link.join();
    EXPECT_LT(SteadyClock::now() - flagged, 500ms);
    // Joining the link does not mean the simulator has read its last bytes from the
    // pseudo-terminal yet, so the frame is still waited for.
    EXPECT_TRUE(
        sim->wait_for([](const auto& f) { return has_frame(f, hex("FE FE 94 E0 1C 00 00 FD")); }, 500ms));
    EXPECT_FALSE(sim->radio_state().transmit);
    // Events already queued are delivered before the channel reports Closed, so they are drained
    // first. Closed then shows that the link's sending end is gone.
    while (events->try_recv()) {
    }
    EXPECT_EQ(events->try_recv().status, RecvStatus::Closed);
}

TEST_F(LinkOverPty, StopFlagAlreadySetEndsBeforeTheFirstPass) {
    start_sim();
    stop->store(true);
    start_link();
    link.join();
    // The processor and priority settings are reported before the flag is looked at, so these two
    // lines appear even though the port is not opened.
    EXPECT_EQ(console.count("Linux Affinity: "), 1u);
    EXPECT_EQ(console.count("Linux Priority: "), 1u);
    EXPECT_EQ(console.count("Port série physique local"), 0u);
    EXPECT_TRUE(sim->frames().empty());
    EXPECT_EQ(events->try_recv().status, RecvStatus::Closed);
}

TEST_F(LinkOverPty, GarbageFragmentsAndEchoDoNotStopTheReplies) {
    CivSimOptions options;
    options.echo = true;
    start_sim(options);
    // Both disturbances are on before the link starts, so the reply to its very first probe
    // already has to get through them.
    sim->set_garbage(true);
    sim->set_fragmented(true);
    start_link();
    ASSERT_TRUE(line_count_reaches(kActiveLine, 1, 4s));
    // From 14'074'000 Hz, 1000 Hz up gives the 14'075'000 awaited below.
    sim->turn_knob(1000);
    EXPECT_TRUE(wait_event(
        [](const RadioEvent& e) { return e.kind == RadioEventKind::Frequency && e.hz == 14'075'000; }, 2s));
}

TEST_F(LinkOverPty, ServerModeOnlyRunsTheBridgeUntilTheStopFlag) {
    start_sim();
    LinkRequest request;
    request.connection_mode = ConnectionMode::Server;
    request.port_name = sim->port_path();
    request.network_server_port = 50123;
    auto setup = make_link_setup(request, stop, nullptr);
    std::atomic<bool> bridge_ran{false};
    // Stands in for the network bridge, so no socket is opened. It refers to locals of this test,
    // which is why the link is joined before the test returns. Like the real call, it holds the
    // link thread until the flag is raised.
    SerialLinkHooks hooks{&console, [&](TcpSerialBridgeArgs args) {
                              EXPECT_EQ(args.port_name, sim->port_path());
                              EXPECT_EQ(args.network_server_port, 50123);
                              bridge_ran = true;
                              while (!args.stop_flag->load())
                                  std::this_thread::sleep_for(5ms);
                          }};
    auto config = std::make_shared<LinkConfig>(std::move(setup.config));
    auto thread = start_thread("serial-link", [&, config] { run_serial_link(std::move(*config), hooks); });
    ASSERT_TRUE(thread.ok());
    link = std::move(*thread);
    EXPECT_TRUE(eventually([&] { return bridge_ran.load(); }, 1s));
    EXPECT_EQ(console.count("🖥️ [Intercepteur] Mode SERVEUR actif sur le port réseau 50123\n"), 1u);
    // Leaves the link time to write a probe or open the port if it were going to, so that the
    // empty frame list below means something.
    std::this_thread::sleep_for(100ms);
    stop->store(true);
    const Instant flagged = SteadyClock::now();
    link.join();
    EXPECT_LT(SteadyClock::now() - flagged, 400ms);
    EXPECT_TRUE(sim->frames().empty()) << "the link itself never touched the radio";
    EXPECT_FALSE(setup.gui_event_rx.try_recv());
}

// A CAT program on the far end of a proxy port.
struct CatClient {
    // Holds the program's end of the pair: destroying the client closes it, which is how the tests
    // make a CAT program vanish.
    PseudoTerminal pty;
    // Bytes received after the end of the last returned frame, kept for the next call.
    std::vector<std::uint8_t> pending;

    // Returns the first complete frame, or nothing at the timeout. Requests and answers are not
    // matched: an answer that arrives after its own timeout is what the next call returns.
    std::optional<std::vector<std::uint8_t>> ask(std::string_view request, Duration timeout = 1s) {
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void.
        EXPECT_TRUE(pty.write_all(hex(request)).ok());
        const Instant end = SteadyClock::now() + timeout;
        std::array<std::uint8_t, 256> chunk{};
        while (SteadyClock::now() < end) {
            // FD closes a CI-V frame. A read may bring part of a frame or several, so the buffer
            // is searched before more is read, and only the bytes up to and including FD are taken
            // out.
            auto fd = std::find(pending.begin(), pending.end(), 0xFD);
            if (fd != pending.end()) {
                std::vector<std::uint8_t> frame(pending.begin(), fd + 1);
                pending.erase(pending.begin(), fd + 1);
                return frame;
            }
            auto r = pty.read(chunk, 20ms);
            if (r.outcome == ReadOutcome::Data)
                pending.insert(pending.end(), chunk.begin(), chunk.begin() + r.count);
        }
        return std::nullopt;
    }
};

TEST_F(LinkOverPty, CatProgramReadsAndSetsFrequencyAndPttThroughAProxyPort) {
    auto pty = PseudoTerminal::open();
    ASSERT_TRUE(pty.ok());
    CatClient cat{std::move(*pty), {}};
    start_sim();
    // The second port in the list does not exist; the first must work all the same.
    start_link(cat.pty.slave_path() + "; /dev/does-not-exist-tavirex");
    ASSERT_TRUE(line_count_reaches(kActiveLine, 1, 4s));

    // The radio's own knob: the link reports it, the mirror follows.
    sim->turn_knob(6'000);
    ASSERT_TRUE(wait_event([](const RadioEvent& e) { return e.hz == 14'080'000; }, 2s));
    // Frequencies travel as two decimal digits per byte, lowest pair first: 14'080'000 is 00 14 08
    // 00 00, sent as 00 00 08 14 00. The proxy answers from its mirror, which may lag behind the
    // event seen above, so the question is repeated.
    EXPECT_TRUE(eventually(
        [&] { return cat.ask("FE FE 94 E0 03 FD") == hex("FE FE E0 94 03 00 00 08 14 00 FD"); }, 2s));
    EXPECT_EQ(cat.ask("FE FE 94 E0 25 00 FD"), hex("FE FE E0 94 25 00 00 00 08 14 00 FD"));
    EXPECT_EQ(cat.ask("FE FE 94 E0 04 FD"), hex("FE FE E0 94 04 01 01 FD"));
    EXPECT_EQ(cat.ask("FE FE 94 E0 26 00 FD"), hex("FE FE E0 94 26 00 01 00 01 FD"));
    EXPECT_EQ(cat.ask("FE FE 94 E0 1C 00 01 FD"), hex("FE FE E0 94 FB FD"));
    // The proxy's FB and the radio's keying are checked separately, since the command still has to
    // pass through the link's queue.
    EXPECT_TRUE(eventually([&] { return sim->radio_state().transmit; }, 1s));
    EXPECT_EQ(cat.ask("FE FE 94 E0 1C 00 00 FD"), hex("FE FE E0 94 FB FD"));
    EXPECT_EQ(cat.ask("FE FE 94 E0 05 00 40 07 07 00 FD"), hex("FE FE E0 94 FB FD"));
    EXPECT_TRUE(eventually([&] { return sim->radio_state().frequency() == 7'074'000; }, 1s));
    EXPECT_TRUE(eventually(
        [&] { return cat.ask("FE FE 94 E0 03 FD") == hex("FE FE E0 94 03 00 40 07 07 00 FD"); }, 3s))
        << "the mirror follows once the radio reports the new frequency";
    // Silence is the expected result, so the whole timeout is spent; it is kept short for that
    // reason.
    EXPECT_EQ(cat.ask("FE FE 98 E0 03 FD", 150ms), std::nullopt) << "another radio's address";
    EXPECT_FALSE(sim->radio_state().transmit);
    EXPECT_EQ(console.count("proxy"), 0u) << "the missing proxy port is left out without a word";
}

TEST_F(LinkOverPty, ACatProgramWhosePairGoesWhileKeyedLeavesTheRadioInReceive) {
    auto pty = PseudoTerminal::open();
    ASSERT_TRUE(pty.ok());
    auto cat = std::make_optional<CatClient>(CatClient{std::move(*pty), {}});
    start_sim();
    start_link(cat->pty.slave_path());
    ASSERT_TRUE(line_count_reaches(kActiveLine, 1, 4s));
    EXPECT_EQ(cat->ask("FE FE 94 E0 1C 00 01 FD"), hex("FE FE E0 94 FB FD"));
    // Without this wait, the check for receive below could pass before the radio was ever keyed.
    ASSERT_TRUE(eventually([&] { return sim->radio_state().transmit; }, 1s));
    const Instant removed = SteadyClock::now();
    cat.reset();
    EXPECT_TRUE(eventually([&] { return !sim->radio_state().transmit; }, 1s));
    EXPECT_LT(SteadyClock::now() - removed, 500ms);
}

TEST(StartCatProxy, MissingPortGivesTheErrorTextAndStartsNothing) {
    auto commands = make_channel<RadioCommand>();
    auto events = make_channel<RadioEvent>();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto started = start_cat_proxy("/dev/does-not-exist-tavirex", 115200, 0x94, commands.sender,
                                   std::move(events.receiver), stop);
    ASSERT_FALSE(started.ok());
    EXPECT_TRUE(
        started.error().starts_with("Erreur d'ouverture du port proxy virtuel /dev/does-not-exist-tavirex: "))
        << started.error();
    // The receiver was moved into the failed call and destroyed with it, so a send finds nobody at
    // the other end.
    EXPECT_FALSE(events.sender.send(frequency_event(7'000'000))) << "the receiver was dropped";
}

TEST(StartCatProxy, EndsWithinAFewPassesOfTheStopFlag) {
    auto pty = PseudoTerminal::open();
    ASSERT_TRUE(pty.ok());
    auto commands = make_channel<RadioCommand>();
    auto events = make_channel<RadioEvent>();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    ASSERT_TRUE(
        start_cat_proxy(pty->slave_path(), 115200, 0x94, commands.sender, std::move(events.receiver), stop)
            .ok());
    CatClient cat{std::move(*pty), {}};
    // No link and no radio take part here: 14'074'000 Hz is the value the mirror starts with. The
    // answer also shows that the thread is running before the flag is raised.
    EXPECT_EQ(cat.ask("FE FE 94 E0 03 FD"), hex("FE FE E0 94 03 00 40 07 14 00 FD"));
    stop->store(true);
    // The thread drops its event receiver as it ends.
    EXPECT_TRUE(eventually([&] { return !events.sender.send(RadioEvent{}); }, 500ms));
}

// Whoever keyed unkeys: a CAT program that keyed through its port and went without unkeying (its pair
// removed, or the link stopped) gets a PTT off sent for it; one that unkeyed, or never keyed, gets none.
TEST(StartCatProxy, ACatProgramThatKeyedAndWentIsUnkeyed) {
    const struct {
        const char* what;
        std::vector<std::string_view> requests;
        bool pair_removed; // else the stop flag ends it
        bool unkeyed;
    } cases[] = {
        {"keyed, pair removed", {"FE FE 94 E0 1C 00 01 FD"}, true, true},
        {"keyed, link stopped", {"FE FE 94 E0 1C 00 01 FD"}, false, true},
        {"keyed then unkeyed, pair removed",
         {"FE FE 94 E0 1C 00 01 FD", "FE FE 94 E0 1C 00 00 FD"},
         true,
         false},
        {"never keyed, pair removed", {"FE FE 94 E0 03 FD"}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pty = PseudoTerminal::open();
        ASSERT_TRUE(pty.ok());
        auto commands = make_channel<RadioCommand>();
        auto events = make_channel<RadioEvent>();
        auto stop = std::make_shared<std::atomic<bool>>(false);
        auto console = std::make_shared<RecordingConsole>();
        // Losing its port does not end the proxy thread, so this list of ports that are down is
        // how the test learns of the loss.
        auto health = std::make_shared<ProxyPortHealth>(nullptr, console);
        ASSERT_TRUE(start_cat_proxy(pty->slave_path(), 115200, 0x94, commands.sender,
                                    std::move(events.receiver), stop, RadioModel::Ic7300, health)
                        .ok());
        auto cat = std::make_optional<CatClient>(CatClient{std::move(*pty), {}});
        for (auto request : c.requests)
            ASSERT_TRUE(cat->ask(request).has_value());
        std::vector<RadioCommand> sent;
        const auto take = [&] {
            while (auto got = commands.receiver.try_recv())
                sent.push_back(*got.value);
        };
        // Sets apart what the requests themselves put on the channel, such as the program's own
        // PTT on and off, so that only what follows the departure is judged.
        take();
        const std::size_t before = sent.size();
        if (c.pair_removed) {
            // The port is lost; the thread stays, waiting for the port to come back.
            cat.reset();
            // The channel is read right after this without waiting, so the PTT off has to be sent
            // before the port is listed as down.
            ASSERT_TRUE(eventually([&] { return !health->down().empty(); }, 2s));
        } else {
            stop->store(true);
            // The thread drops its event receiver as it ends.
            ASSERT_TRUE(eventually([&] { return !events.sender.send(RadioEvent{}); }, 2s));
        }
        take();
        // Exactly one PTT off is expected, or nothing: a second one fails the comparison as well.
        const std::vector<RadioCommand> after(sent.begin() + static_cast<std::ptrdiff_t>(before), sent.end());
        if (c.unkeyed)
            EXPECT_EQ(after, std::vector<RadioCommand>{make_flag_command(RadioCommandKind::SetPtt, false)});
        else
            EXPECT_TRUE(after.empty());
        // Needed where the pair was removed, as that thread is still waiting for its port;
        // elsewhere the flag is already up.
        stop->store(true);
    }
}

// A CAT program's pair removed and made again at the same path (the program or the tool that makes the
// pair restarted): the port is opened again within a look or two, one line says it went and one that it is
// back, and the main bar's list follows.
TEST(StartCatProxy, APortRemovedAndMadeAgainAtItsPathIsAnsweredAgain) {
    const test_support::TempFolder folder;
    const std::filesystem::path link = folder.path() / "cat-port";
    auto first = PseudoTerminal::open();
    ASSERT_TRUE(first.ok());
    // The system picks the pseudo-terminal's name and the second one may get another, so the proxy
    // is given a link whose path stays the same.
    std::filesystem::create_symlink(first->slave_path(), link);
    auto commands = make_channel<RadioCommand>();
    auto events = make_channel<RadioEvent>();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto console = std::make_shared<RecordingConsole>();
    auto health = std::make_shared<ProxyPortHealth>(nullptr, console);
    ASSERT_TRUE(start_cat_proxy(link.string(), 115200, 0x94, commands.sender, std::move(events.receiver),
                                stop, RadioModel::Ic7300, health)
                    .ok());
    auto cat = std::make_optional<CatClient>(CatClient{std::move(*first), {}});
    ASSERT_EQ(cat->ask("FE FE 94 E0 19 00 FD"), hex("FE FE E0 94 19 00 94 FD"));

    cat.reset();
    std::filesystem::remove(link);
    ASSERT_TRUE(eventually([&] { return console->count("[Intercepteur] Port") == 1; }, 2s));
    EXPECT_EQ(console->count(fmt::format("⚠️ [Intercepteur] Port {} perdu : ", link.string())), 1u);
    EXPECT_EQ(health->down(), std::vector<std::string>{link.string()});
    std::this_thread::sleep_for(1500ms); // looked for, not there: nothing more said
    EXPECT_EQ(console->count("[Intercepteur]"), 1u);

    auto second = PseudoTerminal::open();
    ASSERT_TRUE(second.ok());
    std::filesystem::create_symlink(second->slave_path(), link);
    // Measured from the moment the path exists again, so the 2 s limit below covers only the
    // proxy's own delay in finding it.
    const Instant made = SteadyClock::now();
    cat.emplace(CatClient{std::move(*second), {}});
    std::optional<std::vector<std::uint8_t>> answer;
    // A request written before the proxy has reopened the port may go unanswered, so it is sent
    // again every 100 ms.
    while (!answer && SteadyClock::now() - made < 3s)
        answer = cat->ask("FE FE 94 E0 03 FD", 100ms);
    ASSERT_EQ(answer, hex("FE FE E0 94 03 00 40 07 14 00 FD"));
    EXPECT_LT(SteadyClock::now() - made, 2s);
    EXPECT_EQ(console->count(fmt::format("🟢 [Intercepteur] Port {} rétabli\n", link.string())), 1u);
    EXPECT_EQ(console->count("[Intercepteur]"), 2u);
    EXPECT_TRUE(health->down().empty());
    stop->store(true);
    EXPECT_TRUE(eventually([&] { return !events.sender.send(RadioEvent{}); }, 1s));
}

// The ids of this process's threads called `name`.
std::vector<pid_t> threads_named(std::string_view name) {
    std::vector<pid_t> ids;
    std::error_code ec;
    // On Linux each thread has a folder here named after its id, with its name in `comm`. Errors
    // go to `ec` instead of being thrown, because threads may end while the list is being walked.
    for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end;
         it.increment(ec)) {
        std::ifstream comm(it->path() / "comm");
        std::string text;
        if (std::getline(comm, text) && text == name)
            ids.push_back(std::stoi(it->path().filename().string()));
    }
    return ids;
}

TEST(StartCatProxy, TheTransceiverDoesNotKeepTheProcessorOfTheThreadThatStartedIt) {
    // With a single processor, a bound thread and a free one have the same mask and the test could
    // not tell them apart.
    if (usable_processor_count() < 2) GTEST_SKIP() << "needs two processors";
    auto pty = PseudoTerminal::open();
    ASSERT_TRUE(pty.ok());
    auto commands = make_channel<RadioCommand>();
    auto events = make_channel<RadioEvent>();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    // Started the way the link thread starts it: from a thread bound to one processor.
    std::thread([&] {
        // A new thread inherits the processor mask of the one that creates it, so unless the proxy
        // widens its own mask it would stay on this single processor.
        ASSERT_TRUE(bind_current_thread_to_processor(static_cast<unsigned>(sched_getcpu())).ok());
        ASSERT_TRUE(start_cat_proxy(pty->slave_path(), 115200, 0x94, commands.sender,
                                    std::move(events.receiver), stop)
                        .ok());
    }).join();
    CatClient cat{std::move(*pty), {}};
    ASSERT_EQ(cat.ask("FE FE 94 E0 03 FD"), hex("FE FE E0 94 03 00 40 07 14 00 FD")); // past its start-up
    const auto ids = threads_named("cat-proxy");
    ASSERT_FALSE(ids.empty());
    // A proxy thread left by an earlier test may be in the list as well; it has to meet the same
    // condition.
    for (const pid_t id : ids) {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(id, sizeof(set), &set) != 0) continue; // an earlier test's thread, just ended
        EXPECT_EQ(static_cast<unsigned>(CPU_COUNT(&set)), usable_processor_count());
    }
    stop->store(true);
}

} // namespace
} // namespace tavirex
