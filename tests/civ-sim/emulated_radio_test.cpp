/*
 * Tests the EmulatedRadio directly, with no serial port and no real waiting. Frames go in through
 * receive(), time passes through tick(), and both are given the instant of a clock that the tests
 * move by hand. What the radio sends is compared either byte by byte or as the events that the
 * program's own parser makes of it, so the second way also shows that the two agree on the
 * protocol.
 */
#include "civ-sim/emulated_radio.h"
#include "comm/civ_frame.h"
#include "comm/civ_test_support.h"
#include "comm/link_scheduler.h"
#include "comm/radio_model.h"

#include <gtest/gtest.h>

namespace tavirex::civsim {
namespace {

using namespace std::chrono_literals;
using test::hex;
using E = RadioEventKind;

// The radio with the program's own parser reading what it sends.
struct RadioHarness {
    explicit RadioHarness(EmulatedRadioConfig config = {}) : radio(config, clock.now()) {
        // The program's parser for the same radio, found by its name.
        const auto model = radio_model_from_text(sim_model_sheet(config.model).name);
        // The address comes from the radio itself, so the parser expects replies from the same
        // sender that the configuration chose. A name the program does not know falls back to the
        // IC-7300.
        parser.context = reply_context_for(model.value_or(RadioModel::Ic7300), radio.address());
    }
    // Asking takes no time on the clock: the result holds just what the radio returns at once, and
    // anything due later has to be fetched with tick().
    std::vector<CivFrame> ask(const std::vector<std::uint8_t>& frame) {
        return radio.receive(frame, clock.now());
    }
    std::vector<RadioEvent> events_of(const std::vector<CivFrame>& frames) {
        // Cleared first, so the result holds the events of these frames alone and not those of an
        // earlier call.
        parser.events.clear();
        for (const auto& f : frames)
            parser.feed(f);
        return parser.events;
    }
    // Must stay declared before radio: members are built in this order, and the radio's
    // initializer already calls clock.now().
    ManualClock clock;
    EmulatedRadio radio;
    test::ParserHarness parser;
};

TEST(EmulatedRadio, AnswersEveryStepOfTheStatusCycle) {
    // Matched by position with the frames of status_step_frame, so a step added or moved there has
    // to be added or moved here at the same place.
    const std::array<E, kStatusStepCount> expected{E::Frequency,
                                                   E::OperatingMode,
                                                   E::ActiveVfo,
                                                   E::Split,
                                                   E::AfGain,
                                                   E::RfGain,
                                                   E::Squelch,
                                                   E::RfPower,
                                                   E::MicGain,
                                                   E::CompLevel,
                                                   E::MonitorLevel,
                                                   E::Preamp,
                                                   E::Attenuator,
                                                   E::Agc,
                                                   E::Tuner,
                                                   E::UsbRxLevel,
                                                   E::UsbTxLevel,
                                                   E::NoiseBlanker,
                                                   E::NoiseReduction,
                                                   E::NoiseBlankerLevel,
                                                   E::NoiseReductionLevel,
                                                   E::ScopeSpan};
    RadioHarness h;
    for (std::size_t i = 0; i < kStatusStepCount; ++i) {
        const auto replies = h.ask(status_step_frame(i, 0x94));
        // One reply and one event for each step; the assertion also guards the indexing of the
        // first element below.
        ASSERT_EQ(replies.size(), 1u) << i;
        const auto events = h.events_of(replies);
        ASSERT_EQ(events.size(), 1u) << i;
        EXPECT_EQ(events[0].kind, expected[i]) << i;
    }
    const auto span = h.events_of(h.ask(status_step_frame(kScopeSpanStepIndex, 0x94)));
    EXPECT_EQ(span[0].span_hz, 50'000u);
}

TEST(EmulatedRadio, MetersAndTransmitStateFollowPtt) {
    RadioHarness h;
    EXPECT_EQ(h.ask(hex("FE FE 94 E0 1C 00 01 FD")), std::vector<CivFrame>{hex("FE FE E0 94 FB FD")});
    // The same command without a data byte is a read, while the 01 in the request before it
    // switched transmission on.
    auto tx = h.events_of(h.ask(hex("FE FE 94 E0 1C 00 FD")));
    ASSERT_EQ(tx.size(), 1u);
    EXPECT_EQ(tx[0], on_off_event(E::TxState, true));
    for (std::uint8_t meter : {0x01, 0x02, 0x11, 0x12, 0x13, 0x14}) {
        const auto events = h.events_of(h.ask(build_civ_frame(0x94, 0x15, meter)));
        ASSERT_EQ(events.size(), 1u) << int(meter);
        EXPECT_EQ(events[0].kind, E::Meter);
        // Each reply must name the meter that was asked for, not just be some meter reading.
        EXPECT_EQ(static_cast<std::uint8_t>(events[0].meter), meter);
    }
    const auto power = h.events_of(h.ask(hex("FE FE 94 E0 15 11 FD")));
    EXPECT_EQ(power[0].value, 128) << "the RF power level while transmitting";
}

TEST(EmulatedRadio, SetsAreAcknowledgedAndUnknownCommandsRefused) {
    RadioHarness h;
    const auto fb = std::vector<CivFrame>{hex("FE FE E0 94 FB FD")};
    const auto fa = std::vector<CivFrame>{hex("FE FE E0 94 FA FD")};
    // Frequency digits travel in pairs, lowest first: 00 40 07 07 00 is 7,074,000 Hz.
    EXPECT_EQ(h.ask(hex("FE FE 94 E0 05 00 40 07 07 00 FD")), fb);
    EXPECT_EQ(h.ask(hex("FE FE 94 E0 06 03 02 FD")), fb);
    // Levels are decimal digits too, highest first: 01 28 is 128, found below as levels[0x01].
    EXPECT_EQ(h.ask(hex("FE FE 94 E0 14 01 01 28 FD")), fb);
    EXPECT_EQ(h.ask(hex("FE FE 94 E0 1A 06 01 02 FD")), fb);
    EXPECT_EQ(h.ask(hex("FE FE 94 E0 27 15 00 00 50 02 00 00 FD")), fb);
    EXPECT_EQ(h.ask(hex("FE FE 94 E0 05 00 00 00 80 00 FD")), fa) << "80 MHz is beyond an IC-7300";
    EXPECT_EQ(h.ask(hex("FE FE 94 E0 1E FD")), fa);
    EXPECT_EQ(h.ask(hex("FE FE 94 E0 14 7F FD")), fa);
    // A frame for another address gets no answer at all, which differs from the FA of a refused
    // command.
    EXPECT_TRUE(h.ask(hex("FE FE 98 E0 03 FD")).empty()) << "another radio's frame";
    const auto& s = h.radio.state();
    // Still the 7,074,000 Hz of the accepted set: the refused 80 MHz must not have changed the
    // state.
    EXPECT_EQ(s.frequency(), 7'074'000u);
    EXPECT_EQ(s.mode, 3);
    EXPECT_EQ(s.filter, 2);
    EXPECT_EQ(s.levels[0x01], 128);
    EXPECT_TRUE(s.data_mode);
    EXPECT_EQ(h.ask(hex("FE FE 94 E0 25 00 FD")),
              std::vector<CivFrame>{hex("FE FE E0 94 25 00 00 40 07 07 00 FD")});
    // The reply gathers what two earlier sets left: mode 03, data mode 01 and filter 02.
    EXPECT_EQ(h.ask(hex("FE FE 94 E0 26 00 FD")),
              std::vector<CivFrame>{hex("FE FE E0 94 26 00 03 01 02 FD")});
}

TEST(EmulatedRadio, PoweredOffIgnoresAllButTheWakeUpBlock) {
    EmulatedRadioConfig config;
    config.start_powered = false;
    config.wake_delay = 800ms;
    RadioHarness h(config);
    EXPECT_TRUE(h.ask(hex("FE FE 94 E0 03 FD")).empty());
    EXPECT_TRUE(h.ask(hex("FE FE 94 E0 18 01 FD")).empty()) << "no preamble: the UART sleeps on";
    // The 20 bytes and the frame's own two make a run of 22 FE, still too short to wake the radio.
    auto short_run = test::concat({std::vector<std::uint8_t>(20, 0xFE), hex("FE FE 94 E0 18 01 FD")});
    EXPECT_TRUE(h.ask(short_run).empty());
    EXPECT_FALSE(h.radio.state().powered);

    EXPECT_TRUE(h.ask(power_on_block(0x94)).empty());
    // The radio counts as powered as soon as the block arrives, yet it answers nothing until the
    // wake delay has passed.
    EXPECT_TRUE(h.radio.state().powered);
    h.clock.advance(799ms);
    EXPECT_TRUE(h.radio.tick(h.clock.now()).empty());
    EXPECT_TRUE(h.ask(hex("FE FE 94 E0 03 FD")).empty()) << "still booting";
    h.clock.advance(1ms);
    // The acknowledgement of the power-on is due 800 ms after the block, so it comes out of tick()
    // and not as the answer to receive(). At 799 ms there was none.
    EXPECT_EQ(h.radio.tick(h.clock.now()), std::vector<CivFrame>{hex("FE FE E0 94 FB FD")});
    EXPECT_EQ(h.ask(hex("FE FE 94 E0 03 FD")).size(), 1u);

    // Switching off is acknowledged, although the radio is already off once the call returns.
    EXPECT_EQ(h.ask(power_off_frame(0x94)), std::vector<CivFrame>{hex("FE FE E0 94 FB FD")});
    EXPECT_FALSE(h.radio.state().powered);
}

TEST(EmulatedRadio, ScopeSweepsAtTheChosenRateWhileBothSwitchesAreOn) {
    EmulatedRadioConfig config;
    config.scope_rate_hz = 20;
    RadioHarness h(config);
    std::size_t frames = 0;
    // Plays the span in steps of 1 ms and ticks the radio at each, collecting what falls due. The
    // end instant itself is left to the next call, so following spans neither overlap nor leave a
    // gap.
    auto run_for = [&](Duration d) {
        std::vector<CivFrame> all;
        for (const Instant end = h.clock.now() + d; h.clock.now() < end; h.clock.advance(1ms))
            for (auto& f : h.radio.tick(h.clock.now()))
                all.push_back(std::move(f));
        frames += all.size();
        return all;
    };
    h.ask(hex("FE FE 94 E0 27 10 01 FD"));
    EXPECT_TRUE(run_for(200ms).empty()) << "display on, CI-V output off";
    h.ask(hex("FE FE 94 E0 27 11 01 FD"));
    const auto sweeps = run_for(1s);
    // At 20 sweeps a second and 11 frames a sweep, one second gives 220 frames.
    EXPECT_EQ(sweeps.size(), 20u * 11u);
    const auto events = h.events_of(sweeps);
    std::size_t lines = 0;
    for (const auto& e : events) {
        if (e.kind == E::ScopeLine) {
            ++lines;
            EXPECT_EQ(e.points.size(), 475u);
        } else {
            EXPECT_EQ(e, scope_span_event(50'000));
        }
    }
    // The 11 frames of a sweep join into a single line of 475 points; other events may only repeat
    // the 50 kHz span.
    EXPECT_EQ(lines, 20u);
    // Turning off one of the two switches is enough to stop the sweeps; the output switch stays
    // on.
    h.ask(hex("FE FE 94 E0 27 10 00 FD"));
    EXPECT_TRUE(run_for(200ms).empty());
}

TEST(EmulatedRadio, KnobAndPanelReportAsTransceiveFrames) {
    RadioHarness h;
    const auto knob = h.radio.turn_knob(-74'000);
    // 14,074,000 less 74,000 is 14,000,000 Hz, sent as 00 00 00 14 00.
    EXPECT_EQ(knob, hex("FE FE 00 94 00 00 00 00 14 00 FD"));
    EXPECT_EQ(h.events_of({knob}), std::vector<RadioEvent>{frequency_event(14'000'000)});
    EXPECT_EQ(h.radio.set_panel_mode(3, 2), hex("FE FE 00 94 01 03 02 FD"));
    // 14,000,000 less 100,000,000 would fall below zero, so the result is held at the lower limit:
    // 00 00 03 00 00 is 30,000 Hz.
    EXPECT_EQ(h.radio.turn_knob(-100'000'000), hex("FE FE 00 94 00 00 00 03 00 00 FD")) << "stops at 30 kHz";
}

TEST(EmulatedRadio, AnotherModelAnswersFromItsOwnAddress) {
    EmulatedRadioConfig config;
    config.model = SimModel::Ic9700;
    RadioHarness h(config);
    EXPECT_EQ(h.ask(hex("FE FE A2 E0 05 00 00 50 45 01 FD")),
              std::vector<CivFrame>{hex("FE FE E0 A2 FB FD")});
    EXPECT_EQ(h.events_of(h.ask(hex("FE FE A2 E0 03 FD"))),
              std::vector<RadioEvent>{frequency_event(145'500'000)});
    // 94 was the address in the other tests; this model answers to A2 alone.
    EXPECT_TRUE(h.ask(hex("FE FE 94 E0 03 FD")).empty());
}

} // namespace
} // namespace tavirex::civsim
