/*
 * Checks what a link sends and when, on a clock moved by hand, so each limit is tried to the
 * millisecond without waiting. Commands pushed into a pacer are merged, reordered or refused, then
 * taken one at a time under a minimum spacing. The poll scheduler is given the time, the
 * remembered radio state and whether a cooldown runs, and hands back the frames due. Two helpers
 * drive it: one steps the clock and records frames with their times, the other picks out the times
 * of one command. The last test covers the power-on window and the watchdog.
 */
#include "comm/civ_test_support.h"
#include "comm/link_scheduler.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

using test::hex;
using K = RadioCommandKind;

RadioCommand af(std::uint8_t level) {
    return make_byte_command(K::SetAfGain, level);
}

std::vector<RadioCommand> queued(const CommandPacer& pacer) {
    return pacer.queued();
}

// Commands are pushed in the order of `in`, and the waiting queue must then equal `out` exactly,
// so a case fixes both which commands survive and where they stand.
struct MergeCase {
    const char* name;
    std::vector<RadioCommand> in;
    std::vector<RadioCommand> out;
};

TEST(CommandPacer, TheReleaseGoesFirstTheKeyInItsOrderAndEveryOtherKindKeepsItsNewestAtItsPlace) {
    // The two modes differ in both arguments, and the pairs of frequencies below in their values,
    // so a result shows which of two commands of one kind survived.
    const auto mode = make_mode_command(2, RadioMode::Usb), lsb = make_mode_command(1, RadioMode::Lsb);
    const auto ptt_on = make_flag_command(K::SetPtt, true), ptt_off = make_flag_command(K::SetPtt, false);
    const auto stop = make_command(K::Stop);
    const auto f1 = make_frequency_command(7'000'000), f2 = make_frequency_command(7'100'000);
    const auto vfo_a = make_byte_command(K::SelectVfo, 0), vfo_b = make_byte_command(K::SelectVfo, 1);
    const auto swap = make_command(K::SwapVfo), equal = make_command(K::EqualizeVfo);
    const auto split = make_flag_command(K::SetSplit, false), tuner = make_flag_command(K::SetTuner, true);
    const auto split_a = make_other_vfo_frequency_command(7'080'000);
    const auto split_b = make_other_vfo_frequency_command(7'090'000);
    const std::vector<MergeCase> cases{
        {"levels around a mode",
         {af(1), af(2), af(3), af(4), af(5), mode, af(6), af(7), af(8), af(9), af(10)},
         {mode, af(10)}},
        // The key leaves after what was asked before it; a level asked after it stays after it.
        {"ptt between levels", {af(10), af(20), ptt_on, af(30)}, {af(20), ptt_on, af(30)}},
        {"a repeated key or mode goes once", {ptt_on, ptt_on, mode, mode}, {ptt_on, mode}},
        {"the newest mode at its own place", {mode, tuner, lsb}, {tuner, lsb}},
        {"kinds merge apart, a Stop first", {f1, af(1), f2, af(2), stop}, {stop, f2, af(2)}},
        {"one command", {af(1)}, {af(1)}},
        // The state push tunes VFO A, then VFO B: both frequencies must reach the radio.
        {"frequencies of two VFOs", {vfo_a, f1, af(1), vfo_b, f2, af(2)}, {vfo_a, f1, vfo_b, f2, af(2)}},
        {"swap between frequencies", {f1, swap, f2}, {f1, swap, f2}},
        {"same VFO merges", {vfo_a, f1, f2, vfo_b, f1, f2}, {vfo_a, f2, vfo_b, f2}},
        {"a VFO choice never merges across what it tunes",
         {vfo_a, f1, vfo_b, f2, vfo_a},
         {vfo_a, f1, vfo_b, f2, vfo_a}},
        {"modes of two VFOs", {mode, equal, lsb}, {mode, equal, lsb}},
        // A split frequency names the VFO that is not selected: across a select it is another VFO's.
        {"split frequencies of two VFOs", {split_a, vfo_b, split_b}, {split_a, vfo_b, split_b}},
        {"split frequencies of one VFO", {split_a, af(1), split_b}, {af(1), split_b}},
        {"two swaps are not one", {swap, swap}, {swap, swap}},
        {"ptt off ahead of everything", {f1, mode, af(1), tuner, ptt_off}, {ptt_off, f1, mode, af(1), tuner}},
        // A transmission never starts with anything the radio was asked before the key still waiting.
        {"ptt on after everything queued before it",
         {af(1), f1, tuner, split, ptt_on, mode},
         {af(1), f1, tuner, split, ptt_on, mode}},
        {"a retuning asked after the key comes after it", {af(1), f1, ptt_on, f2}, {af(1), f1, ptt_on, f2}},
        {"ptt off cancels a ptt on still waiting", {ptt_on, ptt_off}, {ptt_off}},
        {"key, release, key again", {ptt_on, ptt_off, ptt_on}, {ptt_off, ptt_on}},
        {"one Stop is enough, and what was asked after it is dropped", {stop, af(1), stop}, {stop}},
    };
    for (const auto& c : cases) {
        // Each case gets its own pacer, because a waiting select, swap or Stop changes how later
        // commands merge and would leak into the next case.
        CommandPacer pacer(Instant{});
        for (const auto& command : c.in)
            pacer.push(command);
        EXPECT_EQ(queued(pacer), c.out) << c.name;
        // A command that is merged away, cancelled by a PTT off or dropped behind a Stop does not
        // count as refused; the count stays at zero even for the cases that lose commands that
        // way.
        EXPECT_EQ(pacer.queue().refused(), 0u) << c.name;
    }
}

// A CAT program that floods the port collapses to a queue of a few commands; what cannot merge is bounded.
TEST(CommandPacer, AFloodCollapsesAndTheKeyStillGoesNext) {
    CommandPacer pacer(Instant{});
    for (int i = 0; i < 10'000; ++i) {
        pacer.push(make_flag_command(K::SetSplit, false));
        pacer.push(make_mode_command(1, RadioMode::Usb));
        // The cast wraps at 256, so the level differs from the one before it in every round; the
        // last, 9,999, becomes 15. Different values must merge just as the repeated split and mode
        // do.
        pacer.push(make_byte_command(K::SetAfGain, static_cast<std::uint8_t>(i)));
    }
    pacer.push(make_flag_command(K::SetPtt, false));
    const auto waiting = queued(pacer);
    // 30,000 commands leave one split, one mode and one level; the PTT off is the fourth. The
    // assertion also ends the test before front() could be called on an empty vector.
    ASSERT_EQ(waiting.size(), 4u);
    EXPECT_EQ(waiting.front(), make_flag_command(K::SetPtt, false));
    EXPECT_EQ(pacer.queue().refused(), 0u);

    // Swaps never merge and are never refused below the ceiling.
    CommandPacer swaps(Instant{});
    // The first kCommandQueueCeiling swaps are kept and the 50 after them are refused, which is
    // the count expected below.
    for (std::size_t i = 0; i < kCommandQueueCeiling + 50; ++i)
        swaps.push(make_command(K::SwapVfo));
    swaps.push(make_flag_command(K::SetPtt, true));
    // The PTT on is taken although the queue is already at its ceiling, hence the one extra place,
    // and it adds nothing to the 50 refusals.
    EXPECT_EQ(swaps.queue().size(), kCommandQueueCeiling + 1);
    EXPECT_EQ(swaps.queue().refused(), 50u);
    // A PTT on behind the swaps waits for them; a PTT off would not.
    swaps.push(make_flag_command(K::SetPtt, false));
    EXPECT_EQ(queued(swaps).front(), make_flag_command(K::SetPtt, false));
}

TEST(CommandPacer, SpacesCommandsByTwentyMillisecondsFromTheEndOfTheLast) {
    ManualClock clock;
    CommandPacer pacer(clock.now());
    pacer.push(af(1));
    pacer.push(make_flag_command(K::SetTuner, true));
    ASSERT_TRUE(pacer.take_due(clock.now())); // nothing written yet: due at once
    // These 5 ms stand for the time the write takes. The spacing runs from mark_written, not from
    // take_due: 19 ms later, 24 ms after the first command was taken, the second must still wait,
    // and it goes at 25 ms.
    clock.advance(milliseconds(5));
    pacer.mark_written(clock.now());
    clock.advance(milliseconds(19));
    EXPECT_FALSE(pacer.take_due(clock.now()));
    clock.advance(milliseconds(1));
    EXPECT_TRUE(pacer.take_due(clock.now()));
    // An hour is far beyond the spacing, so only the empty queue can explain that nothing is
    // handed out.
    EXPECT_FALSE(pacer.take_due(clock.now() + std::chrono::hours(1))); // empty
}

TEST(CommandPacer, CooldownLastsSixHundredMillisecondsAfterACommandIsTaken) {
    ManualClock clock;
    CommandPacer pacer(clock.now());
    EXPECT_FALSE(pacer.cooldown(clock.now()));
    pacer.push(af(1));
    // Taking the command starts the cooldown: the push alone does not, and mark_written is not
    // called here at all. The end is exclusive, so 599 ms is still inside and 600 ms is out.
    ASSERT_TRUE(pacer.take_due(clock.now()));
    EXPECT_TRUE(pacer.cooldown(clock.now() + milliseconds(599)));
    EXPECT_FALSE(pacer.cooldown(clock.now() + milliseconds(600)));
}

TEST(PollIntervals, FollowTheTable) {
    struct Row {
        bool cooldown, scope;
        int meter, tx, status;
    };
    // During a cooldown the scope makes no difference, so the first two rows expect the same
    // intervals; outside it, the scope slows all three polls.
    for (const Row& r : {Row{true, false, 800, 1000, 1500}, Row{true, true, 800, 1000, 1500},
                         Row{false, true, 80, 250, 500}, Row{false, false, 40, 150, 250}}) {
        const auto i = poll_intervals(r.cooldown, r.scope);
        EXPECT_EQ(i.meter.count(), r.meter);
        EXPECT_EQ(i.tx_state.count(), r.tx);
        EXPECT_EQ(i.status.count(), r.status);
    }
}

TEST(StatusSteps, AreTheTwentyTwoQueriesInOrder) {
    // The position in this list is the step index. The tests below rely on both ends of it: 03 is
    // the first step, and 27 15 is the last, with its longer wait.
    const std::vector<std::string> expected{"03",    "04",    "07",    "0F",          "14 01",       "14 02",
                                            "14 03", "14 0A", "14 0B", "14 0E",       "14 15",       "16 02",
                                            "11",    "16 12", "1C 01", "1A 05 00 60", "1A 05 00 65", "16 22",
                                            "16 40", "14 12", "14 06", "27 15 00"};
    // Must hold before the loop, which indexes `expected` up to kStatusStepCount. Each entry is
    // wrapped in the same header and end byte, so step 0 becomes FE FE 94 E0 03 FD.
    ASSERT_EQ(expected.size(), kStatusStepCount);
    for (std::size_t i = 0; i < kStatusStepCount; ++i)
        EXPECT_EQ(status_step_frame(i, 0x94), test::concat({hex("FE FE 94 E0"), hex(expected[i]), hex("FD")}))
            << i;
}

// Polls of an active radio over `duration`, one check per millisecond.
std::vector<std::pair<milliseconds, CivFrame>> poll_for(PollScheduler& polls, ManualClock& clock,
                                                        Duration duration,
                                                        const RememberedLinkState& remembered,
                                                        bool cooldown = false) {
    std::vector<std::pair<milliseconds, CivFrame>> out;
    // Times count from the start of this call, while the clock stays where the run ended, so calls
    // made one after another on the same scheduler form one continuous timeline.
    const Instant start = clock.now();
    while (clock.now() - start < duration) {
        // The clock moves before the check, so checks fall at 1 ms up to and including `duration`.
        // A poll due exactly at the end is therefore still recorded, which the counts in the tests
        // depend on.
        clock.advance(milliseconds(1));
        for (auto& q : polls.due_polls(clock.now(), remembered, cooldown, 0x94))
            out.emplace_back(std::chrono::duration_cast<milliseconds>(clock.now() - start), std::move(q));
    }
    return out;
}

std::vector<milliseconds> times_of(const std::vector<std::pair<milliseconds, CivFrame>>& polls,
                                   std::string_view cmd) {
    // Only the start of the frame is compared: "15" finds every meter query, "15 01" just one of
    // them. The size check keeps std::equal from reading past a shorter frame.
    const auto prefix = test::concat({hex("FE FE 94 E0"), hex(cmd)});
    std::vector<milliseconds> out;
    for (const auto& [t, f] : polls)
        if (f.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), f.begin()))
            out.push_back(t);
    return out;
}

TEST(PollScheduler, ReceiveMeteringAlternatesAndStatusStepsWaitTripleBeforeTheSpan) {
    ManualClock clock;
    PollScheduler polls(clock.now());
    // Six seconds is exactly one status cycle; no command or tuning is involved, so every interval
    // is the shortest of the table.
    const auto out = poll_for(polls, clock, std::chrono::seconds(6), RememberedLinkState{});
    const auto s1 = times_of(out, "15 01"), s2 = times_of(out, "15 02");
    ASSERT_FALSE(s1.empty());
    EXPECT_EQ(s1.front().count(), 40);
    EXPECT_EQ(s2.front().count(), 80);
    EXPECT_EQ(s1.size() + s2.size(), 150u); // every 40 ms
    const auto tx = times_of(out, "1C 00");
    EXPECT_EQ(tx.size(), 40u); // every 150 ms
    // Status: 21 steps at 250 ms, then 27 15 after 750 ms: the first cycle ends at 6 s.
    const auto span = times_of(out, "27 15");
    ASSERT_EQ(span.size(), 1u);
    // 21 steps at 250 ms end at 5,250 ms, and the last one waits three times as long, 750 ms,
    // which gives 6,000 ms. The index has then wrapped to 0.
    EXPECT_EQ(span.front().count(), 21 * 250 + 750);
    EXPECT_EQ(polls.status_index(), 0u);
}

TEST(PollScheduler, TransmitCyclesTheFourMetersAndSkipsStatusSteps) {
    ManualClock clock;
    PollScheduler polls(clock.now());
    RememberedLinkState remembered;
    remembered.transmit = true;
    const auto out = poll_for(polls, clock, milliseconds(400), remembered);
    std::vector<std::uint8_t> meters;
    for (const auto& [t, f] : out) {
        // Byte 4 is the command, after two preamble bytes and two addresses, and byte 5 the
        // sub-command. Testing for 03 is enough: it is the first step, and the only one that could
        // fall due within 400 ms.
        EXPECT_NE(f[4], 0x03) << "no status step while transmitting";
        if (f[4] == 0x15) meters.push_back(f[5]);
    }
    // All four at once as the key goes on, then one every 40 ms in turn.
    EXPECT_EQ(meters, (std::vector<std::uint8_t>{0x11, 0x12, 0x13, 0x14, 0x11, 0x12, 0x13, 0x14, 0x11, 0x12,
                                                 0x13, 0x14, 0x11}));
    // The status cycle is held, not advanced, while transmitting: it resumes with the step that
    // was waiting.
    EXPECT_EQ(polls.status_index(), 0u);
}

// A key during the cooldown (the PTT command itself starts one) reads the transmit meters at once, not
// 800 ms later; the cycle then goes on at the cooldown's pace.
TEST(PollScheduler, AKeyReadsEveryTransmitMeterAtOnceEvenInTheCooldown) {
    ManualClock clock;
    PollScheduler polls(clock.now());
    RememberedLinkState remembered;
    (void)poll_for(polls, clock, milliseconds(500), remembered, true);
    remembered.transmit = true;
    // The owner sleeps until next_poll, so a key must bring that time forward at once; otherwise
    // the burst would wait for the receive meter, still 300 ms away.
    EXPECT_LE(polls.next_poll(remembered, true), clock.now());
    const auto out = poll_for(polls, clock, milliseconds(900), remembered, true);
    std::vector<std::pair<long, std::uint8_t>> meters;
    for (const auto& [t, f] : out)
        if (f[4] == 0x15) meters.emplace_back(t.count(), f[5]);
    EXPECT_EQ(meters, (std::vector<std::pair<long, std::uint8_t>>{
                          {1, 0x11}, {1, 0x12}, {1, 0x13}, {1, 0x14}, {801, 0x11}}));
    // Back in receive and keyed again: again all four at once.
    remembered.transmit = false;
    (void)poll_for(polls, clock, milliseconds(10), remembered, true);
    // The scheduler learns of the key only from the state passed to it. The 10 ms run in receive
    // lets it see the key go off, so that this counts as a new transmission.
    remembered.transmit = true;
    const auto again = poll_for(polls, clock, milliseconds(1), remembered, true);
    EXPECT_EQ(std::count_if(again.begin(), again.end(), [](const auto& p) { return p.second[4] == 0x15; }),
              4);
}

TEST(PollScheduler, CooldownAndScopeSlowThePolls) {
    for (bool scope : {false, true}) {
        ManualClock clock;
        PollScheduler polls(clock.now());
        RememberedLinkState remembered;
        remembered.scope_enabled = scope;
        const auto out = poll_for(polls, clock, milliseconds(1700), remembered, true);
        // Within 1,700 ms the meters fall at 800 and 1,600, the transmit state at 1,000 and the
        // first status step at 1,500, with or without the scope.
        EXPECT_EQ(times_of(out, "15").size(), 2u) << "800 ms meters in the cooldown";
        EXPECT_EQ(times_of(out, "1C 00").size(), 1u);
        EXPECT_EQ(times_of(out, "03").size(), 1u);
    }
    ManualClock clock;
    PollScheduler polls(clock.now());
    RememberedLinkState scope_on;
    scope_on.scope_enabled = true;
    const auto out = poll_for(polls, clock, milliseconds(1000), scope_on);
    // At 80 ms the twelfth meter comes at 960 ms; at 250 ms the fourth transmit-state query comes
    // exactly at 1,000 ms, the last check of the run.
    EXPECT_EQ(times_of(out, "15").size(), 12u);
    EXPECT_EQ(times_of(out, "1C 00").size(), 4u);
}

TEST(PollScheduler, ProbeEveryTwoSecondsSharesTheStatusTimer) {
    ManualClock clock;
    PollScheduler polls(clock.now());
    clock.advance(milliseconds(1999));
    EXPECT_FALSE(polls.due_probe(clock.now(), 0x94));
    clock.advance(milliseconds(1));
    EXPECT_EQ(polls.due_probe(clock.now(), 0x94), hex("FE FE 94 E0 03 FD"));
    // 300 ms after the probe is past the 250 ms status interval, so a step is due.
    clock.advance(milliseconds(300));
    // A status step resets the same timer.
    ASSERT_EQ(polls.due_polls(clock.now(), {}, false, 0x94).back(), hex("FE FE 94 E0 03 FD"));
    // Now 2,299 ms after the probe but 1,999 ms after the step: no probe is due, which shows that
    // the step restarted the timer.
    clock.advance(milliseconds(1999));
    EXPECT_FALSE(polls.due_probe(clock.now(), 0x94));
}

// After a frequency or mode command the radio's frequency and mode are read back, 150 ms after the last such
// command and never later than 300 ms after the first one not yet read back.
TEST(PollScheduler, FrequencyAndModeAreReadBackAfterATuningCommand) {
    ManualClock clock;
    PollScheduler polls(clock.now());
    const Instant start = clock.now();
    polls.note_tuning_written(start);
    // The cooldown puts the first status step at 1,500 ms, so a 03 within these 200 ms can only be
    // the read-back.
    auto out = poll_for(polls, clock, milliseconds(200), RememberedLinkState{}, true);
    EXPECT_EQ(times_of(out, "03"), std::vector<milliseconds>{milliseconds(150)});
    EXPECT_EQ(times_of(out, "04"), std::vector<milliseconds>{milliseconds(150)});
    EXPECT_FALSE(polls.read_back_due());

    // Commands every 100 ms: the read-back still comes 300 ms after the first of them.
    const Instant burst = clock.now();
    std::optional<Instant> read_back;
    for (int ms = 0; ms <= 400 && !read_back; ++ms) {
        // Each command alone would move the read-back to 150 ms after itself: 150, 250, then 350
        // ms. The bound counted from the first holds it at 300 ms, even though another command is
        // noted just before the check at that moment.
        if (ms % 100 == 0) polls.note_tuning_written(clock.now());
        for (const auto& q : polls.due_polls(clock.now(), {}, true, 0x94))
            if (q[4] == 0x03) read_back = clock.now();
        clock.advance(milliseconds(1));
    }
    ASSERT_TRUE(read_back);
    EXPECT_EQ(*read_back - burst, milliseconds(300));
}

TEST(LinkLiveness, WindowRunsFiveSecondsAndTheWatchdogTwoAndAHalf) {
    ManualClock clock;
    LinkLiveness live(clock.now());
    live.activity().radio_active = true;
    EXPECT_FALSE(live.watchdog_due(clock.now() + milliseconds(2499)));
    EXPECT_TRUE(live.watchdog_due(clock.now() + milliseconds(2500)));
    live.start_power_on(clock.now());
    EXPECT_TRUE(live.wake_up_due());
    // Marking the wake-up as sent stops it from being due again but leaves the window open for its
    // full five seconds.
    live.mark_wake_up_sent();
    EXPECT_FALSE(live.wake_up_due());
    EXPECT_TRUE(live.window_open(clock.now() + milliseconds(4999)));
    EXPECT_TRUE(live.window_expired(clock.now() + milliseconds(5000)));
    live.activity().power_on_pending = false; // an accepted frame ends it early
    EXPECT_FALSE(live.window_open(clock.now()));
    // A window closed early never counts as expired, however late it is asked; only one still
    // pending at its end does.
    EXPECT_FALSE(live.window_expired(clock.now() + std::chrono::hours(1)));
}

} // namespace
} // namespace tavirex
