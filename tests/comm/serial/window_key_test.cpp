// The link's two outer doors for the transmitter, against a hand-moved clock: a key the window thread put
// down is released once the window thread has not beaten for 2 s, and the guard outside the process is armed
// with the release before each key goes down and disarmed once the release is written.
#include "comm/ptt_guard_rules.h"
#include "comm/serial/link_test_support.h"
#include "comm/serial_link_engine.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tavirex::test {
namespace {

using namespace std::chrono_literals;
using K = RadioCommandKind;

const std::vector<std::uint8_t> kPttOff = hex("FE FE 94 E0 1C 00 00 FD");
const std::vector<std::uint8_t> kDataOff = hex("FE FE 94 E0 1A 06 00 00 FD");

// The instant of the first write after `from` with these bytes; none when there is none.
std::optional<Instant> written_at(const EngineHarness& h, const std::vector<std::uint8_t>& bytes,
                                  Instant from) {
    for (const auto& w : h.line->writes)
        if (w.at >= from && w.bytes == bytes) return w.at;
    return std::nullopt;
}

struct HeartbeatCase {
    const char* name;
    bool window_key;      // the key is the window thread's (else a CAT program's or the knob's)
    Duration beating_for; // the window thread beats every 400 ms for this long after the key
    std::optional<Duration> released_after; // expected PTT off after the key, none: still keyed at 6 s
};

class WindowHeartbeatRule : public ::testing::TestWithParam<HeartbeatCase> {};

TEST_P(WindowHeartbeatRule, ReleasesOnlyASilentWindowsKey) {
    const HeartbeatCase& c = GetParam();
    EngineHarness h;
    auto heartbeat = std::make_shared<WindowHeartbeat>();
    h.engine.watch_window_keys(heartbeat);
    h.run_for(2500ms); // the radio answers the first probe
    h.send(c.window_key ? make_window_ptt_command(true) : make_flag_command(K::SetPtt, true));
    h.run_for(30ms);
    const auto keyed = written_at(h, hex("FE FE 94 E0 1C 00 01 FD"), h.start);
    ASSERT_TRUE(keyed);
    h.take_events();
    while (h.clock.now() - *keyed < 6s) {
        if (h.clock.now() - *keyed < c.beating_for) heartbeat->beat();
        h.run_for(400ms);
    }
    const auto released = written_at(h, kPttOff, *keyed);
    const std::vector<std::string> statuses = h.statuses();
    if (!c.released_after) {
        EXPECT_FALSE(released) << c.name;
        EXPECT_TRUE(h.engine.keyed());
        EXPECT_TRUE(statuses.empty());
        return;
    }
    ASSERT_TRUE(released) << c.name;
    // Released 2 s after the last beat, give or take the link's 20 ms look.
    EXPECT_GE(*released - *keyed, *c.released_after) << c.name;
    EXPECT_LE(*released - *keyed, *c.released_after + 50ms) << c.name;
    EXPECT_FALSE(h.engine.keyed());
    EXPECT_EQ(statuses, std::vector<std::string>{std::string(kWindowSilentReleaseText)});
    EXPECT_EQ(h.console.count(std::string(kWindowSilentReleaseText) + "\n"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Keys, WindowHeartbeatRule,
                         ::testing::Values(HeartbeatCase{"window silent from the key", true, 0s, 2000ms},
                                           HeartbeatCase{"window beats, then hangs", true, 1500ms, 3200ms},
                                           HeartbeatCase{"window beats throughout", true, 6s, std::nullopt},
                                           HeartbeatCase{"a CAT program's or the knob's key", false, 0s,
                                                         std::nullopt}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// A guard that records what it is told, and whether it was let go, with the port's write count at each.
struct GuardLog {
    std::vector<std::pair<std::string, std::size_t>> told; // "start", "arm", "disarm", "let go"
    std::vector<std::vector<std::uint8_t>> armed_with;
};

class RecordingGuard final : public KeyGuard {
  public:
    RecordingGuard(std::shared_ptr<GuardLog> log, std::shared_ptr<FakeLine> line)
        : log_(std::move(log)), line_(std::move(line)) {
        log_->told.emplace_back("start", line_->writes.size());
    }
    ~RecordingGuard() override { log_->told.emplace_back("let go", line_->writes.size()); }
    void arm(std::span<const std::uint8_t> release) override {
        log_->told.emplace_back("arm", line_->writes.size());
        log_->armed_with.emplace_back(release.begin(), release.end());
    }
    void disarm() override { log_->told.emplace_back("disarm", line_->writes.size()); }

  private:
    std::shared_ptr<GuardLog> log_;
    std::shared_ptr<FakeLine> line_;
};

KeyGuardStarter recording_starter(const std::shared_ptr<GuardLog>& log,
                                  const std::shared_ptr<FakeLine>& line) {
    return
        [log, line](int) -> std::unique_ptr<KeyGuard> { return std::make_unique<RecordingGuard>(log, line); };
}

std::vector<std::string> steps(const GuardLog& log) {
    std::vector<std::string> out;
    for (const auto& [what, writes] : log.told)
        out.push_back(what);
    return out;
}

// The keyer's phase: DATA on, PTT on; then the stop: PTT off, DATA off; then the link ends.
TEST(KeyGuardArming, ArmedBeforeTheKeyWithPttAndDataOffAndDisarmedOnceReleased) {
    EngineHarness h(radio_off());
    auto log = std::make_shared<GuardLog>();
    h.engine.guard_keys_with(recording_starter(log, h.line));
    h.run_for(10ms);
    h.send(make_keyer_data_command());
    h.send(make_window_ptt_command(true));
    h.run_for(100ms);
    ASSERT_EQ(steps(*log), (std::vector<std::string>{"start", "arm"}));
    const std::size_t ptt_on_index = log->told[1].second;
    ASSERT_LT(ptt_on_index, h.line->writes.size());
    EXPECT_EQ(h.line->writes[ptt_on_index].bytes, hex("FE FE 94 E0 1C 00 01 FD")) << "armed before the key";
    EXPECT_EQ(log->armed_with[0], concat({kPttOff, kDataOff}));
    EXPECT_TRUE(h.engine.guard_armed());

    h.send(make_flag_command(K::SetPtt, false));
    h.send(make_flag_command(K::SetDataMode, false));
    h.run_for(100ms);
    ASSERT_EQ(steps(*log), (std::vector<std::string>{"start", "arm", "disarm"}));
    EXPECT_EQ(h.line->writes[log->told[2].second - 1].bytes, kPttOff)
        << "disarmed once the release is written";
    EXPECT_FALSE(h.engine.guard_armed());
    h.send(make_command(K::Stop));
    EXPECT_FALSE(h.run_for(100ms));
}

// A plain key with DATA off arms the PTT off alone; the keyer's DATA switched on under the key re-arms with
// DATA off; a
// port that fails lets the guard go (it must not hold the port the link gave up), and the port reopened gets
// a guard of its own, armed while the link has not released the key.
TEST(KeyGuardArming, FollowsDataUnderTheKeyAndLetsGoWithThePort) {
    EngineHarness h(radio_off());
    auto log = std::make_shared<GuardLog>();
    h.engine.guard_keys_with(recording_starter(log, h.line));
    h.run_for(10ms);
    h.send(make_flag_command(K::SetPtt, true));
    h.run_for(50ms);
    h.send(make_keyer_data_command());
    h.run_for(50ms);
    ASSERT_EQ(log->armed_with.size(), 2u);
    EXPECT_EQ(log->armed_with[0], kPttOff);
    EXPECT_EQ(log->armed_with[1], concat({kPttOff, kDataOff}));
    h.line->read_error = "Input/output error";
    h.run_for(50ms);
    EXPECT_EQ(steps(*log), (std::vector<std::string>{"start", "arm", "arm", "let go"}));
    EXPECT_FALSE(h.engine.port_open());
    h.line->present = true;
    h.run_for(2100ms);
    ASSERT_TRUE(h.engine.port_open());
    // Still keyed as far as the link knows: the new port's guard is armed at once.
    EXPECT_EQ(steps(*log), (std::vector<std::string>{"start", "arm", "arm", "let go", "start", "arm"}));
    EXPECT_EQ(log->armed_with.back(), concat({kPttOff, kDataOff}));
}

// The guard's release turns off only a DATA the keyer set: a DATA the operator chose stays, as the program's
// own release leaves it.
TEST(KeyGuardArming, TheReleaseTurnsOffOnlyTheKeyersData) {
    struct Case {
        const char* name;
        std::vector<RadioCommand> commands;
        std::vector<std::uint8_t> armed_last;
    };
    const Case cases[] = {
        {"DATA by hand, then the button",
         {make_flag_command(K::SetDataMode, true), make_window_ptt_command(true)},
         kPttOff},
        {"the keyer's DATA and key",
         {make_keyer_data_command(), make_window_ptt_command(true)},
         concat({kPttOff, kDataOff})},
        {"a CAT program keys, then DATA by hand under the key",
         {make_flag_command(K::SetPtt, true), make_flag_command(K::SetDataMode, true)},
         kPttOff},
        {"the keyer's DATA, then DATA by hand again, then a key",
         {make_keyer_data_command(), make_flag_command(K::SetDataMode, true),
          make_flag_command(K::SetPtt, true)},
         kPttOff},
    };
    for (const Case& c : cases) {
        EngineHarness h(radio_off());
        auto log = std::make_shared<GuardLog>();
        h.engine.guard_keys_with(recording_starter(log, h.line));
        h.run_for(10ms);
        for (const auto& command : c.commands) {
            h.send(command);
            h.run_for(50ms);
        }
        ASSERT_FALSE(log->armed_with.empty()) << c.name;
        EXPECT_EQ(log->armed_with.back(), c.armed_last) << c.name;
    }
}

// Once the ending is handed in the key is released, and no PTT on is written after it, from anyone, however
// often asked; a stop seen once the process runs again releases the key too.
TEST(EngineKeying, AfterTheEndingNoPttOnIsWrittenAndAStopReleases) {
    EngineHarness h(radio_off());
    h.run_for(10ms);
    h.send(make_flag_command(K::SetPtt, true));
    h.run_for(50ms);
    ASSERT_EQ(h.writes_of("1C 00 01").size(), 1u);
    h.notices->stops = 1;
    h.run_for(50ms);
    EXPECT_EQ(h.writes_of("1C 00 00").size(), 1u) << "released after the stop";
    EXPECT_FALSE(h.engine.keyed());
    h.send(make_window_ptt_command(true));
    h.run_for(50ms);
    ASSERT_EQ(h.writes_of("1C 00 01").size(), 2u);
    h.notices->ending = true;
    h.run_for(50ms);
    EXPECT_EQ(h.writes_of("1C 00 00").size(), 2u) << "released at the ending";
    for (int i = 0; i < 3; ++i) {
        h.send(i % 2 ? make_window_ptt_command(true) : make_flag_command(K::SetPtt, true));
        h.run_for(100ms);
    }
    EXPECT_EQ(h.writes_of("1C 00 01").size(), 2u) << "a PTT on was written after the ending";
    EXPECT_FALSE(h.engine.keyed());
}

// The power button: the key, and the keyer's DATA when the keyer set it, are released at the next slot,
// ahead of any backlog, before the power-off; the radio never goes off keyed or in the keyer's DATA.
TEST(EngineKeying, ThePowerButtonReleasesFirstAheadOfTheBacklog) {
    struct Case {
        const char* name;
        std::vector<RadioCommand> keying;
        std::size_t backlog; // commands that cannot merge, asked just before the power-off
        std::vector<std::string> release;
    };
    const Case cases[] = {
        {"a CAT program's key", {make_flag_command(K::SetPtt, true)}, 0, {"1C 00 00"}},
        {"the keyer's DATA and key",
         {make_keyer_data_command(), make_window_ptt_command(true)},
         0,
         {"1C 00 00", "1A 06 00 00"}},
        {"the keyer's DATA between phases", {make_keyer_data_command()}, 0, {"1A 06 00 00"}},
        {"DATA by hand and a key",
         {make_flag_command(K::SetDataMode, true), make_flag_command(K::SetPtt, true)},
         0,
         {"1C 00 00"}},
        {"the keyer's key behind 80 CAT commands",
         {make_keyer_data_command(), make_window_ptt_command(true)},
         80,
         {"1C 00 00", "1A 06 00 00"}},
    };
    for (const Case& c : cases) {
        EngineHarness h(radio_off());
        h.run_for(10ms);
        for (const auto& command : c.keying) {
            h.send(command);
            h.run_for(50ms);
        }
        for (std::size_t i = 0; i < c.backlog; ++i) {
            h.send(make_byte_command(K::SelectVfo, static_cast<std::uint8_t>(i % 2)));
            h.send(make_frequency_command(7'000'000 + 1000 * i));
        }
        h.send(make_flag_command(K::SetPower, false));
        const Instant pressed = h.clock.now();
        h.run_for(60ms);
        std::vector<Instant> at;
        for (const auto& frame : c.release) {
            const auto writes = h.writes_of(frame);
            ASSERT_FALSE(writes.empty()) << c.name << ": no " << frame;
            at.push_back(writes.back().at);
        }
        EXPECT_LE(at.front() - pressed, 20ms) << c.name << ": the release waited for the backlog";
        EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << c.name;
        EXPECT_FALSE(h.engine.keyed()) << c.name;
        h.run_for(milliseconds(25 * (2 * c.backlog + 4)));
        const auto power = h.writes_of("18 00");
        ASSERT_EQ(power.size(), 1u) << c.name;
        EXPECT_LT(at.back(), power[0].at) << c.name;
        EXPECT_EQ(h.writes_of("1C 00 00").size(), c.release.front() == "1C 00 00" ? 1u : 0u) << c.name;
    }
}

// Any ending, and a return from a stop, release the key and the keyer's DATA together from the link, whatever
// the window thread does; back from a stop the link says so once and tells everyone the radio is in
// receive.
TEST(EngineKeying, EndingsAndStopsReleaseTheKeyAndTheKeyersData) {
    struct Case {
        const char* name;
        bool ending; // else a stop
        bool keyer;  // keyed by the keyer (DATA on), else by the button
    };
    const Case cases[] = {
        {"ending, keyer", true, true},
        {"ending, button", true, false},
        {"stop, keyer", false, true},
        {"stop, button", false, false},
    };
    for (const Case& c : cases) {
        EngineHarness h(radio_off());
        h.run_for(10ms);
        if (c.keyer) h.send(make_keyer_data_command());
        h.send(make_window_ptt_command(true));
        h.run_for(100ms);
        ASSERT_TRUE(h.engine.keyed()) << c.name;
        (void)h.take_events();
        const Instant told = h.clock.now();
        if (c.ending)
            h.notices->ending = true;
        else
            h.notices->stops += 1;
        h.run_for(60ms);
        const auto ptt_off = h.writes_of("1C 00 00");
        ASSERT_EQ(ptt_off.size(), 1u) << c.name;
        EXPECT_LE(ptt_off[0].at - told, 20ms) << c.name;
        const auto data_off = h.writes_of("1A 06 00 00");
        ASSERT_EQ(data_off.size(), c.keyer ? 1u : 0u) << c.name;
        if (c.keyer) {
            EXPECT_LE(data_off[0].at - told, 50ms) << c.name;
        }
        EXPECT_FALSE(h.engine.keyed()) << c.name;
        EXPECT_FALSE(h.engine.guard_armed()) << c.name;
        const auto events = h.take_events();
        EXPECT_TRUE(
            std::any_of(events.begin(), events.end(),
                        [](const RadioEvent& e) { return e.kind == RadioEventKind::PttWritten && !e.on; }))
            << c.name << ": the screen and the CAT ports are not told of the receive";
        EXPECT_EQ(h.console.count("Programme suspendu pendant l'émission"), c.ending ? 0u : 1u) << c.name;
        h.run_for(1s);
        EXPECT_EQ(h.console.count("Programme suspendu pendant l'émission"), c.ending ? 0u : 1u) << c.name;
        if (c.ending) continue;
        h.send(make_window_ptt_command(true));
        h.run_for(50ms);
        EXPECT_EQ(h.writes_of("1C 00 01").size(), 2u) << c.name << ": a new key after the stop";
    }
}

// What the guard is told over its socket, read back by its own rules: the last whole message counts, a
// message may come in pieces, a let-go ends it without a write, an unreadable length keeps the last one.
struct RulesCase {
    const char* name;
    std::vector<std::vector<std::uint8_t>> reads;
    std::vector<std::uint8_t> release;
    bool let_go;
    bool fault;
    bool now = false; // the program is crashing: write at once
};

class PttGuardRulesTable : public ::testing::TestWithParam<RulesCase> {};

TEST_P(PttGuardRulesTable, WritesWhatItWasLastToldUnlessLetGo) {
    const RulesCase& c = GetParam();
    PttGuardRules rules;
    for (const auto& read : c.reads)
        rules.take(read);
    EXPECT_EQ(std::vector<std::uint8_t>(rules.release().begin(), rules.release().end()), c.release) << c.name;
    EXPECT_EQ(rules.let_go(), c.let_go) << c.name;
    EXPECT_EQ(rules.fault().has_value(), c.fault) << c.name;
    EXPECT_EQ(rules.release_now(), c.now) << c.name;
}

std::vector<std::uint8_t> arm(const std::vector<std::uint8_t>& release) {
    return guard_arm_message(release);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, PttGuardRulesTable,
    ::testing::Values(
        RulesCase{"nothing told", {}, {}, false, false},
        RulesCase{"armed", {arm(kPttOff)}, kPttOff, false, false},
        RulesCase{"armed then disarmed", {arm(kPttOff), guard_disarm_message()}, {}, false, false},
        RulesCase{"re-armed with DATA off",
                  {concat({arm(kPttOff), arm(concat({kPttOff, kDataOff}))})},
                  concat({kPttOff, kDataOff}),
                  false,
                  false},
        RulesCase{"a message in two reads",
                  {{8, 0xFE, 0xFE, 0x94}, {0xE0, 0x1C, 0x00, 0x00, 0xFD}},
                  kPttOff,
                  false,
                  false},
        RulesCase{"the program ended mid-message", {arm(kPttOff), {8, 0xFE, 0xFE}}, kPttOff, false, false},
        RulesCase{"let go while armed", {arm(kPttOff), {kLetGoMessage}}, {}, true, false},
        RulesCase{"crashing while armed",
                  {arm(kPttOff), {kReleaseNowMessage}, guard_disarm_message()},
                  kPttOff,
                  false,
                  false,
                  true},
        RulesCase{"an unreadable length",
                  {arm(kPttOff), {200, 1, 2}, guard_disarm_message()},
                  kPttOff,
                  false,
                  true}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

} // namespace
} // namespace tavirex::test
