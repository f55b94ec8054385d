// The serial link's engine under the network client's rules, on a hand-moved clock: what differs from the
// serial port (active from the start, the wake-up block at once, the probe in the power-on window, failures
// that end the link, the client's own lines).

#include "comm/network/network_client.h"
#include "comm/serial/link_test_support.h"

#include <gtest/gtest.h>

namespace tavirex::test {
namespace {

using namespace std::chrono_literals;
using K = RadioCommandKind;

TEST(NetworkClientEngine, PollsFromTheFirstPassAndASilentRadioGetsTheClientsWatchdog) {
    EngineHarness h({}, network_client_link_rules());
    h.line->radio_answers = false; // a server whose radio is off
    h.run_for(7s);
    EXPECT_EQ(h.console.count("Port série physique"), 0u);
    ASSERT_FALSE(h.line->writes.empty());
    EXPECT_EQ(h.line->writes.front().bytes, hex("FE FE 94 E0 15 01 FD")); // the watchdog's radio is active
    EXPECT_LT(h.since_start(h.line->writes.front().at), 50ms);
    EXPECT_EQ(
        h.console.count("⚠️ [Client] Pas de réponse de la radio distante. Veille série active.\n"), 1u);
    EXPECT_EQ(h.statuses(), std::vector<std::string>{"Radio hors tension (veille série active)"});
    std::vector<Write> probes;
    for (const auto& w : h.writes_of("03"))
        if (h.since_start(w.at) >= 2500ms) probes.push_back(w);
    // The probe shares the status steps' timer: 2 s after the last step, then every 2 s.
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_GE(h.since_start(probes.front().at), 4000ms);
    for (auto gap : gaps(probes))
        EXPECT_GE(gap, 2000ms);

    h.line->radio_answers = true;
    h.run_for(2100ms);
    EXPECT_EQ(h.console.count("🟢 [Client] Radio distante détectée ACTIVE. Sortie de veille.\n"), 1u);
    EXPECT_TRUE(h.engine.activity().radio_active);
}

TEST(NetworkClientEngine, PowerOnWritesTheBlockAtOnceAndTheProbeGoesOnInTheWindow) {
    EngineHarness h(radio_off(), network_client_link_rules());
    h.line->radio_answers = false;
    h.run_for(3s); // watchdog: standby
    h.line->writes.clear();
    h.sleeper.sleeps.clear();
    h.send(make_flag_command(K::SetPower, true));
    const Instant asked = h.clock.now();
    ASSERT_TRUE(h.engine.run_pass());
    ASSERT_FALSE(h.line->writes.empty());
    const auto& block = h.line->writes.front();
    ASSERT_EQ(block.bytes.size(), 157u);
    EXPECT_EQ(block.at, asked);
    EXPECT_EQ(std::vector<std::uint8_t>(block.bytes.begin() + 150, block.bytes.end()),
              hex("FE FE 94 E0 18 01 FD"));
    EXPECT_EQ(std::find(h.sleeper.sleeps.begin(), h.sleeper.sleeps.end(), 350ms), h.sleeper.sleeps.end());
    EXPECT_EQ(h.console.count("réveil"), 0u);
    EXPECT_EQ(h.line->drains, 0u);
    h.run_for(asked + 4900ms - h.clock.now()); // the pass's own wait already moved the clock
    EXPECT_TRUE(h.writes_of("15").empty() && h.writes_of("1C").empty()) << "no polls in the window";
    EXPECT_GE(h.writes_of("03").size(), 2u) << "the probe goes on every 2 s";
    EXPECT_TRUE(h.engine.activity().power_on_pending);
}

// The client runs the same queue: a CAT program's flood on its virtual port never holds up the operator's
// PTT off, and a Stop behind the flood unkeys and ends the link at once.
TEST(NetworkClientEngine, TheKeyLeavesAtTheNextSlotAndAStopUnkeysThroughAFlood) {
    EngineHarness h({}, network_client_link_rules());
    h.send(make_flag_command(K::SetPtt, true));
    h.run_for(100ms);
    for (int i = 0; i < 500; ++i)
        h.send(make_mode_command(1, RadioMode::Usb));
    h.run_for(5ms);
    const Instant released = h.clock.now();
    h.send(make_flag_command(K::SetPtt, false));
    h.run_for(40ms);
    ASSERT_EQ(h.writes_of("1C 00 00").size(), 1u);
    EXPECT_LE(h.writes_of("1C 00 00")[0].at - released, kCommandSpacing);

    h.send(make_flag_command(K::SetPtt, true));
    h.run_for(40ms);
    for (int i = 0; i < 500; ++i)
        h.send(make_flag_command(K::SetSplit, false));
    const Instant stopped = h.clock.now();
    h.send(make_command(K::Stop));
    EXPECT_FALSE(h.run_for(1s));
    ASSERT_EQ(h.writes_of("1C 00 00").size(), 2u);
    EXPECT_LE(h.writes_of("1C 00 00")[1].at - stopped, kCommandSpacing);
}

// The power button over a network link: a power off asked behind a backlog, then the Stop. The link's end
// drops the backlog but still switches the radio off.
TEST(NetworkClientEngine, AStopSendsThePowerOffAskedBeforeItAndDropsTheBacklog) {
    EngineHarness h({}, network_client_link_rules());
    h.run_for(300ms);
    h.take_events();
    for (int i = 0; i < 20; ++i)
        h.send(make_command(K::SwapVfo));
    h.send(make_flag_command(K::SetPower, false));
    h.run_for(100ms);
    const std::size_t swaps_before_stop = h.writes_of("07 B0").size();
    h.send(make_command(K::Stop));
    EXPECT_FALSE(h.run_for(1s));
    ASSERT_EQ(h.writes_of("18 00").size(), 1u);
    EXPECT_EQ(h.writes_of("07 B0").size(), swaps_before_stop);
    EXPECT_EQ(h.statuses(), std::vector<std::string>{"Radio hors tension (veille série active)"});
}

TEST(NetworkClientEngine, PowerOffTellsTheGuiAndStopsThePolls) {
    EngineHarness h({}, network_client_link_rules());
    h.run_for(300ms);
    h.take_events();
    h.line->radio_answers = false;
    h.send(make_flag_command(K::SetPower, false));
    h.run_for(5ms);
    EXPECT_EQ(h.statuses(), std::vector<std::string>{"Radio hors tension (veille série active)"});
    ASSERT_EQ(h.writes_of("18 00").size(), 1u);
    const Instant off_at = h.writes_of("18 00").front().at;
    h.run_for(1s);
    for (const auto& w : h.writes_of("15"))
        EXPECT_LT(w.at, off_at);
}

TEST(NetworkClientEngine, AReadFailureEndsTheLinkWithTheClientsLine) {
    EngineHarness h({}, network_client_link_rules());
    h.run_for(300ms);
    h.take_events();
    h.line->read_error = "Connection reset by peer";
    EXPECT_FALSE(h.run_for(50ms));
    EXPECT_EQ(h.console.count("⚠️ [Client] Erreur de lecture TCP : Connection reset by peer\n"), 1u);
    EXPECT_TRUE(h.statuses().empty()) << "the thread itself reports the lost server";
    EXPECT_EQ(h.line->open_attempts.size(), 1u) << "a connection is never reopened";
}

} // namespace
} // namespace tavirex::test
