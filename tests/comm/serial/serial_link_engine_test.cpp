#include "comm/serial/link_test_support.h"
#include "comm/serial_link_engine.h"

#include <gtest/gtest.h>

namespace tavirex::test {
namespace {

using namespace std::chrono_literals;
using K = RadioCommandKind;

// Runs until the link is active (the first probe at 2 s gets its answer).
void make_active(EngineHarness& h) {
    const Instant limit = h.clock.now() + 3s;
    while (!h.engine.activity().radio_active && h.clock.now() < limit)
        ASSERT_TRUE(h.engine.run_pass());
    ASSERT_TRUE(h.engine.activity().radio_active);
}

TEST(SerialLinkEngine, RadioOffStaysInStandbyAndProbesEveryTwoSeconds) {
    EngineHarness h(radio_off());
    h.run_for(6500ms);
    EXPECT_EQ(h.console.count("🟢 Port série physique local /dev/ttyUSB0 ouvert.\n"), 1u);
    ASSERT_EQ(h.line->open_attempts.size(), 1u);
    EXPECT_EQ(h.line->open_attempts.front(), h.start);
    ASSERT_EQ(h.line->writes.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(h.line->writes[i].bytes, probe_frame());
        EXPECT_GE(h.since_start(h.line->writes[i].at), milliseconds(2000 * (i + 1)));
        EXPECT_LT(h.since_start(h.line->writes[i].at), milliseconds(2000 * (i + 1) + 5));
    }
    EXPECT_FALSE(h.engine.activity().radio_active);
    EXPECT_TRUE(h.take_events().empty());
}

// A radio set to another CI-V address hears none of the program's frames, but its front panel reports reach
// the link: said once on the console and to the GUI, the radio stays in standby and nothing is adopted.
TEST(SerialLinkEngine, ARadioAtAnotherAddressIsToldOnceAndNeverAdopted) {
    civsim::EmulatedRadioConfig radio;
    radio.address = 0x98;
    EngineHarness h(radio);
    h.run_for(2500ms);
    EXPECT_TRUE(h.take_events().empty()) << "the probe to 94h goes unanswered";
    for (int turn = 0; turn < 3; ++turn) {
        const CivFrame report = h.line->radio.turn_knob(100);
        h.line->inbound.insert(h.line->inbound.end(), report.begin(), report.end());
        h.run_for(500ms);
    }
    EXPECT_EQ(h.statuses(), std::vector<std::string>{"la radio répond à l'adresse 98h, réglée : 94h"});
    EXPECT_EQ(h.console.count("⚠️ CI-V : la radio répond à l'adresse 98h, réglée : 94h"), 1u);
    EXPECT_FALSE(h.engine.activity().radio_active);
    h.run_for(3s);
    EXPECT_TRUE(h.take_events().empty());
}

// A port that cannot be opened is retried every 2 s; why is told once per cause (console and GUI), and told
// again after the port has been open.
TEST(SerialLinkEngine, AMissingPortIsRetriedEveryTwoSecondsAndToldOncePerCause) {
    using Reports = std::vector<std::pair<LinkStatusKind, std::string>>;
    const std::string missing_line =
        "⚠️ Port série /dev/ttyUSB0 indisponible : port inexistant (nouvel essai toutes les 2 s).\n";
    const std::string denied_line =
        "⚠️ Port série /dev/ttyUSB0 indisponible : accès refusé, rejoindre le "
        "groupe dialout (nouvel essai toutes les 2 s).\n";
    EngineHarness h(radio_off());
    h.line->present = false;
    h.run_for(7s);
    ASSERT_EQ(h.line->open_attempts.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_LT(h.since_start(h.line->open_attempts[i]) - milliseconds(2000 * i), 5ms);
    ASSERT_EQ(h.console.lines().size(), 1u);
    EXPECT_EQ(h.console.lines()[0].text, missing_line);
    EXPECT_EQ(h.take_port_reports(), (Reports{{LinkStatusKind::PortUnavailable, "port inexistant"}}));
    EXPECT_TRUE(h.take_events().empty());
    EXPECT_TRUE(h.line->writes.empty());

    h.line->absent = {PortOpenCause::AccessDenied, "accès refusé, rejoindre le groupe dialout"};
    h.run_for(4s);
    EXPECT_EQ(h.console.count(denied_line), 1u);
    EXPECT_EQ(h.take_port_reports(),
              (Reports{{LinkStatusKind::PortUnavailable, "accès refusé, rejoindre le groupe dialout"}}));

    h.line->present = true;
    h.run_for(2s);
    EXPECT_TRUE(h.engine.port_open());
    EXPECT_EQ(h.take_port_reports(), (Reports{{LinkStatusKind::PortOpened, "/dev/ttyUSB0"}}));
    EXPECT_EQ(h.console.count("🟢 Port série physique local /dev/ttyUSB0 ouvert.\n"), 1u);

    // Gone again for the same cause as before it opened: told again.
    h.line->read_error = "Input/output error";
    h.run_for(2500ms);
    EXPECT_FALSE(h.engine.port_open());
    EXPECT_EQ(h.console.count(denied_line), 2u);
    EXPECT_EQ(h.take_port_reports(),
              (Reports{{LinkStatusKind::PortUnavailable, "accès refusé, rejoindre le groupe dialout"}}));
}

TEST(SerialLinkEngine, QueuedLevelsMergeBehindAModeAndGoOutTwentyMillisecondsApart) {
    EngineHarness h(radio_off()); // standby: only commands are written before the first probe
    for (int i = 1; i <= 5; ++i)
        h.send(make_byte_command(K::SetAfGain, static_cast<std::uint8_t>(i)));
    h.send(make_mode_command(2, RadioMode::Usb));
    for (int i = 6; i <= 10; ++i)
        h.send(make_byte_command(K::SetAfGain, static_cast<std::uint8_t>(i)));
    h.run_for(200ms);
    ASSERT_EQ(h.line->writes.size(), 2u);
    EXPECT_EQ(h.line->writes[0].bytes, hex("FE FE 94 E0 06 01 02 FD"));
    EXPECT_EQ(h.line->writes[1].bytes, hex("FE FE 94 E0 14 01 00 10 FD"));
    EXPECT_GE(gaps(h.line->writes)[0], 20ms);
}

TEST(SerialLinkEngine, TwoFrameCommandsPauseBetweenFramesAndTheSpacingStartsAfterTheSecond) {
    EngineHarness h(radio_off());
    h.send(make_scope_span_command(50'000));
    h.send(make_flag_command(K::SetScopeEnabled, true));
    h.send(make_byte_command(K::SetAfGain, 128));
    h.run_for(300ms);
    const auto& w = h.line->writes;
    ASSERT_EQ(w.size(), 5u);
    EXPECT_EQ(w[0].bytes, hex("FE FE 94 E0 27 14 00 00 FD"));
    EXPECT_EQ(w[1].bytes, hex("FE FE 94 E0 27 15 00 00 50 02 00 00 FD"));
    EXPECT_EQ(w[2].bytes, hex("FE FE 94 E0 27 10 01 FD"));
    EXPECT_EQ(w[3].bytes, hex("FE FE 94 E0 27 11 01 FD"));
    EXPECT_EQ(w[4].bytes, hex("FE FE 94 E0 14 01 01 28 FD"));
    const std::vector<milliseconds> apart = gaps(w);
    EXPECT_EQ(apart[0], 25ms);
    EXPECT_EQ(apart[2], 20ms);
    for (std::size_t i : {1u, 3u}) {
        EXPECT_GE(apart[i], 20ms) << i;
        EXPECT_LT(apart[i], 25ms) << i;
    }
    EXPECT_TRUE(h.engine.remembered().scope_enabled);
}

TEST(SerialLinkEngine, CommandsBackThePollsOffForSixHundredMilliseconds) {
    EngineHarness h;
    make_active(h);
    h.run_for(500ms);
    const Instant sent = h.clock.now();
    h.send(make_frequency_command(7'074'000));
    h.send(make_mode_command(1, RadioMode::Lsb));
    h.send(make_flag_command(K::SetDataMode, true));
    h.run_for(1500ms);
    std::vector<Write> commands;
    for (const auto& w : h.line->writes)
        if (w.at >= sent &&
            (w.bytes[4] == 0x05 || w.bytes[4] == 0x06 || (w.bytes[4] == 0x1A && w.bytes[5] == 0x06)))
            commands.push_back(w);
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].bytes, hex("FE FE 94 E0 05 00 40 07 07 00 FD"));
    EXPECT_EQ(commands[1].bytes, hex("FE FE 94 E0 06 00 01 FD"));
    EXPECT_EQ(commands[2].bytes, hex("FE FE 94 E0 1A 06 01 01 FD"));
    for (auto gap : gaps(commands))
        EXPECT_GE(gap, 20ms);
    // Until 600 ms after the last command was taken, a meter query waits 800 ms after the previous one.
    const auto meters = h.writes_of("15");
    auto first_after =
        std::find_if(meters.begin(), meters.end(), [&](const auto& w) { return w.at >= sent; });
    ASSERT_NE(first_after, meters.end());
    ASSERT_NE(first_after, meters.begin());
    const auto previous = std::prev(first_after)->at;
    EXPECT_TRUE(first_after->at - previous >= 800ms || first_after->at >= commands.back().at + 600ms);
    EXPECT_GE(first_after->at - sent, 600ms);
}

TEST(SerialLinkEngine, ActiveRadioIsPolledOnTheTable) {
    EngineHarness h;
    make_active(h);
    h.line->writes.clear();
    h.run_for(6100ms);
    const auto meters = h.writes_of("15");
    ASSERT_GT(meters.size(), 100u);
    for (std::size_t i = 0; i < meters.size(); ++i)
        EXPECT_EQ(meters[i].bytes[5], i % 2 == 0 ? 0x01 : 0x02);
    for (auto gap : gaps(meters)) {
        EXPECT_GE(gap, 40ms);
        EXPECT_LT(gap, 45ms);
    }
    for (auto gap : gaps(h.writes_of("1C 00"))) {
        EXPECT_GE(gap, 150ms);
        EXPECT_LT(gap, 155ms);
    }
    // The status steps: every write that is neither a meter nor a transmit-state query, in table order,
    // 250 ms apart (750 ms before 27 15).
    std::vector<Write> steps;
    for (const auto& w : h.line->writes)
        if (w.bytes[4] != 0x15 && !(w.bytes[4] == 0x1C && w.bytes[5] == 0x00)) steps.push_back(w);
    ASSERT_GE(steps.size(), kStatusStepCount);
    std::size_t index = 0;
    while (index < kStatusStepCount && status_step_frame(index, 0x94) != steps[0].bytes)
        ++index;
    for (std::size_t i = 0; i < steps.size(); ++i, ++index) {
        EXPECT_EQ(steps[i].bytes, status_step_frame(index % kStatusStepCount, 0x94)) << i;
        if (i == 0) continue;
        const auto gap = steps[i].at - steps[i - 1].at;
        const auto wanted = index % kStatusStepCount == kScopeSpanStepIndex ? 750ms : 250ms;
        EXPECT_GE(gap, wanted) << i;
        EXPECT_LT(gap, wanted + 5ms) << i;
    }
    const auto span = h.writes_of("27 15");
    ASSERT_EQ(span.size(), 1u);
    const auto before = h.writes_of("14 06");
    ASSERT_FALSE(before.empty());
    EXPECT_GE(span[0].at - before.back().at, 750ms);
    EXPECT_LT(span[0].at - before.back().at, 755ms);
    bool frequency = false;
    for (const auto& e : h.take_events())
        frequency |= e.kind == RadioEventKind::Frequency && e.hz == 14'074'000;
    EXPECT_TRUE(frequency);
}

TEST(SerialLinkEngine, TransmitMeteringFollowsPttAndTheRadiosOwnReport) {
    for (bool from_radio : {false, true}) {
        EngineHarness h;
        make_active(h);
        if (from_radio)
            h.line->radio.set_panel_transmit(true); // the 1C 00 poll reply switches the metering
        else
            h.send(make_flag_command(K::SetPtt, true));
        h.run_for(1200ms);
        h.line->writes.clear();
        h.run_for(2s);
        std::vector<std::uint8_t> meters;
        for (const auto& w : h.writes_of("15"))
            meters.push_back(w.bytes[5]);
        ASSERT_GE(meters.size(), 8u) << from_radio;
        for (std::size_t i = 1; i < meters.size(); ++i)
            EXPECT_EQ(meters[i], 0x11 + (meters[i - 1] - 0x11 + 1) % 4) << from_radio;
        EXPECT_TRUE(h.writes_of("03").empty() && h.writes_of("14").empty()) << "no status step";
    }
}

TEST(SerialLinkEngine, WatchdogFiresOnceAfterTwoAndAHalfSecondsThenProbesUntilTheRadioAnswers) {
    EngineHarness h;
    make_active(h);
    h.run_for(300ms);
    h.take_events();
    h.line->radio_answers = false;
    const Instant silent_from = h.clock.now();
    h.run_for(7s);
    EXPECT_EQ(h.console.count("⚠️ Watchdog : pas de réponse. Passage en mode VEILLE asynchrone.\n"), 1u);
    EXPECT_EQ(h.statuses(), std::vector<std::string>{"Radio hors tension (veille série active)"});
    std::vector<Write> probes;
    for (const auto& w : h.writes_of("03"))
        if (w.at > silent_from + 2500ms) probes.push_back(w);
    ASSERT_EQ(probes.size(), 2u);
    for (auto gap : gaps(probes))
        EXPECT_GE(gap, 2000ms);
    EXPECT_TRUE(h.writes_of("15").empty() || h.writes_of("15").back().at < silent_from + 2510ms);

    h.line->radio_answers = true;
    h.run_for(2100ms);
    EXPECT_EQ(h.console.count("🟢 Radio détectée ACTIVE. Sortie de veille.\n"), 2u);
    EXPECT_TRUE(h.engine.activity().radio_active);
    EXPECT_GT(h.writes_of("15").back().at, h.clock.now() - 100ms) << "polling resumed";
}

TEST(SerialLinkEngine, WatchdogCountsTwoAndAHalfSecondsFromTheLastAcceptedFrame) {
    EngineHarness h;
    make_active(h);
    h.run_for(300ms);
    h.line->radio_answers = false;
    h.run_for(20ms); // the replies already on the wire still arrive
    const Instant last_frame = h.engine.activity().last_activity;
    const Instant limit = h.clock.now() + 3s;
    Instant fired{};
    while (h.console.count("⚠️ Watchdog") == 0 && h.clock.now() < limit) {
        fired = h.clock.now(); // the pass that fires it starts here; its closing wait comes after
        ASSERT_TRUE(h.engine.run_pass());
    }
    ASSERT_EQ(h.console.count("⚠️ Watchdog"), 1u);
    EXPECT_GE(fired - last_frame, 2500ms);
    EXPECT_LT(fired - last_frame, 2505ms);
    EXPECT_FALSE(h.engine.activity().radio_active);
}

TEST(SerialLinkEngine, PowerOnWritesTheWakeUpBlockOnceAndHoldsThePollsForFiveSeconds) {
    civsim::EmulatedRadioConfig config = radio_off();
    EngineHarness h(config);
    h.run_for(100ms);
    h.line->radio_answers = false; // it will not wake within the window
    h.send(make_flag_command(K::SetPower, true));
    const Instant asked = h.clock.now();
    h.run_for(20ms);
    EXPECT_EQ(h.console.count("⚡ Transmission locale du signal de réveil (150 x 0xFE)...\n"), 1u);
    EXPECT_NE(std::find(h.sleeper.sleeps.begin(), h.sleeper.sleeps.end(), 350ms), h.sleeper.sleeps.end());
    ASSERT_EQ(h.line->writes.size(), 1u);
    const auto& block = h.line->writes[0].bytes;
    ASSERT_EQ(block.size(), 157u);
    EXPECT_TRUE(std::all_of(block.begin(), block.begin() + 150, [](auto b) { return b == 0xFE; }));
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin() + 150, block.end()), hex("FE FE 94 E0 18 01 FD"));
    EXPECT_EQ(h.line->drains, 1u);
    h.run_for(4500ms);
    for (std::size_t i = 1; i < h.line->writes.size(); ++i)
        EXPECT_GE(h.line->writes[i].at - asked, 5000ms) << "no probe, meter or status in the window";
    h.run_for(3s);
    ASSERT_GE(h.line->writes.size(), 2u);
    // The window ends 5 s after the request; the probe, long due, goes out in that pass.
    EXPECT_GE(h.line->writes[1].at - asked, 5000ms);
    EXPECT_LT(h.line->writes[1].at - asked, 5010ms);
    EXPECT_EQ(h.line->writes[1].bytes, probe_frame());
    EXPECT_FALSE(h.engine.activity().power_on_pending);
}

TEST(SerialLinkEngine, AnswerToTheWakeUpEndsTheWindowAtOnce) {
    civsim::EmulatedRadioConfig config = radio_off();
    config.wake_delay = 1s;
    EngineHarness h(config);
    h.run_for(100ms);
    const Instant asked = h.clock.now();
    h.send(make_flag_command(K::SetPower, true));
    h.run_for(3s);
    EXPECT_TRUE(h.engine.activity().radio_active);
    EXPECT_FALSE(h.engine.activity().power_on_pending);
    const auto meters = h.writes_of("15");
    ASSERT_FALSE(meters.empty());
    // The radio answered 1 s after the 350 ms pause: the polls start right after.
    EXPECT_LT(meters.front().at - asked, 1360ms);
    EXPECT_TRUE(h.statuses().empty());
}

TEST(SerialLinkEngine, PowerOnOpensAClosedPortAtOnceWithoutTheOpenLine) {
    EngineHarness h(radio_off());
    h.line->present = false;
    h.run_for(100ms);
    h.line->present = true; // back before the next periodic attempt, due at 2 s
    h.send(make_flag_command(K::SetPower, true));
    const Instant asked = h.clock.now();
    ASSERT_TRUE(h.engine.run_pass());
    EXPECT_TRUE(h.engine.port_open());
    EXPECT_EQ(h.line->open_attempts.size(), 2u);
    EXPECT_TRUE(h.line->writes.empty()) << "the block waits for the next pass";
    ASSERT_TRUE(h.engine.run_pass());
    ASSERT_EQ(h.line->writes.size(), 1u);
    EXPECT_EQ(h.line->writes[0].bytes.size(), 157u);
    EXPECT_GE(h.line->writes[0].at - asked, 350ms);
    EXPECT_EQ(h.console.count("Port série physique local"), 0u);
    EXPECT_EQ(h.console.count("⚡ Transmission locale du signal de réveil"), 1u);
}

TEST(SerialLinkEngine, PowerOnWithTheDeviceGoneRetriesEveryHalfSecondForFiveSeconds) {
    EngineHarness h;
    h.line->present = false;
    h.run_for(100ms);
    h.line->open_attempts.clear();
    const Instant asked = h.clock.now();
    h.send(make_flag_command(K::SetPower, true));
    h.run_for(9s);
    std::vector<milliseconds> at;
    for (auto t : h.line->open_attempts)
        at.push_back(std::chrono::duration_cast<milliseconds>(t - asked));
    // One immediate attempt with the command, then every 500 ms while the window runs, then every 2 s.
    ASSERT_GE(at.size(), 11u);
    EXPECT_LT(at[0], 5ms);
    std::size_t in_window = 0;
    for (auto t : at)
        in_window += t < 5000ms;
    EXPECT_GE(in_window, 10u);
    EXPECT_LE(in_window, 12u);
    for (std::size_t i = in_window + 1; i < at.size(); ++i)
        EXPECT_GE(at[i] - at[i - 1], 1990ms);
    // The cause was told before the power-on and did not change; the interval did, twice.
    ASSERT_EQ(h.console.lines().size(), 3u);
    EXPECT_NE(h.console.lines()[0].text.find("(nouvel essai toutes les 2 s)"), std::string::npos);
    EXPECT_NE(h.console.lines()[1].text.find("(nouvel essai toutes les 500 ms)"), std::string::npos);
    EXPECT_NE(h.console.lines()[2].text.find("(nouvel essai toutes les 2 s)"), std::string::npos);
}

// The console says the interval the attempts really keep: every 500 ms while a power-on wakes the radio (the
// link's first attempt, before it took the power-on, said 2 s); the main bar is told the cause once.
TEST(SerialLinkEngine, APortMissingAtPowerOnIsToldWithTheHalfSecondRetry) {
    EngineHarness h(radio_off());
    h.line->present = false;
    h.send(make_flag_command(K::SetPower, true));
    h.run_for(1s);
    ASSERT_GE(h.console.lines().size(), 1u);
    EXPECT_EQ(h.take_port_reports().size(), 1u);
    EXPECT_EQ(
        h.console.lines().back().text,
        "⚠️ Port série /dev/ttyUSB0 indisponible : port inexistant (nouvel essai toutes les 500 ms).\n");
    EXPECT_EQ(retry_interval_text(kReopenInterval), "2 s");
    EXPECT_EQ(retry_interval_text(kPowerOnReopenInterval), "500 ms");
}

TEST(SerialLinkEngine, ReadErrorClosesThePortReportsItAndReopensOnTheTimer) {
    EngineHarness h;
    make_active(h);
    h.run_for(200ms);
    h.take_events();
    h.line->open_attempts.clear();
    h.line->read_error = "Input/output error";
    h.run_for(10ms);
    EXPECT_EQ(
        h.console.count("⚠️ Erreur d'I/O détectée sur le port série local : Input/output error\n"),
        1u);
    EXPECT_EQ(h.statuses(), std::vector<std::string>{"Liaison série suspendue : Input/output error"});
    EXPECT_FALSE(h.engine.port_open());
    EXPECT_FALSE(h.engine.activity().radio_active);
    h.run_for(4500ms);
    // The last attempt was the open at start, long ago: one at once, then every 2 s.
    const auto& at = h.line->open_attempts;
    ASSERT_EQ(at.size(), 3u);
    EXPECT_LT(at[1] - at[0], 2010ms);
    EXPECT_GE(at[1] - at[0], 1990ms);
    EXPECT_GE(at[2] - at[1], 1990ms);
    EXPECT_EQ(h.console.count("⚠️ Erreur d'I/O"), 1u);
    h.line->present = true;
    h.run_for(2s);
    EXPECT_TRUE(h.engine.port_open());
    EXPECT_EQ(h.console.count("Port série physique local"), 2u);
}

TEST(SerialLinkEngine, ReadErrorInsideAPowerOnWindowSendsNoStatus) {
    EngineHarness h;
    h.run_for(50ms);
    h.line->radio_answers = false;
    h.send(make_flag_command(K::SetPower, true));
    h.run_for(500ms);
    h.line->read_error = "Input/output error";
    h.run_for(10ms);
    EXPECT_EQ(h.console.count("⚠️ Erreur d'I/O"), 1u);
    EXPECT_TRUE(h.statuses().empty());
}

TEST(SerialLinkEngine, PowerOffWithThePortClosedStillReportsStandby) {
    EngineHarness h;
    h.line->present = false;
    h.send(make_flag_command(K::SetPower, false));
    h.run_for(50ms);
    EXPECT_TRUE(h.line->writes.empty());
    EXPECT_EQ(h.statuses(), std::vector<std::string>{"Radio hors tension (veille série active)"});
}

TEST(SerialLinkEngine, PowerOffIsWrittenAndFlushedBeforeTheStatus) {
    EngineHarness h;
    make_active(h);
    h.take_events();
    h.line->writes.clear();
    h.line->radio_answers = false; // its FB to 18 00 would count as a sign of life
    h.send(make_flag_command(K::SetPower, false));
    h.run_for(5ms);
    ASSERT_FALSE(h.writes_of("18 00").empty());
    EXPECT_GE(h.line->drains, 1u);
    EXPECT_EQ(h.statuses(), std::vector<std::string>{"Radio hors tension (veille série active)"});
    EXPECT_FALSE(h.engine.activity().radio_active);
}

// A Stop does not wait behind other traffic: it is taken at the next slot, and the link that keyed the radio
// unkeys it first; nothing else still waiting is written.
TEST(SerialLinkEngine, StopIsTakenAtTheNextSlotAndUnkeysTheRadioThisLinkKeyed) {
    EngineHarness h(radio_off());
    h.send(make_flag_command(K::SetPtt, true));
    h.run_for(50ms);
    ASSERT_EQ(h.writes_of("1C 00 01").size(), 1u);
    h.send(make_flag_command(K::SetSplit, true));
    h.send(make_mode_command(1, RadioMode::Lsb));
    const Instant stopped = h.clock.now();
    h.send(make_command(K::Stop));
    h.send(make_flag_command(K::SetTuner, true));
    EXPECT_FALSE(h.run_for(1s));
    ASSERT_EQ(h.line->writes.size(), 2u);
    EXPECT_EQ(h.line->writes[1].bytes, hex("FE FE 94 E0 1C 00 00 FD"));
    EXPECT_LE(h.line->writes[1].at - stopped, kCommandSpacing);
    EXPECT_FALSE(h.engine.remembered().transmit);
}

// The keyer's stop asks for PTT off, then DATA off, just before the program closes: both reach the radio,
// in that order, and nothing else that waits.
TEST(SerialLinkEngine, StopAfterTheKeyersStopSendsPttOffThenDataOff) {
    EngineHarness h(radio_off());
    h.send(make_flag_command(K::SetDataMode, true));
    h.send(make_flag_command(K::SetPtt, true));
    h.run_for(100ms);
    ASSERT_EQ(h.writes_of("1C 00 01").size(), 1u);
    const std::size_t before = h.line->writes.size();
    h.send(make_flag_command(K::SetSplit, true));
    h.send(make_flag_command(K::SetPtt, false));
    h.send(make_flag_command(K::SetDataMode, false));
    h.send(make_command(K::Stop));
    EXPECT_FALSE(h.run_for(1s));
    ASSERT_EQ(h.line->writes.size(), before + 2);
    EXPECT_EQ(h.line->writes[before].bytes, hex("FE FE 94 E0 1C 00 00 FD"));
    EXPECT_EQ(h.line->writes[before + 1].bytes.at(4), 0x1A);
    EXPECT_EQ(h.line->writes[before + 1].bytes.at(5), 0x06);
    EXPECT_EQ(h.line->writes[before + 1].bytes.at(6), 0x00);
    EXPECT_GE(h.line->writes[before + 1].at - h.line->writes[before].at, kCommandSpacing);
}

TEST(SerialLinkEngine, StopOfALinkThatNeverKeyedWritesNothing) {
    EngineHarness h(radio_off());
    h.send(make_flag_command(K::SetSplit, true));
    h.send(make_command(K::Stop));
    EXPECT_FALSE(h.run_for(1s));
    EXPECT_TRUE(h.line->writes.empty());
}

TEST(SerialLinkEngine, StopWithThePortClosedWritesNothing) {
    EngineHarness h;
    h.line->present = false;
    h.send(make_mode_command(3, RadioMode::Usb));
    h.send(make_flag_command(K::SetPtt, true));
    EXPECT_TRUE(h.run_for(50ms));
    // The mode's filter is still remembered.
    EXPECT_EQ(h.engine.remembered().filter, 3);
    h.send(make_command(K::Stop));
    EXPECT_FALSE(h.run_for(1s));
    EXPECT_TRUE(h.line->writes.empty());
}

TEST(SerialLinkEngine, StopFlagUnkeysWithoutWorkingThroughTheBacklog) {
    const struct {
        const char* what;
        bool keyed;             // the link wrote PTT on before
        bool disconnect_queues; // PTT off and Stop queued before the flag, as disconnect does
        std::size_t unkeys;
    } cases[] = {
        {"keyed, then disconnect", true, true, 1},
        {"keyed, flag alone (a connect over the link)", true, false, 1},
        {"never keyed, PTT off asked", false, true, 1},
        {"never keyed, flag alone", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EngineHarness h;
        make_active(h);
        if (c.keyed) h.send(make_flag_command(K::SetPtt, true));
        h.run_for(300ms);
        // A CAT program's backlog: a second and more of commands at 20 ms each.
        for (int i = 0; i < 60; ++i)
            h.send(make_command(K::SwapVfo));
        if (c.disconnect_queues) {
            h.send(make_flag_command(K::SetPtt, false));
            h.send(make_command(K::Stop));
        }
        const Instant flagged = h.clock.now();
        h.engine.finish_queued_commands();
        const auto ptt_off = h.writes_of("1C 00 00");
        ASSERT_EQ(ptt_off.size(), c.unkeys);
        if (c.unkeys > 0) {
            EXPECT_LE(ptt_off[0].at - flagged, kCommandSpacing);
        }
        EXPECT_TRUE(h.writes_of("07 B0").empty());
        EXPECT_LT(h.clock.now() - flagged, 80ms);
        EXPECT_FALSE(h.engine.remembered().transmit);
    }
}

// Whatever a CAT program floods the link with, the operator's PTT off leaves at the next slot.
TEST(SerialLinkEngine, PttOffLeavesAtTheNextSlotWhateverIsQueued) {
    EngineHarness h;
    make_active(h);
    h.send(make_flag_command(K::SetPtt, true));
    h.run_for(100ms);
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 20; ++i) {
            h.send(make_flag_command(K::SetSplit, false));
            h.send(make_mode_command(1, RadioMode::Usb));
        }
        h.run_for(10ms);
    }
    const Instant released = h.clock.now();
    h.send(make_flag_command(K::SetPtt, false));
    h.run_for(100ms);
    const auto ptt_off = h.writes_of("1C 00 00");
    ASSERT_EQ(ptt_off.size(), 1u);
    EXPECT_LE(ptt_off[0].at - released, kCommandSpacing);
    EXPECT_LE(h.engine.pacer().queue().size(), 2u);
}

// Between passes the link waits for the next thing it has to do, not for a clock tick: a reply is taken at
// once, a command waits for its slot, and a radio that is off or a missing port costs a few passes a second.
TEST(SerialLinkEngine, WaitsUntilTheNextDeadline) {
    EngineHarness h(radio_off());
    h.run_for(20ms);
    ASSERT_FALSE(h.waiter.deadlines.empty());
    EXPECT_EQ(h.waiter.deadlines.back(), h.start + kLongestLinkWait); // the probe is 2 s away
    h.send(make_byte_command(K::SetAfGain, 1));
    h.send(make_byte_command(K::SetRfGain, 2));
    h.engine.run_pass();
    EXPECT_EQ(h.waiter.deadlines.back(), h.engine.pacer().next_due());
    h.line->inbound = hex("FE FE E0 94 FB FD");
    h.engine.run_pass();
    EXPECT_EQ(h.console.count("🟢 Radio détectée ACTIVE. Sortie de veille.\n"), 1u);
    h.run_for(1s);
    // Active, scope off: no pass is more than 40 ms (the meter interval) from the next.
    const auto passes = h.waiter.deadlines.size();
    h.run_for(1s);
    EXPECT_LE(h.waiter.deadlines.size() - passes, 2 * (1000 / 40 + 1000 / 150 + 1000 / 250) + 10);
    EXPECT_GE(h.writes_of("15").size(), 40u);

    for (const bool present : {false, true}) {
        EngineHarness idle(radio_off());
        idle.line->present = present;
        idle.run_for(10s);
        EXPECT_LE(idle.waiter.deadlines.size(), 10u * (1000 / 250) + 5) << present;
    }
}

// The radio's FB or FA to a frequency set is told (for the VFO row it set); a refusal has both VFOs read
// back at once. A frequency the model cannot tune is not written at all and told as refused. The emulated
// IC-7610 (up to 60 MHz) stands behind a link set for the IC-7300 (up to 74.8 MHz), so it refuses 65 MHz.
TEST(SerialLinkEngine, FrequencyAnswersAreToldAndARefusalIsReadBackAtOnce) {
    civsim::EmulatedRadioConfig radio;
    radio.model = civsim::SimModel::Ic7610;
    radio.address = 0x94;
    EngineHarness h(radio);
    make_active(h);
    struct Case {
        const char* what;
        RadioCommand command;
        bool written;
        bool accepted;
        std::uint8_t row;
    };
    RadioCommand other = make_frequency_command(7'100'000);
    other.kind = K::SetOtherVfoFrequency;
    const Case cases[] = {
        {"taken", make_frequency_command(7'074'000), true, true, 0},
        {"refused by the radio", make_frequency_command(65'000'000), true, false, 0},
        {"beyond the model", make_frequency_command(80'000'000), false, false, 0},
        {"other VFO taken", other, true, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        h.run_for(1s);
        h.line->writes.clear();
        (void)h.take_events();
        const Instant asked = h.clock.now();
        h.send(c.command);
        h.run_for(100ms);
        const auto sets = h.writes_of(c.command.kind == K::SetFrequency ? "05" : "25 01");
        EXPECT_EQ(sets.size(), c.written ? 1u : 0u);
        std::vector<RadioEvent> answers;
        for (const auto& e : h.take_events())
            if (e.kind == RadioEventKind::FrequencyAnswered) answers.push_back(e);
        EXPECT_EQ(answers, std::vector{frequency_answered_event(c.accepted, c.row)});
        const auto reads = h.writes_of("03 FD");
        const auto other_reads = h.writes_of("25 01 FD");
        if (c.accepted) continue;
        ASSERT_FALSE(reads.empty());
        ASSERT_FALSE(other_reads.empty());
        EXPECT_LT(reads.front().at - asked, 30ms);
        EXPECT_LT(other_reads.front().at - asked, 30ms);
    }
}

} // namespace
} // namespace tavirex::test
