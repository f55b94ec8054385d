// Which VFO the link says the radio has, and the read-back of both VFOs after a VFO change.

#include "comm/carried_commands.h"
#include "comm/serial/link_test_support.h"
#include "comm/serial_link_engine.h"

#include <gtest/gtest.h>

namespace tavirex::test {
namespace {

using namespace std::chrono_literals;
using K = RadioCommandKind;
using Report = SelectedVfo::Report;

TEST(SelectedVfo, AReportAgainstASelectJustWrittenIsStaleAndLaterOneIsAChange) {
    const Instant t0 = Instant{} + std::chrono::hours(1);
    struct Case {
        const char* name;
        std::optional<std::uint8_t> written; // a select written at t0
        std::uint8_t reported;
        Duration after;
        Report expected;
    };
    const std::vector<Case> cases{
        {"first report, nothing known", std::nullopt, 1, 0ms, Report::Same},
        {"as written", 1, 1, 1ms, Report::Same},
        {"the former VFO, just after the select", 1, 0, 99ms, Report::Stale},
        {"the other VFO, later: changed elsewhere", 1, 0, 100ms, Report::Changed},
    };
    for (const auto& c : cases) {
        SelectedVfo vfo;
        if (c.written) vfo.note_written(*c.written, t0);
        EXPECT_EQ(vfo.judge_report(c.reported, t0 + c.after), c.expected) << c.name;
    }
    SelectedVfo vfo;
    vfo.note_written(0, t0);
    EXPECT_EQ(vfo.judge_report(1, t0 + 1s), Report::Changed);
    EXPECT_EQ(vfo.judge_report(1, t0 + 2s), Report::Same) << "the change is known from then on";
}

TEST(CarriedEvent, AVfoSelectIsTheRadiosActiveVfoOnceWritten) {
    EXPECT_EQ(carried_event(make_byte_command(K::SelectVfo, 0)), vfo_select_written_event(0));
    EXPECT_EQ(carried_event(make_byte_command(K::SelectVfo, 7)), vfo_select_written_event(1));
    // Levels and switches: the radio's value once written, so the program's own windows follow a CAT set.
    EXPECT_EQ(carried_event(make_byte_command(K::SetAfGain, 102)), value_event(RadioEventKind::AfGain, 102));
    EXPECT_EQ(carried_event(make_byte_command(K::SetUsbTxLevel, 9)),
              value_event(RadioEventKind::UsbTxLevel, 9));
    EXPECT_EQ(carried_event(make_byte_command(K::SetAgc, 3)), value_event(RadioEventKind::Agc, 3));
    EXPECT_EQ(carried_event(make_byte_command(K::SetAttenuator, 1)),
              on_off_event(RadioEventKind::Attenuator, true));
    EXPECT_EQ(carried_event(make_flag_command(K::SetTuner, true)), on_off_event(RadioEventKind::Tuner, true));
    EXPECT_FALSE(carried_event(make_command(K::SwapVfo)));
    EXPECT_EQ(carried_event(make_flag_command(K::SetPtt, true)),
              on_off_event(RadioEventKind::PttWritten, true));
    EXPECT_FALSE(carried_event(make_frequency_command(7'074'000)));
}

TEST(PollScheduler, AVfoChangeReadsBothVfosBack) {
    ManualClock clock;
    PollScheduler polls(clock.now());
    const auto read_back = [&] {
        std::vector<CivFrame> out;
        for (int ms = 0; ms < 200; ++ms, clock.advance(1ms))
            for (auto& q : polls.due_polls(clock.now(), {}, true, 0x94))
                if (q[4] == 0x03 || q[4] == 0x04 || q[4] == 0x25 || q[4] == 0x26) out.push_back(q);
        return out;
    };
    polls.note_tuning_written(clock.now(), true);
    polls.note_tuning_written(clock.now()); // a frequency behind the select does not narrow the read-back
    EXPECT_EQ(read_back(), (std::vector<CivFrame>{hex("FE FE 94 E0 03 FD"), hex("FE FE 94 E0 04 FD"),
                                                  hex("FE FE 94 E0 25 01 FD"), hex("FE FE 94 E0 26 01 FD")}));
    polls.note_tuning_written(clock.now());
    EXPECT_EQ(read_back(), (std::vector<CivFrame>{hex("FE FE 94 E0 03 FD"), hex("FE FE 94 E0 04 FD")}));
}

void make_active(EngineHarness& h) {
    const Instant limit = h.clock.now() + 3s;
    while (!h.engine.activity().radio_active && h.clock.now() < limit)
        ASSERT_TRUE(h.engine.run_pass());
    ASSERT_TRUE(h.engine.activity().radio_active);
}

std::vector<RadioEvent> vfo_events(const std::vector<RadioEvent>& events) {
    std::vector<RadioEvent> out;
    for (const auto& e : events)
        if (e.kind == RadioEventKind::VfoSelectWritten || e.kind == RadioEventKind::ActiveVfo ||
            e.kind == RadioEventKind::Frequency || e.kind == RadioEventKind::OtherVfoFrequency ||
            e.kind == RadioEventKind::OtherVfoMode)
            out.push_back(e);
    return out;
}

// The select is the radio's VFO as soon as it is written: the read-back after it (the selected VFO, then
// the other one) can only land in the VFO it belongs to.
TEST(SerialLinkEngine, AWrittenSelectIsAnnouncedFirstThenBothVfosAreReadBack) {
    EngineHarness h;
    make_active(h);
    h.run_for(300ms);
    h.take_events();
    h.send(make_byte_command(K::SelectVfo, 1));
    h.run_for(400ms);
    const auto events = vfo_events(h.take_events());
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[0], vfo_select_written_event(1));
    EXPECT_NE(std::find(events.begin(), events.end(), frequency_event(7'074'000)), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), other_vfo_frequency_event(14'074'000)), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), other_vfo_mode_event(1, RadioMode::Usb, false)),
              events.end());
    EXPECT_EQ(h.writes_of("25 01").size(), 1u);
    EXPECT_EQ(h.writes_of("26 01").size(), 1u);
}

// A VFO changed where the link did not write it (the radio's panel, another controller) is learnt from the
// status cycle's 07 and both VFOs are read back at once.
TEST(SerialLinkEngine, AVfoChangeMadeElsewhereIsReadBack) {
    EngineHarness h;
    make_active(h);
    h.run_for(6s); // one status cycle: the 07 step has told the link the radio is on VFO A
    h.take_events();
    const auto before = h.writes_of("25 01").size();
    (void)h.line->radio.receive(hex("FE FE 94 E0 07 01 FD"), h.clock.now());
    h.run_for(7s);
    const auto events = vfo_events(h.take_events());
    const auto change = std::find(events.begin(), events.end(), active_vfo_event(1));
    ASSERT_NE(change, events.end());
    EXPECT_NE(std::find(change, events.end(), frequency_event(7'074'000)), events.end());
    EXPECT_NE(std::find(change, events.end(), other_vfo_frequency_event(14'074'000)), events.end());
    EXPECT_EQ(h.writes_of("25 01").size(), before + 1);
}

} // namespace
} // namespace tavirex::test
