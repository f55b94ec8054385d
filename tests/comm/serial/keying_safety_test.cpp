// The keying safety on a hand-moved clock: who holds the key, the guard's arming and beat, a guard gone seen
// and replaced, no key without a guard, and the ending and stops handed in.
#include "comm/keying_safety.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavirex {
namespace {

using namespace std::chrono_literals;

// What the guards were told, in order: "start", "arm", "disarm", "beat", "let go".
struct GuardRecord {
    std::vector<std::string> told;
    std::vector<Instant> beats;
    bool alive = true;     // the guard running now
    bool startable = true; // a new guard can be started
};

class FakeGuard final : public KeyGuard {
  public:
    FakeGuard(GuardRecord& record, const ManualClock& clock) : record_(record), clock_(clock) {
        record_.alive = true;
        record_.told.push_back("start");
    }
    ~FakeGuard() override { record_.told.push_back("let go"); }
    void arm(std::span<const std::uint8_t>) override { record_.told.push_back("arm"); }
    void disarm() override { record_.told.push_back("disarm"); }
    void beat() override {
        record_.told.push_back("beat");
        record_.beats.push_back(clock_.now());
    }
    bool alive() const override { return record_.alive; }

  private:
    GuardRecord& record_;
    const ManualClock& clock_;
};

const std::vector<std::uint8_t> kRelease{0xFE, 0xFE, 0x94, 0xE0, 0x1C, 0x00, 0x00, 0xFD};

struct Harness {
    Harness() : safety(console) {
        safety.guard_with(
            [this](int) -> Result<std::unique_ptr<KeyGuard>> {
                ++starts;
                if (!record.startable) return make_error(cannot_start);
                return std::unique_ptr<KeyGuard>(std::make_unique<FakeGuard>(record, clock));
            },
            "/dev/ttyUSB0");
        safety.port_opened(7, clock.now());
    }
    // A key for `holder` as a link writes it: asked, armed, written.
    KeyVerdict key(KeyHolder holder) {
        const KeyVerdict verdict = safety.may_key(clock.now());
        if (verdict != KeyVerdict::Allowed) return verdict;
        safety.arm(kRelease, clock.now());
        safety.key_written(holder, true);
        return verdict;
    }
    // Passes every 20 ms for `span`.
    void run(Duration span) {
        const Instant end = clock.now() + span;
        while (clock.now() < end) {
            clock.advance(20ms);
            safety.pass(clock.now());
        }
    }
    std::size_t count(const char* what) const {
        return static_cast<std::size_t>(std::count(record.told.begin(), record.told.end(), what));
    }

    ManualClock clock;
    RecordingConsole console;
    GuardRecord record;
    std::size_t starts = 0;
    std::string cannot_start = "exécutable absent";
    KeyingSafety safety;
};

// While armed the guard hears a beat every 500 ms, never while disarmed; the beat is what the link's next
// wait is bounded by.
TEST(KeyingSafety, BeatsTheArmedGuardEvery500MsAndNeverWhileDisarmed) {
    Harness h;
    h.run(2s);
    EXPECT_EQ(h.count("beat"), 0u) << "no beat while disarmed";
    EXPECT_FALSE(h.safety.next_wake(h.clock.now()));
    const Instant keyed_at = h.clock.now();
    ASSERT_EQ(h.key(kLinkKeyHolder), KeyVerdict::Allowed);
    EXPECT_EQ(h.safety.next_wake(h.clock.now()), keyed_at + kGuardBeatInterval);
    h.run(1600ms);
    ASSERT_EQ(h.record.beats.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(h.record.beats[i] - keyed_at, kGuardBeatInterval * static_cast<int>(i + 1));
    h.safety.key_written(kLinkKeyHolder, false);
    EXPECT_FALSE(h.safety.guard_armed());
    h.run(2s);
    EXPECT_EQ(h.record.beats.size(), 3u) << "beats after the release";
}

// The radio has one key and several may hold it: the guard stays armed until the last holder lets go.
TEST(KeyingSafety, TheGuardIsDisarmedOnlyOnceNoHolderKeys) {
    struct Case {
        const char* name;
        std::vector<std::pair<KeyHolder, bool>> writes;
        bool keyed;
    };
    const Case cases[] = {
        {"client only", {{0, true}}, true},
        {"client then off", {{0, true}, {0, false}}, false},
        {"client and a CAT program, the CAT program off", {{0, true}, {2, true}, {2, false}}, true},
        {"two CAT programs, both off", {{1, true}, {2, true}, {1, false}, {2, false}}, false},
        {"an off from one who never keyed", {{1, true}, {3, false}}, true},
    };
    for (const Case& c : cases) {
        Harness h;
        for (const auto& [holder, on] : c.writes) {
            if (on) {
                ASSERT_EQ(h.key(holder), KeyVerdict::Allowed) << c.name;
            } else {
                h.safety.key_written(holder, false);
            }
        }
        EXPECT_EQ(h.safety.keyed(), c.keyed) << c.name;
        EXPECT_EQ(h.safety.guard_armed(), c.keyed) << c.name;
        EXPECT_EQ(h.count("disarm"), c.keyed ? 0u : 1u) << c.name;
    }
}

// A guard that died is seen at the next pass, said on the console and replaced, armed again while keyed; a
// guard that cannot be started refuses every key until one runs; without any guard wanted (over a network)
// keys go.
TEST(KeyingSafety, AGuardGoneIsToldAndReplacedAndNoKeyGoesWithoutOne) {
    struct Case {
        const char* name;
        bool keyed_before;
        bool startable;
        KeyVerdict next_key;
        std::vector<std::string> told_after_death;
    };
    const Case cases[] = {
        {"idle, replaced", false, true, KeyVerdict::Allowed, {"let go", "start"}},
        {"keyed, replaced and armed again", true, true, KeyVerdict::Allowed, {"let go", "start", "arm"}},
        {"idle, none can start", false, false, KeyVerdict::NoGuard, {"let go"}},
    };
    for (const Case& c : cases) {
        Harness h;
        if (c.keyed_before) {
            ASSERT_EQ(h.key(kLinkKeyHolder), KeyVerdict::Allowed) << c.name;
        }
        const std::size_t before = h.record.told.size();
        h.record.alive = false;
        h.record.startable = c.startable;
        h.run(20ms);
        const std::vector<std::string> after(h.record.told.begin() + static_cast<std::ptrdiff_t>(before),
                                             h.record.told.end());
        EXPECT_EQ(after, c.told_after_death) << c.name;
        EXPECT_EQ(h.console.count("Garde PTT disparue"), 1u) << c.name;
        if (c.keyed_before) {
            EXPECT_TRUE(h.safety.guard_armed()) << c.name;
        }
        h.safety.released();
        EXPECT_EQ(h.key(kLinkKeyHolder), c.next_key) << c.name;
        EXPECT_EQ(h.key(kLinkKeyHolder), c.next_key) << c.name;
        EXPECT_EQ(h.console.count("PTT refusé : aucune garde PTT active"),
                  c.next_key == KeyVerdict::NoGuard ? 1u : 0u)
            << c.name << ": the refusal is said once";
    }
    RecordingConsole console;
    KeyingSafety unguarded(console);
    EXPECT_EQ(unguarded.may_key(Instant{}), KeyVerdict::Allowed);
}

// The ending and the stops as the owner hands them in: the ending releases a key once and refuses every key
// after it, from anyone; a stop seen once the process runs again releases a key; the first notices a link
// hears are its starting point.
TEST(KeyingSafety, TheEndingAndTheStopsHandedIn) {
    struct Step {
        ProcessNotices notices;
        bool key_before;
        bool release;
        KeyVerdict key_after;
        bool resumed = false;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"ending while keyed",
         {{{false, 0}, true, false, KeyVerdict::Allowed},
          {{true, 0}, false, true, KeyVerdict::Ending},
          {{true, 0}, false, false, KeyVerdict::Ending}}},
        {"ending while idle", {{{true, 0}, false, false, KeyVerdict::Ending}}},
        {"stops counted before the link started", {{{false, 3}, true, false, KeyVerdict::Allowed}}},
        {"a stop while keyed, then one while idle",
         {{{false, 3}, true, false, KeyVerdict::Allowed},
          {{false, 4}, false, true, KeyVerdict::Allowed, true},
          {{false, 5}, false, false, KeyVerdict::Allowed}}},
        {"two stops between passes while keyed",
         {{{false, 0}, true, false, KeyVerdict::Allowed},
          {{false, 2}, false, true, KeyVerdict::Allowed, true}}},
        {"a stop while keyed, then the ending",
         {{{false, 0}, true, false, KeyVerdict::Allowed},
          {{true, 1}, false, true, KeyVerdict::Ending, true},
          {{true, 1}, false, false, KeyVerdict::Ending}}},
    };
    for (const Case& c : cases) {
        Harness h;
        for (const Step& s : c.steps) {
            if (s.key_before) {
                ASSERT_EQ(h.key(kLinkKeyHolder), KeyVerdict::Allowed) << c.name;
            }
            const NoticeOutcome outcome = h.safety.take_notices(s.notices);
            const bool release = outcome.release;
            EXPECT_EQ(release, s.release) << c.name;
            EXPECT_EQ(outcome.resumed, s.resumed) << c.name;
            if (release) h.safety.released();
            EXPECT_EQ(h.safety.may_key(h.clock.now()), s.key_after) << c.name;
        }
    }
}

// A refusal names its cause, once for each: the radio's port not open (no guard can hold it), then no guard.
TEST(KeyingSafety, ARefusalNamesItsCauseOnce) {
    Harness h;
    h.safety.port_closing();
    EXPECT_EQ(h.key(kLinkKeyHolder), KeyVerdict::NoPort);
    EXPECT_EQ(h.key(kLinkKeyHolder), KeyVerdict::NoPort);
    EXPECT_EQ(h.console.count("PTT refusé : port série de la radio /dev/ttyUSB0 non ouvert"), 1u);
    EXPECT_EQ(h.console.count("aucune garde PTT active"), 0u);
    h.record.startable = false;
    h.safety.port_opened(9, h.clock.now());
    EXPECT_EQ(h.key(kLinkKeyHolder), KeyVerdict::NoGuard);
    EXPECT_EQ(h.key(kLinkKeyHolder), KeyVerdict::NoGuard);
    EXPECT_EQ(h.console.count("aucune garde PTT active"), 1u);
    h.record.startable = true;
    h.run(31s);
    EXPECT_EQ(h.key(kLinkKeyHolder), KeyVerdict::Allowed);
    h.safety.released();
    h.safety.port_closing();
    EXPECT_EQ(h.key(kLinkKeyHolder), KeyVerdict::NoPort);
    EXPECT_EQ(h.console.count("non ouvert"), 2u) << "said again after keys were allowed";
}

// The back-off between guard starts over a run of failures: none after the first, then 1 s, doubling, at
// most 30 s; a guard that ran 10 s ends the run, and its loss is replaced at once.
TEST(GuardRestarts, BackOffDoublesToItsBoundAndASettledGuardEndsTheRun) {
    GuardRestarts restarts;
    const Instant t0{};
    EXPECT_TRUE(restarts.may_start(t0));
    const milliseconds expected[] = {0s, 1s, 2s, 4s, 8s, 16s, 30s, 30s};
    Instant now = t0;
    for (const milliseconds wait : expected) {
        restarts.started(now);
        restarts.lost(now + 50ms);
        EXPECT_EQ(restarts.next_start() - (now + 50ms), wait);
        if (wait > 0s) {
            EXPECT_FALSE(restarts.may_start(now + 50ms + wait - 1ms));
        }
        now += 50ms + wait;
        EXPECT_TRUE(restarts.may_start(now));
    }
    restarts.started(now);
    EXPECT_FALSE(restarts.settle(now + 9s));
    EXPECT_TRUE(restarts.settle(now + 10s));
    EXPECT_EQ(restarts.failures(), 0u);
    restarts.lost(now + 20s);
    EXPECT_TRUE(restarts.may_start(now + 20s)) << "a settled guard's loss is replaced at once";
}

// A guard that cannot start, or dies at its start, is tried again on the back-off, not on every pass, and
// each cause is said once for the whole run; a guard that settles lets the next trouble be said again.
TEST(KeyingSafety, AGuardThatCannotStartIsRetriedOnItsBackOffAndSaidOncePerCause) {
    struct Case {
        const char* name;
        bool dies_at_start; // else it cannot start at all
    };
    for (const Case c : {Case{"cannot start", false}, Case{"dies at start", true}}) {
        Harness h;
        h.record.alive = false;
        h.record.startable = false; // the harness's own starter fails
        if (c.dies_at_start) {
            // Every new guard dies at once.
            h.safety.guard_with(
                [&h](int) -> Result<std::unique_ptr<KeyGuard>> {
                    ++h.starts;
                    auto guard = std::make_unique<FakeGuard>(h.record, h.clock);
                    h.record.alive = false;
                    return std::unique_ptr<KeyGuard>(std::move(guard));
                },
                "/dev/ttyUSB0");
        }
        h.safety.port_opened(7, h.clock.now());
        h.starts = 0;
        h.run(60s);
        // At once, then 1 + 2 + 4 + 8 + 16 + 30 s: eight starts at most in a minute, not one a pass.
        EXPECT_GE(h.starts, 6u) << c.name;
        EXPECT_LE(h.starts, 8u) << c.name;
        const std::size_t lost = h.console.count("Garde PTT disparue");
        const std::size_t unavailable = h.console.count("Garde PTT indisponible (exécutable absent)");
        EXPECT_EQ(lost + unavailable, 1u) << c.name;
        const auto wake = h.safety.next_wake(h.clock.now());
        ASSERT_TRUE(wake) << c.name << ": the next start bounds the owner's wait";
        EXPECT_LE(*wake - h.clock.now(), kGuardRetryLongest) << c.name;
    }
    // A guard that runs 10 s: the loss after is said again, and replaced at once.
    Harness h;
    h.record.alive = false;
    h.run(20ms);
    EXPECT_EQ(h.console.count("Garde PTT disparue"), 1u);
    h.run(11s);
    h.record.alive = false;
    h.run(20ms);
    EXPECT_EQ(h.console.count("Garde PTT disparue"), 2u);
    EXPECT_TRUE(h.record.alive) << "replaced at once";
}

// A port that closes lets its guard go first; the port found again while keyed gets a guard armed at once.
TEST(KeyingSafety, APortLostWhileKeyedGetsAGuardArmedOnceBack) {
    Harness h;
    ASSERT_EQ(h.key(kLinkKeyHolder), KeyVerdict::Allowed);
    h.safety.port_closing();
    EXPECT_FALSE(h.safety.guard_running());
    h.safety.port_opened(8, h.clock.now());
    EXPECT_EQ(h.record.told, (std::vector<std::string>{"start", "arm", "let go", "start", "arm"}));
    EXPECT_TRUE(h.safety.guard_armed());
}

} // namespace
} // namespace tavirex
