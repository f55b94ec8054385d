/*
 * Plays the radio's side of the link against the application state, one frame at a time. A test
 * connects, sends events into the link, runs a frame that consumes them, then reads both the state
 * and the commands that went back; the clock moves when the test advances it. Two mechanisms
 * recur: the push of the saved state when an unsynchronised link gets its first value event, and
 * the hold that ignores the radio's reports for a while after a local change. Reading the commands
 * also empties the queue, so an empty result covers everything since the previous read.
 */
#include "gui/app/app_test_support.h"
#include "gui/app/command_send.h"
#include "gui/app/link_control.h"
#include "gui/app/link_status.h"
#include "gui/app/radio_events.h"
#include "gui/app/state_push.h"
#include "gui/app/tuning.h"
#include "gui/app/waterfall.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <set>

namespace tavirex {
namespace {

using testing_support::AppHarness;
using testing_support::TempWorkingFolder;
using K = RadioCommandKind;

// Tests with one scenario use this fixture's harness. Those that loop over cases build a new
// harness for each, because the synchronisation, hold and repaint records left by one case would
// alter the next.
class RadioEventsTest : public testing::Test {
  protected:
    // Declared before the harness, so it is built first and destroyed last: the harness lives
    // entirely within the folder's lifetime.
    TempWorkingFolder folder;
    AppHarness h;
};

// Two value events arrive in one frame. The first finds the link unsynchronised and triggers the
// push, the second must neither trigger another nor replace the saved frequency.
TEST_F(RadioEventsTest, FirstValueEventPushesTheWholeStateInOrder) {
    AppState& s = h.state;
    s.radio.vfos[0].hz = 7100000;
    s.radio.vfos[1].hz = 14200000;
    s.radio.vfos[0].mode = RadioMode::Lsb;
    s.radio.vfos[0].filter = 2;
    s.radio.vfos[1].mode = RadioMode::Cw;
    s.radio.vfos[1].filter = 3;
    s.radio.vfos[1].data = true;
    // The active VFO is the second one, so the push has to return to it after writing both.
    s.radio.active_vfo = 1;
    s.radio.split_active = true;
    // The gains and levels carry distinct numbers, 11 to 21, so that a command holding another
    // field's value or standing in another's place fails the comparison.
    s.radio.af_gain = 11, s.radio.rf_gain = 12, s.radio.squelch = 13, s.radio.mic_gain = 14,
    s.radio.rf_power = 15, s.radio.comp_level = 16;
    s.radio.monitor_level = 17, s.radio.preamp = 2, s.radio.attenuator = true, s.radio.agc = 3,
    s.radio.tuner = true, s.radio.noise_blanker = true;
    s.radio.noise_reduction = true, s.radio.noise_blanker_level = 18, s.radio.noise_reduction_level = 19;
    s.scope.enabled = true, s.scope.span = 25000, s.radio.usb_rx_level = 20, s.radio.usb_tx_level = 21;
    // Set before connecting, so that the check after the frame shows the value event bringing it
    // to zero.
    s.link.reconnect_attempts = 2;
    h.connect_link();

    h.link().send(frequency_event(14200000));
    h.link().send(frequency_event(14250000));
    h.frame();

    // Frequency, mode and DATA go to whichever VFO is selected, so each group of three follows its
    // own select. The active VFO is then selected again, even when it was the last one written,
    // and the shared settings follow. PTT off closes the list: a saved transmit state is not sent
    // to the radio.
    const std::vector<RadioCommand> expected = {
        make_byte_command(K::SelectVfo, 0),
        make_frequency_command(7100000),
        make_mode_command(2, RadioMode::Lsb),
        make_flag_command(K::SetDataMode, false),
        make_byte_command(K::SelectVfo, 1),
        make_frequency_command(14200000),
        make_mode_command(3, RadioMode::Cw),
        make_flag_command(K::SetDataMode, true),
        make_byte_command(K::SelectVfo, 1),
        make_flag_command(K::SetSplit, true),
        make_byte_command(K::SetAfGain, 11),
        make_byte_command(K::SetRfGain, 12),
        make_byte_command(K::SetSquelch, 13),
        make_byte_command(K::SetMicGain, 14),
        make_byte_command(K::SetRfPower, 15),
        make_byte_command(K::SetCompLevel, 16),
        make_byte_command(K::SetMonitorLevel, 17),
        make_byte_command(K::SetPreamp, 2),
        make_byte_command(K::SetAttenuator, 1),
        make_byte_command(K::SetAgc, 3),
        make_flag_command(K::SetTuner, true),
        make_flag_command(K::SetNoiseBlanker, true),
        make_flag_command(K::SetNoiseReduction, true),
        make_byte_command(K::SetNoiseBlankerLevel, 18),
        make_byte_command(K::SetNoiseReductionLevel, 19),
        make_flag_command(K::SetScopeEnabled, true),
        make_scope_span_command(25000),
        make_byte_command(K::SetUsbRxLevel, 20),
        make_byte_command(K::SetUsbTxLevel, 21),
        make_flag_command(K::SetPtt, false),
    };
    // Other tests compare just the size of the push with this constant, so this is where the
    // constant is tied to the actual list of commands. The assertion stops the test here if a
    // command was added to one and not to the other.
    ASSERT_EQ(expected.size(), kStatePushLength);
    // Pushed once: the second value event of the frame finds the link synchronised.
    EXPECT_EQ(h.link().take_commands(), expected);
    EXPECT_EQ(s.link.reconnect_attempts, 0u);
    // The radio's reports from before the push are not taken, although nothing changed for an hour.
    EXPECT_EQ(s.radio.vfos[1].hz, 14200000u);
    EXPECT_NE(s.radio.active().hz, 14250000u);
}

// The radio reports its former state (the event that triggers the push, replies to polls written before the
// radio ran the pushed commands) until the push is written: whatever the first event, the saved state holds
// and nothing is written back.
// The push holds only what the connected model has: no tuner on the IC-9700 and never its external preamp,
// no scope and no USB AF level on the IC-7100. A model chosen while connected waits for the next connection.
TEST_F(RadioEventsTest, ThePushLeavesOutWhatTheConnectedModelLacks) {
    // Reduces a push to the kinds it contains. Repeated kinds, such as the selects, collapse into
    // one entry, which is enough for asking whether a kind is present.
    const auto kinds_pushed = [](const std::vector<RadioCommand>& push) {
        std::set<RadioCommandKind> kinds;
        for (const auto& c : push)
            kinds.insert(c.kind);
        return kinds;
    };
    AppState& s = h.state;
    // The saved preamp level is 2. The push for the IC-9700 must carry 1 instead, while the saved
    // value itself is not what the model restricts.
    s.radio.preamp = 2;
    s.settings.selected_radio = RadioModel::Ic9700;
    h.connect_link(true);
    s.settings.selected_radio = RadioModel::Ic7100; // takes effect at the next connection
    // The push is built directly from the state, without an event or a frame. It must still follow
    // the IC-9700, the model selected when the link was connected, and not the IC-7100 selected
    // since.
    const auto push_9700 = full_state_push(s);
    EXPECT_FALSE(kinds_pushed(push_9700).contains(K::SetTuner));
    EXPECT_TRUE(kinds_pushed(push_9700).contains(K::SetScopeSpan));
    EXPECT_NE(std::find(push_9700.begin(), push_9700.end(), make_byte_command(K::SetPreamp, 1)),
              push_9700.end());
    // Ending this connection and opening another is what makes the IC-7100 the connected model.
    disconnect(s);
    h.connect_link(true);
    const auto kinds_7100 = kinds_pushed(full_state_push(s));
    EXPECT_FALSE(kinds_7100.contains(K::SetScopeEnabled));
    EXPECT_FALSE(kinds_7100.contains(K::SetScopeSpan));
    EXPECT_FALSE(kinds_7100.contains(K::SetUsbRxLevel));
    // The kinds that must be present guard against a push that passes the absence checks by being
    // empty.
    EXPECT_TRUE(kinds_7100.contains(K::SetUsbTxLevel));
    EXPECT_TRUE(kinds_7100.contains(K::SetTuner));
}

TEST_F(RadioEventsTest, ThePushIsNotUndoneByTheRadiosFormerState) {
    // Any value event can be the one that synchronises the link. A frequency or mode report also
    // carries a value that conflicts with the saved state, while a meter reading carries none, so
    // the three start the hold in different ways.
    const RadioEvent firsts[] = {frequency_event(14074000), meter_event(MeterKind::S, 40),
                                 operating_mode_event(1, RadioMode::Usb, false)};
    for (const auto& first : firsts) {
        // Names the event in any failure of this pass, since the three passes share their checks.
        SCOPED_TRACE(describe_event(first));
        AppHarness run;
        AppState& s = run.state;
        // The saved state differs from the coming reports in both frequency and mode: 7100000 and
        // LSB here, 14074000 and USB from the radio.
        s.radio.active().hz = s.radio.vfos[0].hz = 7100000;
        s.radio.last_sent_frequency = 7100000;
        s.radio.active().mode = s.radio.vfos[0].mode = RadioMode::Lsb;
        s.radio.vfos[1].hz = 10136000;
        s.radio.vfos[1].mode = RadioMode::Cw;
        run.connect_link();
        run.link().send(first);
        run.frame();
        // Empties the queue of the push itself. What the later check finds is then what was
        // written during or after the hold.
        ASSERT_EQ(run.link().take_commands().size(), kStatePushLength);
        // The former state keeps coming in while the push is written.
        for (Duration t{}; t < kStatePushWriteTime + kLocalChangeHold; t += milliseconds(100)) {
            // The push stamps the local change kStatePushWriteTime ahead of the clock, and reports
            // stay refused for kLocalChangeHold after that stamp. The loop covers the sum of the
            // two in steps of 100 ms, and its last report still falls before the end.
            run.link().send(frequency_event(14074000));
            run.link().send(operating_mode_event(1, RadioMode::Usb, false));
            run.frame();
            run.advance(milliseconds(100));
        }
        // Then the radio reports what it was given.
        run.link().send(frequency_event(7100000));
        // The clock has now reached the end of the hold, so these reports are taken. They agree
        // with the saved state and give no reason to send anything.
        run.link().send(operating_mode_event(1, RadioMode::Lsb, false));
        run.frame();
        run.advance(milliseconds(100));
        // A second frame, 100 ms later, also catches a write-back that would not leave in the
        // frame that took the reports.
        run.frame();
        EXPECT_TRUE(run.link().take_commands().empty());
        EXPECT_EQ(s.radio.active().hz, 7100000u);
        EXPECT_EQ(s.radio.vfos[0].hz, 7100000u);
        EXPECT_EQ(s.radio.active().mode, RadioMode::Lsb);
        // The second VFO was not active and nothing was reported for it, so its remembered values
        // must come through untouched.
        EXPECT_EQ(s.radio.vfos[1].hz, 10136000u);
        EXPECT_EQ(s.radio.vfos[1].mode, RadioMode::Cw);
    }
}

// A remembered frequency the model cannot tune is not pushed, nor its mode: that VFO shows the radio's
// readings, taken within the push's hold, while a pushed VFO keeps the hold against the radio's former state.
TEST_F(RadioEventsTest, AVfoTheModelCannotTuneIsNotPushedAndTakesTheRadiosReadings) {
    // The two cases differ in the frequency stored for the first VFO. The IC-9700 tunes 144 to 148
    // and 430 to 450 MHz, so 14074000 is left out of the push and 145500000 is sent. The second
    // VFO is left out in both.
    struct Case {
        const char* what;
        std::uint64_t stored_a;
        bool a_pushed;
    };
    const Case cases[] = {{"fresh folder, both on 20 m", 14074000, false}, {"A on 2 m", 145500000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppHarness run;
        AppState& s = run.state;
        s.settings.selected_radio = RadioModel::Ic9700;
        s.radio.vfos[0].hz = c.stored_a;
        s.radio.vfos[0].mode = RadioMode::Usb;
        s.radio.vfos[1].mode = RadioMode::Usb;
        run.connect_link();
        run.link().send(meter_event(MeterKind::S, 1));
        run.frame();
        const auto push = run.link().take_commands();
        // Keeps the commands that concern the VFOs, selects and DATA included, so that the
        // comparison does not depend on the gains and other settings that follow in the push.
        std::vector<RadioCommand> vfo_part;
        for (const auto& command : push)
            if (changes_frequency_or_mode(command.kind)) vfo_part.push_back(command);
        // A VFO that is left out is still selected. With neither pushed the sequence is select 0,
        // select 1, select 0; with the first one pushed, its frequency, mode and DATA stand
        // between the first two selects.
        std::vector<RadioCommand> expected{make_byte_command(K::SelectVfo, 0)};
        if (c.a_pushed)
            expected.insert(expected.end(),
                            {make_frequency_command(145500000), make_mode_command(1, RadioMode::Usb),
                             make_flag_command(K::SetDataMode, false)});
        expected.insert(expected.end(),
                        {make_byte_command(K::SelectVfo, 1), make_byte_command(K::SelectVfo, 0)});
        EXPECT_EQ(vfo_part, expected);

        // 300 ms lies within the hold of the push. The same reports are therefore refused by a VFO
        // that was pushed and accepted by one that was not, which shows that the hold is decided
        // for each VFO.
        run.advance(milliseconds(300));
        run.link().send(frequency_event(144000000));
        run.link().send(operating_mode_event(2, RadioMode::Fm, false));
        // These two events describe the VFO that is not active, here the second one. It was not
        // pushed, so its readings are taken in both cases.
        run.link().send(other_vfo_frequency_event(144174000));
        run.link().send(other_vfo_mode_event(1, RadioMode::Cw, false));
        run.frame();
        // In the first case the VFO moves from 14074000 to the reported 144000000. In the second
        // it stays on 145500000, because the radio may not have run the pushed command yet.
        EXPECT_EQ(s.radio.vfos[0].hz, c.a_pushed ? 145500000u : 144000000u);
        EXPECT_EQ(s.radio.vfos[0].mode, c.a_pushed ? RadioMode::Usb : RadioMode::Fm);
        EXPECT_EQ(s.radio.vfos[1].hz, 144174000u);
        EXPECT_EQ(s.radio.vfos[1].mode, RadioMode::Cw);
        EXPECT_TRUE(run.link().take_commands().empty()); // nothing written back
    }
}

// A frequency the radio refused ends the hold: the radio's readings of both VFOs are shown at once.
TEST_F(RadioEventsTest, ARefusedFrequencyEndsTheHold) {
    AppState& s = h.state;
    h.connect_link(true);
    // Starts the hold and queues one command, which the frame sends.
    set_frequency(s, 7050000);
    h.frame();
    EXPECT_EQ(h.link().take_commands(), std::vector{make_frequency_command(7050000)});
    // 30 ms is far inside the 500 ms hold, so the report that follows must not move the display.
    h.advance(milliseconds(30));
    h.link().send(frequency_event(7074000)); // within the hold: an answer to an older query
    h.frame();
    EXPECT_EQ(s.radio.active().hz, 7050000u);
    // The refusal and the two readings arrive in one frame with no time between them. Events are
    // handled in order, so the refusal has already lifted the hold when the readings are reached.
    h.link().send(frequency_answered_event(false, 0));
    h.link().send(frequency_event(7074000));
    h.link().send(other_vfo_frequency_event(10136000));
    h.frame();
    EXPECT_EQ(s.radio.vfos[0].hz, 7074000u);
    EXPECT_EQ(s.radio.vfos[1].hz, 10136000u);
    // One more frame gives the program the chance to notice that the shown frequency differs from
    // the last one it sent. It must take the reading as the radio's own and stay silent.
    h.frame();
    EXPECT_TRUE(h.link().take_commands().empty()); // the radio's own frequency is not sent back
}

// An operator's change during the push's hold does not shorten it.
TEST_F(RadioEventsTest, ALocalChangeDuringThePushKeepsItsHold) {
    h.connect_link();
    h.link().send(meter_event(MeterKind::S, 1));
    h.frame();
    // The stamp lies in the future by the time the push needs to be written. The ordinary hold is
    // counted from there, so reports are refused for the write time plus 500 ms.
    const Instant hold = h.state.link.last_local_change;
    EXPECT_EQ(hold, h.clock.now() + kStatePushWriteTime);
    h.advance(milliseconds(100));
    // An operator's change normally stamps the current time. Doing so here would move the stamp
    // back and let in reports of the radio's former state while pushed commands are still waiting.
    set_frequency(h.state, 7050000);
    EXPECT_EQ(h.state.link.last_local_change, hold);
}

TEST_F(RadioEventsTest, ConnectingNeverTransmits) {
    h.state.radio.ptt = true; // toggled in the VFO window while disconnected
    auto leds = make_channel<Rc28Leds>();
    // Connected before the link, so that an LED update caused by the first frame is received here.
    h.state.link.knob_led_sender = leds.sender;
    h.connect_link();
    h.link().send(meter_event(MeterKind::S, 5));
    h.frame();
    const auto commands = h.link().take_commands();
    ASSERT_EQ(commands.size(), kStatePushLength);
    // The last command of the push releases the key although the state asked for transmit, and the
    // state itself must then show receive.
    EXPECT_EQ(commands.back(), make_flag_command(K::SetPtt, false));
    EXPECT_FALSE(h.state.radio.ptt);
    // What is checked is that the knob received an update, not which LEDs it lights.
    ASSERT_TRUE(leds.receiver.try_recv());
}

// A status is not an answer from the radio, so it leaves the link connected but unsynchronised.
// The push waits for the first event that carries a value.
TEST_F(RadioEventsTest, StatusFirstGivesNoPushTheNextValueEventDoes) {
    h.state.settings.connection_mode = ConnectionMode::Server;
    h.connect_link();
    h.link().send(status_event("Liaison temporaire"));
    h.frame();
    EXPECT_TRUE(h.link().take_commands().empty());
    EXPECT_FALSE(h.state.link.synced);
    EXPECT_TRUE(h.state.link.connected);
    h.link().send(frequency_event(7000000));
    h.frame();
    EXPECT_EQ(h.link().take_commands().size(), kStatePushLength);
    EXPECT_TRUE(h.state.link.synced);
    // In Server mode the network link counts as active once the radio has answered.
    EXPECT_TRUE(h.state.link.network_link_active);
}

TEST_F(RadioEventsTest, ReportsAreHeldBackForHalfASecondAfterALocalChange) {
    h.connect_link(true);
    set_frequency(h.state, 7050000);
    // 200 ms after the change, within the 500 ms hold, so the reported 7100000 is dropped while
    // the meter reading in the same frame is taken.
    h.advance(milliseconds(200));
    h.link().send(frequency_event(7100000));
    h.link().send(meter_event(MeterKind::S, 200));               // meters are never held back
    h.link().send(meter_event(static_cast<MeterKind>(0x15), 9)); // an unknown meter is ignored
    h.frame();
    EXPECT_EQ(h.state.radio.active().hz, 7050000u);
    EXPECT_EQ(h.state.radio.meter_s, 200);
    // Removes the command for 7050000, so that the last check concerns what follows the radio's
    // report.
    h.link().take_commands();

    h.advance(milliseconds(400)); // 600 ms after the change
    h.repaint->clear();
    // The report is sent again because the held one was discarded, not kept for later. A real
    // radio brings its current frequency with a later report.
    h.link().send(frequency_event(7100000));
    h.frame();
    EXPECT_EQ(h.state.radio.active().hz, 7100000u);
    EXPECT_EQ(h.state.radio.vfos[0].hz, 7100000u);
    EXPECT_TRUE(h.repaint->repainted("vfo_window"));
    EXPECT_GE(h.repaint->now, 1);
    // Accepting a report must also record that the radio is on that frequency. Otherwise the next
    // frame would see a difference and send 7100000 back.
    h.advance(milliseconds(100));
    h.frame(); // the radio is there already: nothing goes back
    EXPECT_TRUE(h.link().take_commands().empty());
}

// The radio's own knob, reported step by step: every step is taken and none is written back, so the dial
// never stutters; an operator's tuning afterwards is sent as usual.
TEST_F(RadioEventsTest, TheRadiosKnobIsFollowedNotFought) {
    h.connect_link(true);
    // Fifty steps of 10 Hz at 20 ms each bring the dial from 14074000 to 14074500. The steps come
    // much closer together than the 500 ms hold, so taking one must not count as a local change,
    // or the following ones would be refused.
    for (std::uint64_t step = 1; step <= 50; ++step) {
        h.link().send(frequency_event(14074000 + step * 10));
        h.frame();
        h.advance(milliseconds(20));
    }
    // Leaves time for a command that is sent with a delay, so that the empty queue also excludes a
    // late write-back.
    h.advance(milliseconds(100));
    h.frame();
    EXPECT_TRUE(h.link().take_commands().empty());
    EXPECT_EQ(h.state.radio.active().hz, 14074500u);
    set_frequency(h.state, 14075000);
    h.frame();
    EXPECT_EQ(h.link().take_commands(), std::vector<RadioCommand>{make_frequency_command(14075000)});
}

// One event kind's rule: quiet (held back for 500 ms after a local change) or always taken, and what a new
// value repaints: a window by its id, the main window (the change flag), both or neither. A scope line or a
// meter reading names the main window alone; any other change asks for every window.
struct EventRule {
    const char* name;
    RadioEvent event;
    bool quiet;
    bool windows_shown; // mid, gains and scope windows
    // Tells whether the event's value is in the state. For a quiet event it must be false on a new
    // state, because the test first checks that the held event changed nothing.
    std::function<bool(const AppState&)> taken;
    // The window expected by name, or none when the window that shows the value is hidden.
    std::optional<std::string_view> window;
    bool changed;
    bool main_window_alone = false; // names the application's frame instead of every window
};

// Builds the table of rules. Each event carries a value that differs from a new state, so that
// taking it is a visible change; sending it twice then shows that an equal value repaints nothing.
std::vector<EventRule> event_rules() {
    using E = RadioEventKind;
    // Builds the rule for one level held in a byte of the radio state. The member pointer lets one
    // predicate serve every level, and it is captured by value because the rule outlives this
    // call. With the gains window hidden no window is named, yet the change still asks for every
    // window.
    const auto level = [](const char* name, E kind, std::uint8_t RadioState::*field, bool shown) {
        return EventRule{name,
                         value_event(kind, 1),
                         true,
                         shown,
                         [field](const AppState& s) { return s.radio.*field == 1; },
                         shown ? std::optional(std::string_view("gains_window")) : std::nullopt,
                         true};
    };
    // Hidden windows are not treated alike. The transmit state names mid_window even when hidden,
    // whereas a meter, a span or a scope line whose window is hidden repaints nothing at all.
    std::vector<EventRule> rules = {
        {"mode", operating_mode_event(2, RadioMode::Cw, true), true, true,
         [](const AppState& s) {
             // The event gives filter 2, mode CW and DATA on, and the three must arrive together.
             return s.radio.active().mode == RadioMode::Cw && s.radio.active().filter == 2 &&
                    s.radio.active().data;
         },
         "vfo_window", true},
        {"vfo", active_vfo_event(1), true, true, [](const AppState& s) { return s.radio.active_vfo == 1; },
         "vfo_window", true},
        {"split", on_off_event(E::Split, true), true, true,
         [](const AppState& s) { return s.radio.split_active; }, "vfo_window", true},
        {"tx", on_off_event(E::TxState, true), true, false, [](const AppState& s) { return s.radio.ptt; },
         "mid_window", true},
        {"preamp", value_event(E::Preamp, 2), true, true,
         [](const AppState& s) { return s.radio.preamp == 2; }, "vfo_window", true},
        {"attenuator", on_off_event(E::Attenuator, true), true, true,
         [](const AppState& s) { return s.radio.attenuator; }, "vfo_window", true},
        {"agc", value_event(E::Agc, 3), true, true, [](const AppState& s) { return s.radio.agc == 3; },
         "vfo_window", true},
        {"tuner", on_off_event(E::Tuner, true), true, true, [](const AppState& s) { return s.radio.tuner; },
         "vfo_window", true},
        {"nb", on_off_event(E::NoiseBlanker, true), true, true,
         [](const AppState& s) { return s.radio.noise_blanker; }, "vfo_window", true},
        {"nr", on_off_event(E::NoiseReduction, true), true, true,
         [](const AppState& s) { return s.radio.noise_reduction; }, "vfo_window", true},
        {"span", scope_span_event(10000), true, true, [](const AppState& s) { return s.scope.span == 10000; },
         "scope_window", true},
        {"span, scope hidden", scope_span_event(10000), true, false,
         [](const AppState& s) { return s.scope.span == 10000; }, std::nullopt, false},
        {"meter s", meter_event(MeterKind::S, 9), false, true,
         [](const AppState& s) { return s.radio.meter_s == 9; }, "mid_window", true, true},
        {"meter power", meter_event(MeterKind::Power, 7), false, true,
         [](const AppState& s) { return s.radio.meter_power == 7; }, "mid_window", true, true},
        {"meter swr", meter_event(MeterKind::Swr, 7), false, true,
         [](const AppState& s) { return s.radio.meter_swr == 7; }, "mid_window", true, true},
        {"meter alc", meter_event(MeterKind::Alc, 7), false, true,
         [](const AppState& s) { return s.radio.meter_alc == 7; }, "mid_window", true, true},
        {"meter comp", meter_event(MeterKind::Comp, 7), false, true,
         [](const AppState& s) { return s.radio.meter_comp == 7; }, "mid_window", true, true},
        {"meter, window hidden", meter_event(MeterKind::Power, 7), false, false,
         [](const AppState& s) { return s.radio.meter_power == 7; }, std::nullopt, false},
        {"scope line, scope hidden", scope_line_event(std::vector<std::uint8_t>(475, 5)), false, false,
         [](const AppState& s) { return s.scope.waterfall_history.size() == 1; }, std::nullopt, false},
    };
    // Pairs each level event with the field it must fill. A mix-up between two levels fails here,
    // because the predicate reads the field named in the same row.
    const struct {
        const char* name;
        E kind;
        std::uint8_t RadioState::*field;
    } levels[] = {
        {"af", E::AfGain, &RadioState::af_gain},
        {"rf", E::RfGain, &RadioState::rf_gain},
        {"squelch", E::Squelch, &RadioState::squelch},
        {"power", E::RfPower, &RadioState::rf_power},
        {"mic", E::MicGain, &RadioState::mic_gain},
        {"comp", E::CompLevel, &RadioState::comp_level},
        {"monitor", E::MonitorLevel, &RadioState::monitor_level},
        {"nb level", E::NoiseBlankerLevel, &RadioState::noise_blanker_level},
        {"nr level", E::NoiseReductionLevel, &RadioState::noise_reduction_level},
        {"usb rx", E::UsbRxLevel, &RadioState::usb_rx_level},
        {"usb tx", E::UsbTxLevel, &RadioState::usb_tx_level},
    };
    for (const auto& l : levels)
        rules.push_back(level(l.name, l.kind, l.field, true));
    // The same event as the first level, this time with its window hidden.
    rules.push_back(level("af, gains hidden", E::AfGain, &RadioState::af_gain, false));
    return rules;
}

// Sends each event up to three times: during the hold, at its end, and once more with the same
// value. Events that are not quiet skip the first stage and must be taken although a local change
// has just been stamped.
TEST_F(RadioEventsTest, EachEventFollowsItsRuleAndRepaintsWhatShowsIt) {
    for (const auto& rule : event_rules()) {
        SCOPED_TRACE(rule.name);
        AppHarness run;
        // Sets the windows before the link is connected, so that the first event already meets the
        // intended visibility.
        run.state.settings.shown[Window::Reception] = run.state.settings.shown[Window::Gains] =
            rule.windows_shown;
        run.state.settings.shown[Window::Scope] = rule.windows_shown;
        run.connect_link(true);
        // Starts the hold at the current time, the moment the first event is sent.
        stamp_local_change(run.state);
        run.link().send(rule.event);
        run.frame();
        if (rule.quiet) {
            EXPECT_FALSE(rule.taken(run.state)) << "held back";
            // A refused event must not cause a repaint either.
            EXPECT_TRUE(run.repaint->of.empty());
            EXPECT_EQ(run.repaint->now, 0);
            // The limit belongs to the accepted side: at 500 ms elapsed the report is taken, just
            // below it is not.
            run.advance(kLocalChangeHold); // exactly 500 ms: taken
            run.link().send(rule.event);
            run.frame();
        }
        EXPECT_TRUE(rule.taken(run.state));
        std::vector<std::string> windows =
            rule.window ? std::vector<std::string>{std::string(*rule.window)} : std::vector<std::string>{};
        // The comparison is exact and ordered: the specific window comes first, then the
        // application's frame for the meters. A name too many fails as well as a missing one.
        if (rule.changed && rule.main_window_alone) windows.emplace_back(kApplicationFrameName);
        EXPECT_EQ(run.repaint->of, windows);
        EXPECT_EQ(run.repaint->now > 0, rule.changed && !rule.main_window_alone);

        // Radios repeat their reports constantly. Without this rule each poll would rebuild
        // windows that show nothing new.
        run.repaint->clear(); // the same value again changes nothing
        run.link().send(rule.event);
        run.frame();
        EXPECT_TRUE(run.repaint->of.empty());
        EXPECT_EQ(run.repaint->now, 0);
    }
}

TEST_F(RadioEventsTest, LocalChangeStampedInTheFutureHoldsReportsBack) {
    h.connect_link(true);
    // The elapsed time is now minus five seconds. It has to count as shorter than the hold, which
    // a subtraction without a sign would turn into a very long time.
    h.state.link.last_local_change = h.clock.now() + std::chrono::seconds(5);
    EXPECT_FALSE(reports_allowed(h.state));
    h.link().send(on_off_event(RadioEventKind::Split, true));
    h.frame();
    EXPECT_FALSE(h.state.radio.split_active);
}

TEST_F(RadioEventsTest, ValueEventsRepaintTheWindowThatShowsThem) {
    h.connect_link(true);
    // The gains window must be shown, since its level events name no window while it is hidden.
    h.state.settings.shown[Window::Gains] = true;
    h.state.settings.shown[Window::Reception] = true;
    // Four events are handled in one frame, and the repaints they ask for add up instead of
    // replacing each other.
    h.link().send(operating_mode_event(2, RadioMode::Cw, true));
    h.link().send(value_event(RadioEventKind::AfGain, 99));
    h.link().send(on_off_event(RadioEventKind::TxState, true));
    h.link().send(value_event(RadioEventKind::Agc, 1));
    h.frame();
    EXPECT_EQ(h.state.radio.active().mode, RadioMode::Cw);
    // The first VFO is active, so the active values and those stored for it must be the same.
    EXPECT_EQ(h.state.radio.vfos[0].mode, RadioMode::Cw);
    EXPECT_EQ(h.state.radio.vfos[0].filter, 2);
    EXPECT_TRUE(h.state.radio.vfos[0].data);
    EXPECT_EQ(h.state.radio.af_gain, 99);
    EXPECT_TRUE(h.state.radio.ptt);
    EXPECT_EQ(h.state.radio.agc, 1);
    EXPECT_TRUE(h.repaint->repainted("vfo_window"));
    EXPECT_TRUE(h.repaint->repainted("gains_window"));
    EXPECT_TRUE(h.repaint->repainted("mid_window"));
}

// The report gives a VFO number and nothing else. Frequency, mode and filter come from what is
// remembered for that VFO until the radio reports them.
TEST_F(RadioEventsTest, ActiveVfoLoadsThatVfosValues) {
    h.connect_link(true);
    h.state.radio.vfos[1].hz = 21074000;
    h.state.radio.vfos[1].mode = RadioMode::Fm;
    h.state.radio.vfos[1].filter = 3;
    h.link().send(active_vfo_event(1));
    h.frame();
    EXPECT_EQ(h.state.radio.active_vfo, 1);
    EXPECT_EQ(h.state.radio.active().hz, 21074000u);
    EXPECT_EQ(h.state.radio.active().mode, RadioMode::Fm);
    EXPECT_EQ(h.state.radio.active().filter, 3);
    // A frequency report carries no VFO either, so it belongs to the active one. The other VFO
    // must keep its 14074000.
    h.link().send(frequency_event(21000000));
    h.frame();
    EXPECT_EQ(h.state.radio.vfos[1].hz, 21000000u);
    EXPECT_EQ(h.state.radio.vfos[0].hz, 14074000u);
}

// A VFO change the program did not make (a CAT program's select, the radio's report) is followed: the
// frequency remembered for that VFO is never written back, and what the link reads next lands in that VFO.
TEST_F(RadioEventsTest, AVfoChangeMadeElsewhereIsFollowedNeverUndone) {
    // The same change is tried as a report and as a select that the link itself wrote. A report
    // may describe the time before the local change and is refused in the hold; a written select
    // is known to be newer and is followed at once.
    struct Case {
        const char* name;
        RadioEvent change;
        bool just_after_a_local_change;
        bool followed;
    };
    const std::vector<Case> cases{
        {"radio's report", active_vfo_event(1), false, true},
        {"radio's report just after a local change", active_vfo_event(1), true, false},
        {"select written by the link", vfo_select_written_event(1), false, true},
        {"select written just after a local change", vfo_select_written_event(1), true, true},
    };
    for (const auto& c : cases) {
        TempWorkingFolder case_folder;
        AppHarness a;
        a.connect_link(true);
        // Differs from the frequency of the first VFO, so a program that wrote the remembered
        // value back would leave a command in the queue.
        a.state.radio.vfos[1].hz = 7'074'000;
        if (c.just_after_a_local_change) stamp_local_change(a.state);
        a.link().send(c.change);
        a.frame();
        EXPECT_EQ(a.state.radio.active_vfo, c.followed ? 1 : 0) << c.name;
        // Five frames over 500 ms reach the end of the hold that a local change started, so a
        // command postponed until then would be seen.
        for (int i = 0; i < 5; ++i) {
            a.advance(milliseconds(100));
            a.frame();
        }
        EXPECT_TRUE(a.link().take_commands().empty()) << c.name << ": nothing is written back";
        // The readings below assume that the second VFO is active, which does not hold for the
        // refused report.
        if (!c.followed) continue;
        a.link().send(frequency_event(7'100'000));
        // With the second VFO active, the other one is the first. It receives frequency, mode,
        // filter and DATA while the active one keeps 7100000.
        a.link().send(other_vfo_frequency_event(14'000'000));
        a.link().send(other_vfo_mode_event(2, RadioMode::Cw, true));
        a.frame();
        EXPECT_EQ(a.state.radio.vfos[1].hz, 7'100'000u) << c.name;
        EXPECT_EQ(a.state.radio.vfos[0], (Vfo{14'000'000, RadioMode::Cw, 2, true})) << c.name;
        a.advance(milliseconds(100));
        a.frame();
        EXPECT_TRUE(a.link().take_commands().empty()) << c.name;
    }
}

// What the link wrote (a CAT program's split, DATA, PTT or exchange of the VFOs) is the radio's state from
// then on: shown at once, also just after a local change, while a report in that hold is not; a return to
// receive leaves no transmit meter reading behind.
TEST_F(RadioEventsTest, WhatTheLinkWroteIsShownAtOnce) {
    // Each case states the event, whether the hold is running, and what the state must look like
    // afterwards. For the split that is merely reported, the expected outcome is that it stays
    // off.
    struct Case {
        const char* name;
        RadioEvent change;
        bool just_after_a_local_change;
        std::function<bool(const AppState&)> shown;
    };
    const auto split_on = [](const AppState& s) { return s.radio.split_active; };
    const auto transmitting = [](const AppState& s) { return s.radio.ptt; };
    const std::vector<Case> cases{
        {"split written", on_off_event(RadioEventKind::SplitWritten, true), true, split_on},
        {"split reported in the hold", on_off_event(RadioEventKind::Split, true), true,
         [](const AppState& s) { return !s.radio.split_active; }},
        {"data written", on_off_event(RadioEventKind::DataModeWritten, true), true,
         [](const AppState& s) { return s.radio.active().data && !s.radio.vfos[1].data; }},
        {"ptt written", on_off_event(RadioEventKind::PttWritten, true), true, transmitting},
        {"ptt written, no hold", on_off_event(RadioEventKind::PttWritten, true), false, transmitting},
        {"vfos exchanged", RadioEvent{.kind = RadioEventKind::VfoSwapWritten}, true,
         [](const AppState& s) {
             // The exchange swaps the stored contents and leaves the first VFO active: it goes
             // from 14074000 to 7074000 LSB, and the second takes 14074000.
             return s.radio.active_vfo == 0 && s.radio.vfos[0].hz == 7'074'000 &&
                    s.radio.vfos[1].hz == 14'074'000 && s.radio.vfos[0].mode == RadioMode::Lsb;
         }},
    };
    for (const auto& c : cases) {
        TempWorkingFolder case_folder;
        AppHarness a;
        a.connect_link(true);
        // The second VFO gets contents of its own, so that an exchange is visible and DATA written
        // to the wrong VFO can be told apart.
        a.state.radio.vfos[1] = Vfo{7'074'000, RadioMode::Lsb, 2, false};
        if (c.just_after_a_local_change) stamp_local_change(a.state);
        a.link().send(c.change);
        a.frame();
        EXPECT_TRUE(c.shown(a.state)) << c.name;
        EXPECT_TRUE(a.link().take_commands().empty()) << c.name << ": nothing is written back";
    }
    {
        // The link's own writes are no answer from the radio: an unsynchronised link stays so, keyed.
        TempWorkingFolder case_folder;
        AppHarness a;
        a.connect_link(false);
        a.state.radio.ptt = true;
        // The state push ends with PTT off. If this event synchronised the link, the push that
        // followed would unkey the transmission the CAT program has just started.
        a.link().send(on_off_event(RadioEventKind::PttWritten, true));
        a.frame();
        EXPECT_FALSE(a.state.link.synced);
        EXPECT_TRUE(a.state.radio.ptt);
        EXPECT_TRUE(a.link().take_commands().empty()) << "no state push";
    }
    h.connect_link(true);
    // The key and two transmit readings arrive in one frame, and the power is then checked, so
    // that the zeros below are known to come from the release.
    h.link().send(on_off_event(RadioEventKind::PttWritten, true));
    h.link().send(meter_event(MeterKind::Power, 120));
    h.link().send(meter_event(MeterKind::Swr, 30));
    h.frame();
    EXPECT_EQ(h.state.radio.meter_power, 120);
    h.link().send(on_off_event(RadioEventKind::PttWritten, false));
    h.frame();
    EXPECT_FALSE(h.state.radio.ptt);
    // The readings belonged to the transmission: 120 and 30 go to zero with the key, without
    // waiting for new meter events.
    EXPECT_EQ(h.state.radio.meter_power, 0);
    EXPECT_EQ(h.state.radio.meter_swr, 0);
}

TEST_F(RadioEventsTest, ScopeLinesFeedTheWaterfallAndRepaintAShownScope) {
    h.connect_link(true);
    h.state.settings.shown[Window::Scope] = true;
    // Fixes the starting offset, because the test reads a pixel at a fixed index.
    h.state.scope.waterfall_offset = 0;
    h.link().send(scope_line_event(std::vector<std::uint8_t>(475, 128)));
    // An empty line must be ignored: the history then holds one line, not two.
    h.link().send(scope_line_event({}));
    h.frame();
    EXPECT_EQ(h.state.scope.waterfall_history.size(), 1u);
    // One line moves the trace by a quarter of its value, rounded: (128 + 2) / 4 gives 32 in
    // integer arithmetic, not 128.
    EXPECT_EQ(h.state.scope.spectrum_line[0], (128 + 2) / 4);
    EXPECT_EQ(h.state.scope.waterfall_pixels[0], (Rgba{255, 255, 0, 255}));
    EXPECT_TRUE(h.state.scope.waterfall_dirty);
    EXPECT_TRUE(h.repaint->repainted("scope_window"));
    EXPECT_TRUE(h.repaint->repainted(kApplicationFrameName));
    EXPECT_FALSE(h.repaint->repainted("root")) << "the main bar does not show it";
    EXPECT_EQ(h.repaint->now, 0) << "a scope line builds the scope window, not every window";
}

TEST(LinkStatusTest, StatusRulesPerConnectionModeAndKind) {
    using L = LinkStatusKind;
    // The verdict depends on two inputs, the connection mode and the kind of status. No link or
    // state is needed, so this test calls the decision directly.
    struct Case {
        ConnectionMode mode;
        LinkStatusKind kind;
        StatusVerdict verdict;
    };
    // The same kind can lead to different verdicts. A radio that is switched off ends a Local
    // connection, while in Client mode the link stays and synchronises again later; a lost server
    // ends the connection in each of the three modes.
    const Case cases[] = {
        {ConnectionMode::Local, L::RadioSilent, StatusVerdict::ShowAndResync},
        {ConnectionMode::Local, L::PortSuspended, StatusVerdict::ShowAndResync},
        {ConnectionMode::Local, L::PowerOff, StatusVerdict::KeepAndDisconnect},
        {ConnectionMode::Local, L::Notice, StatusVerdict::KeepAndDisconnect},
        {ConnectionMode::Local, L::ServerLost, StatusVerdict::KeepAndDisconnect},
        {ConnectionMode::Server, L::ServerLost, StatusVerdict::KeepAndDisconnect},
        {ConnectionMode::Server, L::SharingFailed, StatusVerdict::KeepAndDisconnect},
        {ConnectionMode::Client, L::ServerLost, StatusVerdict::KeepAndDisconnect},
        {ConnectionMode::Client, L::ServerUnreachable, StatusVerdict::ShowAndResync},
        {ConnectionMode::Client, L::RadioSilent, StatusVerdict::Resync},
        {ConnectionMode::Client, L::PowerOff, StatusVerdict::Resync},
        {ConnectionMode::Client, L::Notice, StatusVerdict::Resync}, // the text alone decides nothing
        {ConnectionMode::Server, L::Notice, StatusVerdict::Resync},
        {ConnectionMode::Local, L::OtherRadioAddress, StatusVerdict::Tell},
        {ConnectionMode::Client, L::OtherRadioAddress, StatusVerdict::Tell},
        {ConnectionMode::Local, L::PortUnavailable, StatusVerdict::PortState},
        {ConnectionMode::Local, L::PortOpened, StatusVerdict::PortState},
        {ConnectionMode::Local, L::WindowSilent, StatusVerdict::KeyReleased},
        {ConnectionMode::Client, L::WindowSilent, StatusVerdict::KeyReleased},
    };
    for (const auto& c : cases)
        EXPECT_EQ(judge_status(c.mode, c.kind), c.verdict) << static_cast<int>(c.kind);
}

// The decision follows the kind, never the text: a translated text changes nothing.
TEST_F(RadioEventsTest, ServerLostIsJudgedByItsKindNotItsText) {
    h.state.settings.connection_mode = ConnectionMode::Client;
    h.connect_link(true);
    // This is the French text of a lost server, sent without that kind. In Client mode it leads to
    // a resynchronisation, so the connection stays.
    h.link().send(status_event("Liaison serveur perdue."));
    h.frame();
    EXPECT_TRUE(h.state.link.connected);
    // Now the kind is right and the text is in another language: the connection ends, and the text
    // is shown as received.
    h.link().send(status_event("Server connection lost", LinkStatusKind::ServerLost));
    h.frame();
    EXPECT_FALSE(h.state.link.connected);
    EXPECT_EQ(h.state.link.status_text, "Server connection lost");
}

// A radio heard at another CI-V address is told while the link goes on waiting for the radio set; the next
// connection starts without the notice.
TEST_F(RadioEventsTest, ARadioAtAnotherAddressIsToldWithoutEndingTheLink) {
    h.connect_link();
    // Neither an answer nor a failure: the text is stored as a notice of its own, and the link is
    // left connected and unsynchronised.
    h.link().send(
        status_event("la radio répond à l'adresse 98h, réglée : 94h", LinkStatusKind::OtherRadioAddress));
    h.frame();
    EXPECT_TRUE(h.state.link.connected);
    EXPECT_FALSE(h.state.link.synced);
    EXPECT_EQ(h.state.link.other_address_notice, "la radio répond à l'adresse 98h, réglée : 94h");
    EXPECT_TRUE(h.link().take_commands().empty()) << "no Stop, no state push";
    disconnect(h.state);
    h.connect_link();
    EXPECT_TRUE(h.state.link.other_address_notice.empty());
}

// The port's state as the link tells it: kept for the main bar while the link keeps trying, never a reason
// to end the connection; a new connection starts from "being opened".
TEST_F(RadioEventsTest, ThePortsStateIsKeptWhileTheLinkRetries) {
    h.connect_link();
    // Connecting alone says nothing about the port, so the state stays at opening until the link
    // reports.
    EXPECT_EQ(h.state.link.port_state, SerialPortState::Opening);
    h.link().send(status_event("port inexistant", LinkStatusKind::PortUnavailable));
    h.frame();
    EXPECT_TRUE(h.state.link.connected);
    EXPECT_EQ(h.state.link.port_state, SerialPortState::Unavailable);
    EXPECT_EQ(h.state.link.port_problem, "port inexistant");
    EXPECT_TRUE(h.link().take_commands().empty()) << "no Stop, no state push";

    // For an opened port the text names the device and not a problem, so the previous problem must
    // be erased instead of replaced.
    h.link().send(status_event("/dev/ttyUSB0", LinkStatusKind::PortOpened));
    h.frame();
    EXPECT_EQ(h.state.link.port_state, SerialPortState::Open);
    EXPECT_TRUE(h.state.link.port_problem.empty());
    // An open port does not prove that a radio answers, so synchronisation still waits for a value
    // event.
    EXPECT_FALSE(h.state.link.synced);

    // A suspension arrives as a different kind from a port that could not be opened, but leaves
    // the port in the same unavailable state with its own text.
    h.link().send(
        status_event("Liaison série suspendue : Input/output error", LinkStatusKind::PortSuspended));
    h.frame();
    EXPECT_EQ(h.state.link.port_state, SerialPortState::Unavailable);
    EXPECT_EQ(h.state.link.port_problem, "Liaison série suspendue : Input/output error");
    disconnect(h.state);
    // The problem of the previous connection must not be shown for a port that has not been tried
    // yet.
    h.connect_link();
    EXPECT_EQ(h.state.link.port_state, SerialPortState::Opening);
    EXPECT_TRUE(h.state.link.port_problem.empty());
}

// The link released the window's key by itself: the program is in receive too (a keyer phase then stops
// as on the operator's release, PTT off then DATA off), the main bar tells why, and the next key clears
// it.
TEST_F(RadioEventsTest, AKeyReleasedForASilentWindowIsToldAndTheProgramUnkeyed) {
    h.connect_link(true);
    h.state.radio.ptt = true;
    // The link has already put the radio in receive. The program has to correct its own state
    // without sending PTT off, and the link stays synchronised, so no push follows.
    h.link().send(status_event(std::string(kWindowSilentReleaseText), LinkStatusKind::WindowSilent));
    h.frame();
    EXPECT_TRUE(h.state.link.connected);
    EXPECT_TRUE(h.state.link.synced);
    EXPECT_FALSE(h.state.radio.ptt);
    EXPECT_EQ(h.state.link.key_released_notice, kWindowSilentReleaseText);
    EXPECT_TRUE(h.link().take_commands().empty()) << "nothing to send: the radio is in receive already";
    // Keying again is the sign that the notice has served its purpose. The key is set in the state
    // directly, and the next frame sees it.
    h.state.radio.ptt = true;
    h.frame();
    EXPECT_TRUE(h.state.link.key_released_notice.empty());
}

TEST_F(RadioEventsTest, LocalPowerOffDisconnectsAndShowsTheText) {
    h.connect_link(true);
    h.link().send(status_event("Radio hors tension (veille série active)", LinkStatusKind::PowerOff));
    h.frame();
    EXPECT_FALSE(h.state.link.connected);
    EXPECT_EQ(h.state.link.status_text, "Radio hors tension (veille série active)");
    // No reconnection attempts were granted, so none is scheduled and the text of the fault
    // remains visible.
    EXPECT_FALSE(h.state.link.reconnect_deadline);
    const auto commands = h.link().take_commands();
    // Checked first because taking the last element of an empty list is undefined. Stop has to be
    // last, so that commands queued before it still reach the link.
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back().kind, K::Stop);
}

// A silent radio or a suspended port in Local mode: the text is shown, the link stays, and when the radio
// answers again the whole state is pushed once more (it may have lost it) and the status line clears.
TEST_F(RadioEventsTest, LocalLinkFaultsAreShownWhileTheLinkRecovers) {
    const RadioEvent faults[] = {
        status_event("Radio hors tension (veille série active)", LinkStatusKind::RadioSilent),
        status_event("Liaison série suspendue : Input/output error", LinkStatusKind::PortSuspended)};
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.text);
        AppHarness run;
        // The text from before the fault. It must be remembered during the fault and come back
        // once the radio answers.
        run.state.link.status_text = "Prêt (memories.db actif)";
        run.connect_link(true);
        run.link().send(fault);
        run.frame();
        EXPECT_TRUE(run.state.link.connected);
        // Losing the synchronisation is what makes the next value event push the whole state
        // again.
        EXPECT_FALSE(run.state.link.synced);
        EXPECT_EQ(run.state.link.status_text, fault.text);
        EXPECT_FALSE(run.state.link.reconnect_deadline);
        EXPECT_TRUE(run.link().take_commands().empty()); // no Stop
        // The count stays at one: the existing link recovers by itself and no second one is
        // started.
        EXPECT_EQ(run.links.size(), 1u);

        // A long silence must not end the link or use up the pending push.
        run.advance(std::chrono::seconds(5));
        run.link().send(frequency_event(14074000));
        run.frame();
        EXPECT_TRUE(run.state.link.synced);
        EXPECT_EQ(run.link().take_commands().size(), kStatePushLength);
        EXPECT_EQ(run.state.link.status_text, "Prêt (memories.db actif)");
    }
}

TEST_F(RadioEventsTest, ClientStatusOnlyResyncsUnlessTheServerIsLost) {
    // Follows one Client connection through its stages: server not reached, radio answering, radio
    // silent behind a server that is still there, radio answering again, server lost.
    h.state.settings.connection_mode = ConnectionMode::Client;
    h.connect_link();
    // Not reached yet: shown, and the link keeps trying.
    h.link().send(
        status_event("Serveur 10.0.0.9:50005 injoignable, nouvel essai…", LinkStatusKind::ServerUnreachable));
    h.frame();
    EXPECT_TRUE(h.state.link.connected);
    EXPECT_EQ(h.state.link.status_text, "Serveur 10.0.0.9:50005 injoignable, nouvel essai…");
    h.link().send(value_event(RadioEventKind::RfGain, 3));
    h.frame();
    // Removes the first push, so that the size checked later is that of the second one alone.
    h.link().take_commands();
    EXPECT_TRUE(h.state.link.network_link_active);
    EXPECT_EQ(h.state.link.status_text.find("injoignable"), std::string::npos)
        << "reached: the notice clears";
    h.link().send(status_event("Radio hors tension (veille série active)"));
    h.frame();
    EXPECT_TRUE(h.state.link.connected);
    EXPECT_FALSE(h.state.link.synced);
    // The network link stops counting as active together with the synchronisation, although the
    // client is still connected.
    EXPECT_FALSE(h.state.link.network_link_active);
    h.link().send(value_event(RadioEventKind::RfGain, 3));
    h.frame();
    EXPECT_EQ(h.link().take_commands().size(), kStatePushLength);

    h.link().send(status_event("Liaison serveur perdue.", LinkStatusKind::ServerLost));
    h.frame();
    EXPECT_FALSE(h.state.link.connected);
    EXPECT_EQ(h.state.link.status_text, "Liaison serveur perdue.");
}

// With two attempts granted, each loss starts a countdown of 1.5 s and then a new link. No value
// event arrives in between, so the count keeps going down, and the third loss is final.
TEST_F(RadioEventsTest, TwoReconnectionsThenTheStatusTextStays) {
    h.state.link.reconnect_attempts = 2;
    h.connect_link();
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        h.link().send(status_event("Radio hors tension (veille série active)", LinkStatusKind::PowerOff));
        h.frame();
        EXPECT_FALSE(h.state.link.connected);
        // While an attempt is pending, the countdown replaces the text of the fault.
        EXPECT_EQ(h.state.link.status_text, "Réaffectation USB... Reconnexion dans 1.5s");
        ASSERT_TRUE(h.state.link.reconnect_deadline);
        EXPECT_EQ(*h.state.link.reconnect_deadline, h.clock.now() + milliseconds(1500));
        const std::size_t started = h.links.size();
        // 1400 ms is just short of the 1500 ms deadline, so no new link may start yet.
        h.advance(milliseconds(1400));
        h.repaint->clear();
        h.frame();
        EXPECT_EQ(h.links.size(), started);
        // The frame asks to be run again in 100 ms. Without this request an idle program would
        // draw no frame, and the deadline would pass unnoticed.
        EXPECT_EQ(h.repaint->delays, std::vector<milliseconds>{milliseconds(100)});
        // 1400 and 100 ms make exactly 1500: the attempt starts at the deadline, not one frame
        // after it.
        h.advance(milliseconds(100));
        h.frame();
        EXPECT_EQ(h.links.size(), started + 1);
        EXPECT_TRUE(h.state.link.connected);
        EXPECT_FALSE(h.state.link.reconnect_deadline);
    }
    EXPECT_EQ(h.state.link.reconnect_attempts, 0u);
    // The count is used up, so this loss sets no deadline and its own text stays on display.
    h.link().send(status_event("Radio hors tension (veille série active)", LinkStatusKind::PowerOff));
    h.frame();
    EXPECT_FALSE(h.state.link.connected);
    EXPECT_FALSE(h.state.link.reconnect_deadline);
    EXPECT_EQ(h.state.link.status_text, "Radio hors tension (veille série active)");
}

// Once the radio has answered, the attempts granted before are withdrawn, and a later loss is
// treated as a plain disconnection.
TEST_F(RadioEventsTest, AValueEventEndsTheReconnectionCount) {
    h.state.link.reconnect_attempts = 2;
    h.connect_link();
    h.link().send(frequency_event(7000000));
    h.frame();
    EXPECT_EQ(h.state.link.reconnect_attempts, 0u);
}

TEST_F(RadioEventsTest, FailedReconnectionIsShownAndStopsFurtherAttempts) {
    h.state.link.reconnect_attempts = 2;
    h.connect_link();
    // Sent without a kind in Local mode, this status ends the connection and, as attempts remain,
    // schedules the first one.
    h.link().send(status_event("Liaison série suspendue : x"));
    h.frame();
    // Makes the next start of a link fail with this text. It is set after the first connection,
    // which had to succeed.
    h.refuse_start = "pas de thread";
    h.advance(milliseconds(1500));
    // The capture spans just the frame in which the attempt falls due, so the error output
    // compared below is what that attempt printed.
    testing::internal::CaptureStderr();
    h.frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Échec reconnexion automatique : pas de thread\n");
    EXPECT_EQ(h.state.link.status_text, "Échec reconnexion automatique : pas de thread");
    // Two attempts were granted and one has failed. The other is given up as well, so the failure
    // stays on display and is not replaced by another countdown.
    EXPECT_EQ(h.state.link.reconnect_attempts, 0u);
    EXPECT_FALSE(h.state.link.connected);
}

} // namespace
} // namespace tavirex
