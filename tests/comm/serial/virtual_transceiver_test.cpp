#include "comm/carried_commands.h"
#include "comm/civ_parameters.h"
#include "comm/civ_test_support.h"
#include "comm/event_broadcast.h"
#include "comm/port_list.h"
#include "comm/server_key_cut.h"
#include "comm/virtual_transceiver.h"
#include "support/recording_repaint.h"

#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>

namespace tavirex {
namespace {

using test::hex;
using K = RadioCommandKind;

struct Case {
    std::string request;
    std::string reply; // empty: no reply
    std::vector<RadioCommand> commands;
};

VirtualTransceiver ic7300() {
    return VirtualTransceiver(0x94, RadioModel::Ic7300);
}

const Instant kNow = Instant{} + std::chrono::hours(1);

// Each request against a transceiver as `make` gives it.
void expect_answers(const std::function<VirtualTransceiver()>& make, const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        auto vt = make();
        const auto answer = vt.answer(hex(c.request), kNow);
        if (std::string_view(c.reply).empty()) {
            EXPECT_FALSE(answer) << c.request;
            continue;
        }
        ASSERT_TRUE(answer) << c.request;
        EXPECT_EQ(answer->reply, hex(c.reply)) << c.request;
        EXPECT_EQ(answer->commands, c.commands) << c.request;
    }
}

TEST(VirtualTransceiver, AnswersFromTheInitialMirrorAndPassesChangesOn) {
    const auto mode = [](std::uint8_t filter, RadioMode m) { return make_mode_command(filter, m); };
    const auto data = [](bool on) { return make_flag_command(K::SetDataMode, on); };
    expect_answers(
        ic7300,
        {
            {"FE FE 94 E0 03 FD", "FE FE E0 94 03 00 40 07 14 00 FD", {}},
            {"FE FE 94 E0 04 FD", "FE FE E0 94 04 01 01 FD", {}},
            {"FE FE 94 E0 05 00 40 07 07 00 FD", "FE FE E0 94 FB FD", {make_frequency_command(7'074'000)}},
            {"FE FE 94 E0 05 00 00 50 45 01 FD", "FE FE E0 94 FA FD", {}}, // 145.5 MHz: beyond an IC-7300
            {"FE FE 94 E0 05 00 40 07 FD", "FE FE E0 94 FA FD", {}},       // too short
            {"FE FE 94 E0 1C 00 01 FD", "FE FE E0 94 FB FD", {make_flag_command(K::SetPtt, true)}},
            {"FE FE 94 E0 1C 00 00 FD", "FE FE E0 94 FB FD", {make_flag_command(K::SetPtt, false)}},
            {"FE FE 94 E0 1C 01 01 FD", "FE FE E0 94 FB FD", {make_flag_command(K::SetTuner, true)}},
            {"FE FE 94 E0 1C 00 FD", "FE FE E0 94 1C 00 00 FD", {}}, // transmit state read
            {"FE FE 94 E0 14 01 01 28 FD", "FE FE E0 94 FB FD", {make_byte_command(K::SetAfGain, 128)}},
            // Mode with filter, or keeping the filter; a mode the model lacks or a filter beyond 3 is
            // refused.
            {"FE FE 94 E0 06 03 02 FD", "FE FE E0 94 FB FD", {mode(2, RadioMode::Cw)}},
            {"FE FE 94 E0 06 00 FD", "FE FE E0 94 FB FD", {mode(1, RadioMode::Lsb)}},
            {"FE FE 94 E0 06 04 01 FD", "FE FE E0 94 FB FD", {mode(1, RadioMode::Rtty)}},
            {"FE FE 94 E0 06 17 01 FD", "FE FE E0 94 FA FD", {}}, // DV: not on an IC-7300
            {"FE FE 94 E0 06 01 07 FD", "FE FE E0 94 FA FD", {}},
            // Data mode, VFO select, swap and copy, split.
            {"FE FE 94 E0 1A 06 01 01 FD", "FE FE E0 94 FB FD", {data(true)}},
            {"FE FE 94 E0 1A 06 00 00 FD", "FE FE E0 94 FB FD", {data(false)}},
            {"FE FE 94 E0 1A 06 FD", "FE FE E0 94 1A 06 00 00 FD", {}},
            {"FE FE 94 E0 07 01 FD", "FE FE E0 94 FB FD", {make_byte_command(K::SelectVfo, 1)}},
            {"FE FE 94 E0 07 00 FD", "FE FE E0 94 FB FD", {make_byte_command(K::SelectVfo, 0)}},
            {"FE FE 94 E0 07 B0 FD", "FE FE E0 94 FB FD", {make_command(K::SwapVfo)}},
            {"FE FE 94 E0 07 A0 FD", "FE FE E0 94 FB FD", {make_command(K::EqualizeVfo)}},
            {"FE FE 94 E0 07 D2 FD", "FE FE E0 94 FA FD", {}}, // main/sub: no such VFOs
            {"FE FE 94 E0 0F 01 FD", "FE FE E0 94 FB FD", {make_flag_command(K::SetSplit, true)}},
            {"FE FE 94 E0 0F FD", "FE FE E0 94 0F 00 FD", {}},
            // The selected-VFO forms a CAT program for the IC-7300 uses.
            {"FE FE 94 E0 25 00 FD", "FE FE E0 94 25 00 00 40 07 14 00 FD", {}},
            {"FE FE 94 E0 25 00 00 00 07 07 00 FD", "FE FE E0 94 FB FD", {make_frequency_command(7'070'000)}},
            {"FE FE 94 E0 25 00 00 00 00 80 00 FD", "FE FE E0 94 FA FD", {}}, // 80 MHz
            {"FE FE 94 E0 25 01 FD", "FE FE E0 94 25 01 00 40 07 14 00 FD", {}},
            // The unselected VFO's frequency, a CAT program's split frequency; refused beyond the model.
            {"FE FE 94 E0 25 01 00 00 08 07 00 FD",
             "FE FE E0 94 FB FD",
             {make_other_vfo_frequency_command(7'080'000)}},
            {"FE FE 94 E0 25 01 00 00 00 80 00 FD", "FE FE E0 94 FA FD", {}},
            {"FE FE 94 E0 26 01 FD", "FE FE E0 94 26 01 01 00 01 FD", {}},
            {"FE FE 94 E0 07 FD", "FE FE E0 94 07 00 FD", {}},
            {"FE FE 94 E0 26 00 FD", "FE FE E0 94 26 00 01 00 01 FD", {}},
            {"FE FE 94 E0 26 00 03 00 02 FD", "FE FE E0 94 FB FD", {mode(2, RadioMode::Cw), data(false)}},
            {"FE FE 94 E0 26 00 01 01 01 FD", "FE FE E0 94 FB FD", {mode(1, RadioMode::Usb), data(true)}},
            {"FE FE 94 E0 26 01 03 00 02 FD", "FE FE E0 94 FA FD", {}}, // the other VFO: no such command
            // Anything the program cannot carry or answer is refused, not acknowledged.
            {"FE FE 94 E0 1A 03 FD", "FE FE E0 94 FA FD", {}},
            {"FE FE 94 E0 19 01 FD", "FE FE E0 94 FA FD", {}},
            // Not for this radio, or not from a controller: no reply at all.
            {"FE FE E0 94 03 FD", "", {}},
            {"FE FE 98 E0 03 FD", "", {}},
            {"FE FE 94 E1 03 FD", "", {}},
            {"FE FE 94 E0 FD", "", {}},
        });
}

TEST(VirtualTransceiver, MirrorFollowsFrequencyModeSplitAndTransmitEvents) {
    const auto reported = [] {
        auto vt = ic7300();
        vt.apply_event(on_off_event(RadioEventKind::TxState, true), kNow);
        vt.apply_event(operating_mode_event(2, RadioMode::Usb, true), kNow);
        vt.apply_event(frequency_event(7'100'000), kNow);
        vt.apply_event(on_off_event(RadioEventKind::Split, true), kNow);
        vt.apply_event(value_event(RadioEventKind::AfGain, 3), kNow);
        vt.apply_event(status_event("Radio hors tension (veille série active)"), kNow);
        return vt;
    };
    expect_answers(reported, {
                                 // DATA is not in the 04 reply, as on the radio.
                                 {"FE FE 94 E0 04 FD", "FE FE E0 94 04 01 02 FD", {}},
                                 {"FE FE 94 E0 03 FD", "FE FE E0 94 03 00 00 10 07 00 FD", {}},
                                 {"FE FE 94 E0 25 00 FD", "FE FE E0 94 25 00 00 00 10 07 00 FD", {}},
                                 {"FE FE 94 E0 26 00 FD", "FE FE E0 94 26 00 01 01 02 FD", {}},
                                 {"FE FE 94 E0 1A 06 FD", "FE FE E0 94 1A 06 01 02 FD", {}},
                                 {"FE FE 94 E0 1C 00 FD", "FE FE E0 94 1C 00 01 FD", {}},
                                 {"FE FE 94 E0 0F FD", "FE FE E0 94 0F 01 FD", {}},
                             });
}

// A CAT program reads back at once what it set; the radio's reports of its former state, still on their way,
// do not undo it, and after the hold the radio's word counts again.
TEST(VirtualTransceiver, SetsAreMirroredAtOnceAndHeldAgainstStaleReports) {
    auto vt = ic7300();
    (void)vt.answer(hex("FE FE 94 E0 05 00 00 10 07 00 FD"), kNow);
    (void)vt.answer(hex("FE FE 94 E0 26 00 01 01 02 FD"), kNow);
    (void)vt.answer(hex("FE FE 94 E0 1C 00 01 FD"), kNow);
    vt.apply_event(frequency_event(14'074'000), kNow + milliseconds(50));
    vt.apply_event(operating_mode_event(1, RadioMode::Usb, false), kNow + milliseconds(50));
    vt.apply_event(on_off_event(RadioEventKind::TxState, false), kNow + milliseconds(50));
    EXPECT_EQ(vt.answer(hex("FE FE 94 E0 1C 00 FD"), kNow)->reply, hex("FE FE E0 94 1C 00 01 FD"));
    EXPECT_EQ(vt.answer(hex("FE FE 94 E0 03 FD"), kNow)->reply, hex("FE FE E0 94 03 00 00 10 07 00 FD"));
    EXPECT_EQ(vt.answer(hex("FE FE 94 E0 04 FD"), kNow)->reply, hex("FE FE E0 94 04 01 02 FD"));
    EXPECT_EQ(vt.answer(hex("FE FE 94 E0 1A 06 FD"), kNow)->reply, hex("FE FE E0 94 1A 06 01 02 FD"));
    EXPECT_EQ(vt.answer(hex("FE FE 94 E0 26 00 FD"), kNow)->reply, hex("FE FE E0 94 26 00 01 01 02 FD"));

    vt.apply_event(frequency_event(7'000'000), kNow + kMirrorSetHold);
    vt.apply_event(operating_mode_event(3, RadioMode::Lsb, false), kNow + kMirrorSetHold);
    EXPECT_EQ(vt.mirror().selected().frequency_hz, 7'000'000u);
    EXPECT_EQ(vt.answer(hex("FE FE 94 E0 04 FD"), kNow)->reply, hex("FE FE E0 94 04 00 03 FD"));
}

std::vector<std::uint8_t> request_reply(VirtualTransceiver& vt, const char* request, Instant now = kNow) {
    const auto answer = vt.answer(hex(request), now);
    return answer ? answer->reply : std::vector<std::uint8_t>{};
}

// The mirror keeps both VFOs: a read right after a select answers from the VFO selected, and the radio's
// reports still on their way from before the select do not move it back.
TEST(VirtualTransceiver, ASelectIsAnsweredFromTheSelectedVfoAtOnce) {
    auto vt = ic7300();
    vt.apply_event(frequency_event(14'074'000), kNow);
    vt.apply_event(other_vfo_frequency_event(7'074'000), kNow);
    vt.apply_event(other_vfo_mode_event(2, RadioMode::Lsb, false), kNow);
    const auto select_b = vt.answer(hex("FE FE 94 E0 07 01 FD"), kNow);
    ASSERT_TRUE(select_b);
    EXPECT_EQ(select_b->commands, (std::vector<RadioCommand>{make_byte_command(K::SelectVfo, 1)}));
    EXPECT_EQ(request_reply(vt, "FE FE 94 E0 03 FD"), hex("FE FE E0 94 03 00 40 07 07 00 FD"));
    EXPECT_EQ(request_reply(vt, "FE FE 94 E0 04 FD"), hex("FE FE E0 94 04 00 02 FD"));
    EXPECT_EQ(request_reply(vt, "FE FE 94 E0 07 FD"), hex("FE FE E0 94 07 01 FD"));
    EXPECT_EQ(request_reply(vt, "FE FE 94 E0 25 01 FD"), hex("FE FE E0 94 25 01 00 40 07 14 00 FD"));
    // Answers to queries the link wrote before the select.
    vt.apply_event(active_vfo_event(0), kNow + milliseconds(50));
    vt.apply_event(frequency_event(14'074'000), kNow + milliseconds(50));
    EXPECT_EQ(request_reply(vt, "FE FE 94 E0 03 FD"), hex("FE FE E0 94 03 00 40 07 07 00 FD"));

    (void)vt.answer(hex("FE FE 94 E0 05 00 00 10 07 00 FD"), kNow + milliseconds(60));
    (void)vt.answer(hex("FE FE 94 E0 07 00 FD"), kNow + milliseconds(70));
    EXPECT_EQ(request_reply(vt, "FE FE 94 E0 03 FD"), hex("FE FE E0 94 03 00 40 07 14 00 FD"));
    EXPECT_EQ(request_reply(vt, "FE FE 94 E0 25 01 FD"), hex("FE FE E0 94 25 01 00 00 10 07 00 FD"));

    // Once the holds are over the radio's word counts: a select written by the program, then its read-back.
    const Instant later = kNow + milliseconds(70) + kMirrorSetHold;
    vt.apply_event(vfo_select_written_event(1), later);
    vt.apply_event(frequency_event(7'150'000), later);
    vt.apply_event(other_vfo_frequency_event(14'100'000), later);
    EXPECT_EQ(request_reply(vt, "FE FE 94 E0 25 00 FD"), hex("FE FE E0 94 25 00 00 00 15 07 00 FD"));
    EXPECT_EQ(vt.mirror().vfos[0].frequency_hz, 14'100'000u);
    EXPECT_EQ(vt.mirror().active_vfo, 1);
}

// The link's watchdog says the radio went silent: the CAT port reads transmit until a server would have
// released the silent client (counted from the last event heard, less the margin), then receive; an event
// from the radio before that ends the count.
TEST(VirtualTransceiver, ASilentLinkReadsTheKeyUpOnceTheServerReleasedIt) {
    const auto keyed_then_silent = [](Duration heard_again_after) {
        auto vt = ic7300();
        vt.apply_event(on_off_event(RadioEventKind::TxState, true), kNow);
        vt.apply_event(status_event("Radio hors tension (veille série active)", LinkStatusKind::RadioSilent),
                       kNow + milliseconds(2500));
        if (heard_again_after > Duration::zero())
            vt.apply_event(meter_event(MeterKind::Power, 40), kNow + heard_again_after);
        return vt;
    };
    struct Row {
        Duration heard_again_after; // zero: never
        Duration asked_at;
        const char* reply;
    };
    const Row rows[] = {
        {Duration::zero(), milliseconds(2600), "FE FE E0 94 1C 00 01 FD"},
        {Duration::zero(), kKeyedClientSilence - kServerReleaseMargin - milliseconds(1),
         "FE FE E0 94 1C 00 01 FD"},
        {Duration::zero(), kKeyedClientSilence - kServerReleaseMargin, "FE FE E0 94 1C 00 00 FD"},
        {Duration::zero(), milliseconds(90'000), "FE FE E0 94 1C 00 00 FD"},
        {milliseconds(2800), milliseconds(5000), "FE FE E0 94 1C 00 01 FD"},
    };
    for (const Row& row : rows) {
        auto vt = keyed_then_silent(row.heard_again_after);
        EXPECT_EQ(request_reply(vt, "FE FE 94 E0 1C 00 FD", kNow + row.asked_at), hex(row.reply))
            << std::chrono::duration_cast<milliseconds>(row.asked_at).count();
    }
}

// A split frequency set is read back at once from the unselected VFO, whatever reports are on their way.
TEST(VirtualTransceiver, ASplitFrequencyIsMirroredInTheUnselectedVfo) {
    auto vt = ic7300();
    (void)vt.answer(hex("FE FE 94 E0 25 01 00 00 08 07 00 FD"), kNow);
    vt.apply_event(other_vfo_frequency_event(14'074'000), kNow + milliseconds(50));
    EXPECT_EQ(request_reply(vt, "FE FE 94 E0 25 01 FD"), hex("FE FE E0 94 25 01 00 00 08 07 00 FD"));
    EXPECT_EQ(request_reply(vt, "FE FE 94 E0 25 00 FD"), hex("FE FE E0 94 25 00 00 40 07 14 00 FD"));
    vt.apply_event(other_vfo_frequency_event(7'090'000), kNow + kMirrorSetHold);
    EXPECT_EQ(request_reply(vt, "FE FE 94 E0 25 01 FD"), hex("FE FE E0 94 25 01 00 00 09 07 00 FD"));
}

// Exchange and copy act on the mirror's VFOs as the radio does: the selection stays.
TEST(VirtualTransceiver, ExchangeAndCopyMoveTheMirroredVfos) {
    auto vt = ic7300();
    vt.apply_event(other_vfo_frequency_event(7'074'000), kNow);
    vt.apply_event(other_vfo_mode_event(2, RadioMode::Lsb, true), kNow);
    const auto swap = vt.answer(hex("FE FE 94 E0 07 B0 FD"), kNow);
    ASSERT_TRUE(swap);
    EXPECT_EQ(swap->commands, (std::vector<RadioCommand>{make_command(K::SwapVfo)}));
    EXPECT_EQ(request_reply(vt, "FE FE 94 E0 07 FD"), hex("FE FE E0 94 07 00 FD"));
    EXPECT_EQ(request_reply(vt, "FE FE 94 E0 03 FD"), hex("FE FE E0 94 03 00 40 07 07 00 FD"));
    EXPECT_EQ(request_reply(vt, "FE FE 94 E0 26 00 FD"), hex("FE FE E0 94 26 00 00 01 02 FD"));
    EXPECT_EQ(request_reply(vt, "FE FE 94 E0 25 01 FD"), hex("FE FE E0 94 25 01 00 40 07 14 00 FD"));
    (void)vt.answer(hex("FE FE 94 E0 07 A0 FD"), kNow);
    EXPECT_EQ(request_reply(vt, "FE FE 94 E0 25 01 FD"), hex("FE FE E0 94 25 01 00 40 07 07 00 FD"));
    EXPECT_EQ(request_reply(vt, "FE FE 94 E0 26 01 FD"), hex("FE FE E0 94 26 01 00 01 02 FD"));
}

// The levels and switches of the gains and reception windows are carried with the windows' own commands
// and limits; their reads and the meters' are answered from what the link reported, in the radio's layout,
// and refused while nothing is known or for anything else.
TEST(VirtualTransceiver, LevelsSwitchesAndMetersAreCarriedOrAnsweredTruthfully) {
    using E = RadioEventKind;
    const auto flag = [](RadioCommandKind kind, bool on) { return make_flag_command(kind, on); };
    const auto byte = [](RadioCommandKind kind, std::uint8_t v) { return make_byte_command(kind, v); };
    expect_answers(
        ic7300,
        {
            {"FE FE 94 E0 14 02 02 55 FD", "FE FE E0 94 FB FD", {byte(K::SetRfGain, 255)}},
            {"FE FE 94 E0 14 03 02 55 FD", "FE FE E0 94 FB FD", {byte(K::SetSquelch, 255)}},
            {"FE FE 94 E0 14 06 00 10 FD", "FE FE E0 94 FB FD", {byte(K::SetNoiseReductionLevel, 10)}},
            {"FE FE 94 E0 14 0A 01 00 FD", "FE FE E0 94 FB FD", {byte(K::SetRfPower, 100)}},
            {"FE FE 94 E0 14 0B 00 50 FD", "FE FE E0 94 FB FD", {byte(K::SetMicGain, 50)}},
            {"FE FE 94 E0 14 0E 00 05 FD", "FE FE E0 94 FB FD", {byte(K::SetCompLevel, 5)}},
            {"FE FE 94 E0 14 12 01 50 FD", "FE FE E0 94 FB FD", {byte(K::SetNoiseBlankerLevel, 150)}},
            {"FE FE 94 E0 14 15 00 99 FD", "FE FE E0 94 FB FD", {byte(K::SetMonitorLevel, 99)}},
            {"FE FE 94 E0 1A 05 00 60 00 30 FD", "FE FE E0 94 FB FD", {byte(K::SetUsbRxLevel, 30)}},
            {"FE FE 94 E0 1A 05 00 65 02 00 FD", "FE FE E0 94 FB FD", {byte(K::SetUsbTxLevel, 200)}},
            {"FE FE 94 E0 16 02 02 FD", "FE FE E0 94 FB FD", {byte(K::SetPreamp, 2)}},
            {"FE FE 94 E0 16 12 01 FD", "FE FE E0 94 FB FD", {byte(K::SetAgc, 1)}},
            {"FE FE 94 E0 16 22 01 FD", "FE FE E0 94 FB FD", {flag(K::SetNoiseBlanker, true)}},
            {"FE FE 94 E0 16 40 00 FD", "FE FE E0 94 FB FD", {flag(K::SetNoiseReduction, false)}},
            {"FE FE 94 E0 11 20 FD", "FE FE E0 94 FB FD", {byte(K::SetAttenuator, 1)}},
            {"FE FE 94 E0 11 00 FD", "FE FE E0 94 FB FD", {byte(K::SetAttenuator, 0)}},
            {"FE FE 94 E0 1C 01 00 FD", "FE FE E0 94 FB FD", {flag(K::SetTuner, false)}},
            // Beyond what the windows send.
            {"FE FE 94 E0 16 02 03 FD", "FE FE E0 94 FA FD", {}},
            {"FE FE 94 E0 16 12 00 FD", "FE FE E0 94 FA FD", {}},
            {"FE FE 94 E0 11 12 FD", "FE FE E0 94 FA FD", {}},
            {"FE FE 94 E0 1C 01 02 FD", "FE FE E0 94 FA FD", {}},    // tuning start
            {"FE FE 94 E0 14 0C 01 28 FD", "FE FE E0 94 FA FD", {}}, // key speed
            {"FE FE 94 E0 14 01 28 FD", "FE FE E0 94 FA FD", {}},    // one level byte
            {"FE FE 94 E0 16 44 01 FD", "FE FE E0 94 FA FD", {}},
            // Nothing reported yet.
            {"FE FE 94 E0 14 01 FD", "FE FE E0 94 FA FD", {}},
            {"FE FE 94 E0 15 02 FD", "FE FE E0 94 FA FD", {}},
            {"FE FE 94 E0 16 02 FD", "FE FE E0 94 FA FD", {}},
            {"FE FE 94 E0 11 FD", "FE FE E0 94 FA FD", {}},
        });
    const auto reported = [] {
        auto vt = ic7300();
        vt.apply_event(value_event(E::AfGain, 102), kNow);
        vt.apply_event(value_event(E::UsbTxLevel, 200), kNow);
        vt.apply_event(value_event(E::Preamp, 1), kNow);
        vt.apply_event(value_event(E::Agc, 3), kNow);
        vt.apply_event(on_off_event(E::Attenuator, true), kNow);
        vt.apply_event(on_off_event(E::Tuner, true), kNow);
        vt.apply_event(on_off_event(E::NoiseReduction, false), kNow);
        vt.apply_event(on_off_event(E::TxState, true), kNow); // the transmit meters are read in transmit
        for (auto [meter, value] : std::vector<std::pair<MeterKind, std::uint8_t>>{{MeterKind::S, 120},
                                                                                   {MeterKind::Power, 213},
                                                                                   {MeterKind::Swr, 48},
                                                                                   {MeterKind::Alc, 7},
                                                                                   {MeterKind::Comp, 99}})
            vt.apply_event(meter_event(meter, value), kNow);
        vt.apply_event(meter_event(static_cast<MeterKind>(0x01), 1), kNow);
        return vt;
    };
    expect_answers(reported, {
                                 {"FE FE 94 E0 14 01 FD", "FE FE E0 94 14 01 01 02 FD", {}},
                                 {"FE FE 94 E0 1A 05 00 65 FD", "FE FE E0 94 1A 05 00 65 02 00 FD", {}},
                                 {"FE FE 94 E0 16 02 FD", "FE FE E0 94 16 02 01 FD", {}},
                                 {"FE FE 94 E0 16 12 FD", "FE FE E0 94 16 12 03 FD", {}},
                                 {"FE FE 94 E0 16 40 FD", "FE FE E0 94 16 40 00 FD", {}},
                                 {"FE FE 94 E0 11 FD", "FE FE E0 94 11 20 FD", {}},
                                 {"FE FE 94 E0 1C 01 FD", "FE FE E0 94 1C 01 01 FD", {}},
                                 {"FE FE 94 E0 15 02 FD", "FE FE E0 94 15 02 01 20 FD", {}},
                                 {"FE FE 94 E0 15 11 FD", "FE FE E0 94 15 11 02 13 FD", {}},
                                 {"FE FE 94 E0 15 12 FD", "FE FE E0 94 15 12 00 48 FD", {}},
                                 {"FE FE 94 E0 15 13 FD", "FE FE E0 94 15 13 00 07 FD", {}},
                                 {"FE FE 94 E0 15 14 FD", "FE FE E0 94 15 14 00 99 FD", {}},
                                 {"FE FE 94 E0 15 01 FD", "FE FE E0 94 FA FD", {}}, // squelch state
                                 {"FE FE 94 E0 14 02 FD", "FE FE E0 94 FA FD", {}},
                             });
    // A level a CAT program set reads back at once.
    auto vt = ic7300();
    (void)vt.answer(hex("FE FE 94 E0 14 0A 01 28 FD"), kNow);
    EXPECT_EQ(request_reply(vt, "FE FE 94 E0 14 0A FD"), hex("FE FE E0 94 14 0A 01 28 FD"));
}

// A level beyond 0-255 (or not BCD) is refused as the radio refuses it: nothing reaches the radio, and
// nothing is taken as full scale. Hamlib writes `L RFPOWER -0.2` as 14 0A 15 65.
TEST(VirtualTransceiver, ALevelOutsideItsRangeIsRefused) {
    expect_answers(ic7300, {
                               {"FE FE 94 E0 14 0A 03 00 FD", "FE FE E0 94 FA FD", {}},
                               {"FE FE 94 E0 14 0A 15 65 FD", "FE FE E0 94 FA FD", {}},
                               {"FE FE 94 E0 14 01 02 56 FD", "FE FE E0 94 FA FD", {}},
                               {"FE FE 94 E0 14 01 00 0A FD", "FE FE E0 94 FA FD", {}},
                               {"FE FE 94 E0 1A 05 00 65 03 00 FD", "FE FE E0 94 FA FD", {}},
                           });
}

// Each model's port takes that model's own bytes and refuses what the model lacks.
TEST(VirtualTransceiver, EachModelsPortTakesItsOwnBytes) {
    const auto byte = [](RadioCommandKind kind, std::uint8_t v) { return make_byte_command(kind, v); };
    const auto model = [](RadioModel m) {
        return [m] { return VirtualTransceiver(radio_model_info(m).civ_address, m); };
    };
    expect_answers(
        model(RadioModel::Ic9700),
        {
            {"FE FE A2 E0 16 02 01 FD", "FE FE E0 A2 FB FD", {byte(K::SetPreamp, 1)}},
            {"FE FE A2 E0 16 02 02 FD", "FE FE E0 A2 FA FD", {}}, // the external preamp
            {"FE FE A2 E0 1C 01 01 FD", "FE FE E0 A2 FA FD", {}}, // no tuner
            {"FE FE A2 E0 11 10 FD", "FE FE E0 A2 FB FD", {byte(K::SetAttenuator, 1)}},
            {"FE FE A2 E0 11 20 FD", "FE FE E0 A2 FA FD", {}},
            {"FE FE A2 E0 1A 05 01 06 01 20 FD", "FE FE E0 A2 FB FD", {byte(K::SetUsbRxLevel, 120)}},
            {"FE FE A2 E0 1A 05 00 60 01 20 FD", "FE FE E0 A2 FA FD", {}},
            {"FE FE A2 E0 07 B0 FD", "FE FE E0 A2 FA FD", {}}, // exchanges the bands
            {"FE FE A2 E0 06 22 01 FD", "FE FE E0 A2 FB FD", {make_mode_command(1, RadioMode::Dd)}},
        });
    expect_answers(
        model(RadioModel::Ic7100),
        {
            {"FE FE 88 E0 1A 05 00 89 01 00 FD", "FE FE E0 88 FB FD", {byte(K::SetUsbTxLevel, 100)}},
            {"FE FE 88 E0 1A 05 00 65 01 20 FD", "FE FE E0 88 FA FD", {}}, // a receive filter
            {"FE FE 88 E0 11 12 FD", "FE FE E0 88 FB FD", {byte(K::SetAttenuator, 1)}},
            {"FE FE 88 E0 11 06 FD", "FE FE E0 88 FA FD", {}},       // one step only
            {"FE FE 88 E0 1A 06 02 01 FD", "FE FE E0 88 FA FD", {}}, // DATA1 only
            {"FE FE 88 E0 26 00 01 02 01 FD", "FE FE E0 88 FA FD", {}},
        });
    expect_answers(
        model(RadioModel::Ic7610),
        {
            {"FE FE 98 E0 07 D1 FD", "FE FE E0 98 FB FD", {byte(K::SelectVfo, 1)}},
            {"FE FE 98 E0 07 B1 FD", "FE FE E0 98 FB FD", {make_command(K::EqualizeVfo)}},
            {"FE FE 98 E0 07 B0 FD", "FE FE E0 98 FB FD", {make_command(K::SwapVfo)}},
            {"FE FE 98 E0 07 01 FD", "FE FE E0 98 FA FD", {}},
            {"FE FE 98 E0 07 A0 FD", "FE FE E0 98 FA FD", {}},
            {"FE FE 98 E0 11 18 FD", "FE FE E0 98 FB FD", {byte(K::SetAttenuator, 1)}},
            {"FE FE 98 E0 11 20 FD", "FE FE E0 98 FA FD", {}},
            // Its other steps are carried as they are.
            {"FE FE 98 E0 11 06 FD", "FE FE E0 98 FB FD", {byte(K::SetAttenuator, 0x06)}},
            {"FE FE 98 E0 11 12 FD", "FE FE E0 98 FB FD", {byte(K::SetAttenuator, 0x12)}},
            {"FE FE 98 E0 11 45 FD", "FE FE E0 98 FB FD", {byte(K::SetAttenuator, 0x45)}},
            {"FE FE 98 E0 11 48 FD", "FE FE E0 98 FA FD", {}},
            {"FE FE 98 E0 11 07 FD", "FE FE E0 98 FA FD", {}},
            // DATA2 and DATA3, by 1A 06 and by 26.
            {"FE FE 98 E0 1A 06 02 01 FD", "FE FE E0 98 FB FD", {make_data_mode_command(2)}},
            {"FE FE 98 E0 1A 06 03 01 FD", "FE FE E0 98 FB FD", {make_data_mode_command(3)}},
            {"FE FE 98 E0 1A 06 04 01 FD", "FE FE E0 98 FA FD", {}},
            {"FE FE 98 E0 26 00 01 03 02 FD",
             "FE FE E0 98 FB FD",
             {make_mode_command(2, RadioMode::Usb), make_data_mode_command(3)}},
            {"FE FE 98 E0 1A 05 00 82 00 50 FD", "FE FE E0 98 FB FD", {byte(K::SetUsbRxLevel, 50)}},
        });
}

// What a CAT program asks first and most: the radio's ID, each of the model's modes set both ways and read
// back, the modes the radio reports from its own panel, and the transmit meters once the radio receives
// again.
TEST(VirtualTransceiver, IdModesAndMetersAreTheRadiosOwn) {
    const auto mode = [](std::uint8_t filter, RadioMode m) { return make_mode_command(filter, m); };
    const auto data_off = make_flag_command(K::SetDataMode, false);
    const struct {
        const char* code;
        RadioMode mode;
    } modes[] = {{"00", RadioMode::Lsb}, {"01", RadioMode::Usb},  {"02", RadioMode::Am},
                 {"03", RadioMode::Cw},  {"04", RadioMode::Rtty}, {"05", RadioMode::Fm},
                 {"07", RadioMode::CwR}, {"08", RadioMode::RttyR}};
    std::vector<Case> cases{{"FE FE 94 E0 19 00 FD", "FE FE E0 94 19 00 94 FD", {}}};
    for (const auto& m : modes) {
        const std::string c = m.code;
        cases.push_back(
            {"FE FE 94 E0 26 00 " + c + " 00 01 FD", "FE FE E0 94 FB FD", {mode(1, m.mode), data_off}});
        cases.push_back({"FE FE 94 E0 06 " + c + " 02 FD", "FE FE E0 94 FB FD", {mode(2, m.mode)}});
    }
    expect_answers(ic7300, cases);
    for (const auto& m : modes) {
        SCOPED_TRACE(m.code);
        const std::string c = m.code;
        auto vt = ic7300();
        (void)vt.answer(hex(("FE FE 94 E0 26 00 " + c + " 00 03 FD").c_str()), kNow);
        EXPECT_EQ(request_reply(vt, "FE FE 94 E0 26 00 FD"),
                  hex(("FE FE E0 94 26 00 " + c + " 00 03 FD").c_str()));
        EXPECT_EQ(request_reply(vt, "FE FE 94 E0 04 FD"), hex(("FE FE E0 94 04 " + c + " 03 FD").c_str()));
        // Set on the radio itself: the link reports it.
        auto panel = ic7300();
        panel.apply_event(operating_mode_event(2, m.mode, false), kNow);
        EXPECT_EQ(request_reply(panel, "FE FE 94 E0 04 FD"), hex(("FE FE E0 94 04 " + c + " 02 FD").c_str()));
        EXPECT_EQ(request_reply(panel, "FE FE 94 E0 26 00 FD"),
                  hex(("FE FE E0 94 26 00 " + c + " 00 02 FD").c_str()));
    }
    // Another model: its own address and its own modes.
    expect_answers([] { return VirtualTransceiver(0xA4, RadioModel::Ic705); },
                   {{"FE FE A4 E0 19 00 FD", "FE FE E0 A4 19 00 A4 FD", {}},
                    {"FE FE A4 E0 06 17 01 FD", "FE FE E0 A4 FB FD", {mode(1, RadioMode::Dv)}}});

    // A transmission, by the radio's report or by the link's write, then receive again.
    const char* const meters[] = {"11", "12", "13"};
    for (const RadioEventKind back : {RadioEventKind::TxState, RadioEventKind::PttWritten}) {
        auto vt = ic7300();
        vt.apply_event(on_off_event(RadioEventKind::TxState, true), kNow);
        for (const auto sub : {MeterKind::Power, MeterKind::Swr, MeterKind::Alc})
            vt.apply_event(meter_event(sub, 70), kNow);
        EXPECT_EQ(request_reply(vt, "FE FE 94 E0 15 11 FD"), hex("FE FE E0 94 15 11 00 70 FD"));
        vt.apply_event(on_off_event(back, false), kNow);
        for (const char* sub : meters)
            EXPECT_EQ(request_reply(vt, fmt::format("FE FE 94 E0 15 {} FD", sub).c_str()),
                      hex(fmt::format("FE FE E0 94 15 {} 00 00 FD", sub).c_str()))
                << sub;
        // Keyed again: the former transmission's readings are not the radio's now, and the meters read 0
        // (never a refusal) until the first reading of this transmission.
        (void)vt.answer(hex("FE FE 94 E0 1C 00 01 FD"), kNow);
        for (const char* sub : {"11", "12", "13", "14"})
            EXPECT_EQ(request_reply(vt, fmt::format("FE FE 94 E0 15 {} FD", sub).c_str()),
                      hex(fmt::format("FE FE E0 94 15 {} 00 00 FD", sub).c_str()))
                << sub;
        vt.apply_event(meter_event(MeterKind::Power, 90), kNow);
        EXPECT_EQ(request_reply(vt, "FE FE 94 E0 15 11 FD"), hex("FE FE E0 94 15 11 00 90 FD"));
    }
}

TEST(VirtualTransceiver, SettableRangeIsTheModels) {
    expect_answers(
        [] { return VirtualTransceiver(0xA2, RadioModel::Ic9700); },
        {
            {"FE FE A2 E0 05 00 00 50 45 01 FD", "FE FE E0 A2 FB FD", {make_frequency_command(145'500'000)}},
            {"FE FE A2 E0 05 00 00 02 00 00 FD", "FE FE E0 A2 FA FD", {}}, // 20 kHz
            {"FE FE A2 E0 05 00 40 07 14 00 FD", "FE FE E0 A2 FA FD", {}}, // 14.074 MHz: no HF
            {"FE FE A2 E0 25 01 00 40 07 14 00 FD", "FE FE E0 A2 FA FD", {}},
            {"FE FE A2 E0 05 00 00 00 96 12 FD",
             "FE FE E0 A2 FB FD",
             {make_frequency_command(1'296'000'000)}},
        });
    // Each model's own bands: what it cannot tune gets FA and nothing goes to the radio.
    const auto model = [](RadioModel m) {
        return [m] { return VirtualTransceiver(radio_model_info(m).civ_address, m); };
    };
    expect_answers(
        model(RadioModel::Ic705),
        {
            {"FE FE A4 E0 05 00 00 00 96 12 FD", "FE FE E0 A4 FA FD", {}}, // 1296 MHz
            {"FE FE A4 E0 05 00 00 00 50 02 FD", "FE FE E0 A4 FA FD", {}}, // 250 MHz
            {"FE FE A4 E0 05 00 00 00 35 04 FD", "FE FE E0 A4 FB FD", {make_frequency_command(435'000'000)}},
        });
    expect_answers(
        model(RadioModel::Ic7610),
        {
            {"FE FE 98 E0 05 00 00 00 65 00 FD", "FE FE E0 98 FA FD", {}}, // 65 MHz
            {"FE FE 98 E0 05 00 00 00 50 00 FD", "FE FE E0 98 FB FD", {make_frequency_command(50'000'000)}},
        });
    expect_answers(
        model(RadioModel::Ic7100),
        {
            {"FE FE 88 E0 05 00 00 00 96 12 FD", "FE FE E0 88 FA FD", {}}, // no 23 cm
            {"FE FE 88 E0 05 00 00 00 00 01 FD", "FE FE E0 88 FA FD", {}}, // 100 MHz
            {"FE FE 88 E0 05 00 00 00 45 01 FD", "FE FE E0 88 FB FD", {make_frequency_command(145'000'000)}},
        });
}

// The CAT check bounds a value by the same frequency-dependent maximum as the command encoder: the IC-7100
// has its second preamp stage on HF and 50 MHz only.
TEST(VirtualTransceiver, AValueTheModelRefusesWhereItIsTunedIsRefused) {
    const auto at = [](std::uint64_t hz) {
        return [hz] {
            VirtualTransceiver vt(0x88, RadioModel::Ic7100);
            vt.apply_event(frequency_event(hz), kNow);
            return vt;
        };
    };
    const auto preamp = [](std::uint8_t v) { return make_byte_command(K::SetPreamp, v); };
    expect_answers(at(14'074'000), {{"FE FE 88 E0 16 02 02 FD", "FE FE E0 88 FB FD", {preamp(2)}}});
    expect_answers(at(145'000'000), {
                                        {"FE FE 88 E0 16 02 02 FD", "FE FE E0 88 FA FD", {}},
                                        {"FE FE 88 E0 16 02 01 FD", "FE FE E0 88 FB FD", {preamp(1)}},
                                    });
}

// What the IC-7610 has reads back as it is: DATA2/DATA3 (set from the port or reported by the radio) and
// each attenuator step, not DATA1 and 18 dB.
TEST(VirtualTransceiver, TheIc7610sDataModesAndAttenuatorStepsReadBackTruly) {
    VirtualTransceiver vt(0x98, RadioModel::Ic7610);
    (void)vt.answer(hex("FE FE 98 E0 1A 06 02 01 FD"), kNow);
    EXPECT_EQ(request_reply(vt, "FE FE 98 E0 1A 06 FD"), hex("FE FE E0 98 1A 06 02 01 FD"));
    EXPECT_EQ(request_reply(vt, "FE FE 98 E0 26 00 FD"), hex("FE FE E0 98 26 00 01 02 01 FD"));
    EXPECT_EQ(request_reply(vt, "FE FE 98 E0 04 FD"), hex("FE FE E0 98 04 01 01 FD"));
    // The link's write and a short mode reply say "data" only: DATA2 stays.
    const Instant later = kNow + kMirrorSetHold;
    vt.apply_event(carried_event(make_data_mode_command(2)).value(), later);
    vt.apply_event(operating_mode_event(1, RadioMode::Usb, true), later);
    EXPECT_EQ(request_reply(vt, "FE FE 98 E0 1A 06 FD"), hex("FE FE E0 98 1A 06 02 01 FD"));
    // The radio's 26 reply names DATA3 (set on its panel).
    RadioEvent data3 = operating_mode_event(2, RadioMode::Usb, true);
    data3.value = 3;
    vt.apply_event(data3, later);
    EXPECT_EQ(request_reply(vt, "FE FE 98 E0 26 00 FD"), hex("FE FE E0 98 26 00 01 03 02 FD"));

    // An attenuator step set from the port, then one the radio reports.
    const auto set = vt.answer(hex("FE FE 98 E0 11 06 FD"), kNow);
    ASSERT_TRUE(set);
    EXPECT_EQ(request_reply(vt, "FE FE 98 E0 11 FD"), hex("FE FE E0 98 11 06 FD"));
    vt.apply_event(parameter_event(CivValue::Attenuator, RadioEventKind::Attenuator, 0x12), later);
    EXPECT_EQ(request_reply(vt, "FE FE 98 E0 11 FD"), hex("FE FE E0 98 11 12 FD"));
    vt.apply_event(on_off_event(RadioEventKind::Attenuator, true), later); // the program's switch: 18 dB
    EXPECT_EQ(request_reply(vt, "FE FE 98 E0 11 FD"), hex("FE FE E0 98 11 18 FD"));
}

std::vector<CivFrame> replies_to(VirtualTransceiver& vt, const char* requests, Instant now) {
    auto buffer = hex(requests);
    std::vector<CivFrame> replies;
    vt.answer_received(buffer, now, [&](const CatAnswer& a) { replies.push_back(a.reply); });
    return replies;
}

std::vector<CivFrame> held_replies(VirtualTransceiver& vt, Instant now) {
    std::vector<CivFrame> replies;
    vt.answer_held(now, [&](const CatAnswer& a) { replies.push_back(a.reply); });
    return replies;
}

// Right after the key a transmit meter read waits for the link's first reading of this transmission
// (answering 0 or an earlier transmission's value would tell a logger or an SWR guard a clean 0 W / 1:1);
// what the CAT program asked after it waits too, so the answers keep their order. After 300 ms without a
// reading it gets 0, as the radio's meter starts.
TEST(VirtualTransceiver, ATransmitMeterReadRightAfterTheKeyWaitsForTheFirstReading) {
    auto vt = ic7300();
    vt.apply_event(meter_event(MeterKind::Power, 0x77), kNow); // an earlier transmission's
    EXPECT_EQ(replies_to(vt, "FE FE 94 E0 1C 00 01 FD", kNow),
              std::vector<CivFrame>{hex("FE FE E0 94 FB FD")});
    EXPECT_TRUE(replies_to(vt, "FE FE 94 E0 15 11 FD FE FE 94 E0 03 FD", kNow + milliseconds(5)).empty());
    EXPECT_EQ(vt.held_until(), kNow + milliseconds(5) + kTransmitReadingWait);
    // Nothing new yet: still waiting; a later request stays behind.
    EXPECT_TRUE(held_replies(vt, kNow + milliseconds(50)).empty());
    EXPECT_TRUE(replies_to(vt, "FE FE 94 E0 15 12 FD", kNow + milliseconds(60)).empty());
    vt.apply_event(meter_event(MeterKind::Power, 0x52), kNow + milliseconds(70));
    // The power reading came: power and frequency answered; the SWR read, now first, waits for its own.
    EXPECT_EQ(
        held_replies(vt, kNow + milliseconds(70)),
        (std::vector<CivFrame>{hex("FE FE E0 94 15 11 00 82 FD"), hex("FE FE E0 94 03 00 40 07 14 00 FD")}));
    EXPECT_EQ(vt.held_until(), kNow + milliseconds(60) + kTransmitReadingWait);
    vt.apply_event(meter_event(MeterKind::Swr, 0x30), kNow + milliseconds(80));
    EXPECT_EQ(held_replies(vt, kNow + milliseconds(80)),
              std::vector<CivFrame>{hex("FE FE E0 94 15 12 00 48 FD")});
    EXPECT_FALSE(vt.held_until());
    // Once read, the meters answer at once.
    EXPECT_EQ(replies_to(vt, "FE FE 94 E0 15 11 FD", kNow + milliseconds(90)),
              std::vector<CivFrame>{hex("FE FE E0 94 15 11 00 82 FD")});

    // A key set never waits behind a held meter read: the read is answered as it stands, then the unkey.
    auto keyed = ic7300();
    (void)replies_to(keyed, "FE FE 94 E0 1C 00 01 FD", kNow);
    EXPECT_TRUE(replies_to(keyed, "FE FE 94 E0 15 11 FD", kNow).empty());
    std::vector<CatAnswer> answers;
    auto unkey_bytes = hex("FE FE 94 E0 1C 00 00 FD");
    keyed.answer_received(unkey_bytes, kNow + milliseconds(10),
                          [&](const CatAnswer& a) { answers.push_back(a); });
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].reply, hex("FE FE E0 94 15 11 00 00 FD"));
    EXPECT_EQ(answers[1].commands, (std::vector<RadioCommand>{make_flag_command(K::SetPtt, false)}));
    EXPECT_FALSE(keyed.held_until());

    // No reading within 300 ms: 0. In receive, a transmit meter never waits.
    auto silent = ic7300();
    (void)replies_to(silent, "FE FE 94 E0 1C 00 01 FD", kNow);
    EXPECT_TRUE(replies_to(silent, "FE FE 94 E0 15 13 FD", kNow).empty());
    EXPECT_TRUE(held_replies(silent, kNow + kTransmitReadingWait - milliseconds(1)).empty());
    EXPECT_EQ(held_replies(silent, kNow + kTransmitReadingWait),
              std::vector<CivFrame>{hex("FE FE E0 94 15 13 00 00 FD")});
    (void)replies_to(silent, "FE FE 94 E0 1C 00 00 FD", kNow + std::chrono::seconds(1));
    EXPECT_EQ(replies_to(silent, "FE FE 94 E0 15 11 FD", kNow + std::chrono::seconds(1)),
              std::vector<CivFrame>{hex("FE FE E0 94 15 11 00 00 FD")});
}

// The IC-9700's Main/Sub band select (what satellite programs use) is carried; the other band's VFOs are
// read again by the link, and the CAT program's VFO reads wait for that read-back instead of answering the
// former band's frequencies.
TEST(VirtualTransceiver, TheIc9700sBandSelectIsCarriedAndItsVfosReadAgain) {
    VirtualTransceiver vt(0xA2, RadioModel::Ic9700);
    vt.apply_event(frequency_event(145'000'000), kNow);
    vt.apply_event(other_vfo_frequency_event(144'300'000), kNow);
    const auto select = vt.answer(hex("FE FE A2 E0 07 D1 FD"), kNow);
    ASSERT_TRUE(select);
    EXPECT_EQ(select->reply, hex("FE FE E0 A2 FB FD"));
    EXPECT_EQ(select->commands, (std::vector<RadioCommand>{make_byte_command(K::SelectReceiver, 1)}));
    EXPECT_TRUE(replies_to(vt, "FE FE A2 E0 03 FD FE FE A2 E0 25 01 FD", kNow + milliseconds(5)).empty());
    // A report answering a query written before the select is the Main band's: still waiting.
    vt.apply_event(frequency_event(145'000'000), kNow + milliseconds(20));
    EXPECT_TRUE(held_replies(vt, kNow + milliseconds(20)).empty());
    // The read-back of both VFOs.
    const Instant back = kNow + milliseconds(180);
    vt.apply_event(frequency_event(435'000'000), back);
    vt.apply_event(operating_mode_event(1, RadioMode::Fm, false), back);
    vt.apply_event(other_vfo_frequency_event(436'500'000), back);
    EXPECT_TRUE(held_replies(vt, back).empty());
    vt.apply_event(other_vfo_mode_event(1, RadioMode::Fm, false), back);
    EXPECT_EQ(held_replies(vt, back), (std::vector<CivFrame>{hex("FE FE E0 A2 03 00 00 00 35 04 FD"),
                                                             hex("FE FE E0 A2 25 01 00 00 50 36 04 FD")}));
    // Back to Main; with no read-back at all the reads are answered from the mirror after the wait.
    ASSERT_TRUE(vt.answer(hex("FE FE A2 E0 07 D0 FD"), back));
    EXPECT_TRUE(replies_to(vt, "FE FE A2 E0 04 FD", back).empty());
    EXPECT_EQ(held_replies(vt, back + kReceiverReadBackWait),
              std::vector<CivFrame>{hex("FE FE E0 A2 04 05 01 FD")});
    // Models without such a select refuse it (the IC-7610's 07 D0/D1 are its VFO select).
    EXPECT_EQ(ic7300().answer(hex("FE FE 94 E0 07 D1 FD"), kNow)->reply, hex("FE FE E0 94 FA FD"));
}

TEST(VirtualTransceiver, StreamAnswersEveryFrameAndStaysBounded) {
    auto vt = ic7300();
    auto buffer = test::concat({hex("11 22 FE FE 94 E0 03 FD FE FE 94 E0 04 FD FE FE 94"), hex("E0")});
    std::vector<CivFrame> replies;
    vt.answer_received(buffer, kNow, [&](const CatAnswer& a) { replies.push_back(a.reply); });
    EXPECT_EQ(replies.size(), 2u);
    EXPECT_EQ(buffer, hex("FE FE 94 E0")); // the unfinished request waits for its FD
    // A CAT program that never sends FE FE cannot grow the buffer without bound.
    std::vector<std::uint8_t> noise(100'000, 0x42);
    vt.answer_received(noise, kNow, [&](const CatAnswer&) { FAIL(); });
    EXPECT_LE(noise.size(), 2048u);
    std::vector<std::uint8_t> endless{0xFE, 0xFE, 0x94, 0xE0, 0x03};
    endless.resize(5000, 0x00);
    vt.answer_received(endless, kNow, [&](const CatAnswer&) { FAIL(); });
    EXPECT_LE(endless.size(), 2048u);
}

TEST(SplitPortList, TrimsAndSkipsEmptyPieces) {
    EXPECT_EQ(split_port_list("COM5; COM6,,COM7 "), (std::vector<std::string>{"COM5", "COM6", "COM7"}));
    EXPECT_EQ(split_port_list(" /dev/pts/3 "), (std::vector<std::string>{"/dev/pts/3"}));
    EXPECT_TRUE(split_port_list(" ; , ").empty());
    EXPECT_TRUE(split_port_list("").empty());
}

TEST(BroadcastEvent, GuiFirstWithARepaintThenEachProxyAndFailuresIgnored) {
    auto gui = make_channel<RadioEvent>();
    auto first = make_channel<RadioEvent>();
    auto gone = make_channel<RadioEvent>();
    auto last = make_channel<RadioEvent>();
    auto repaint = std::make_shared<test_support::RecordingRepaint>();
    BroadcastContext context{gui.sender, repaint, {first.sender, gone.sender, last.sender}};
    { auto dropped = std::move(gone.receiver); }
    broadcast_event(context, frequency_event(7'074'000));
    EXPECT_EQ(repaint->now, 1);
    EXPECT_EQ(gui.receiver.try_recv().value, frequency_event(7'074'000));
    EXPECT_EQ(first.receiver.try_recv().value, frequency_event(7'074'000));
    EXPECT_EQ(last.receiver.try_recv().value, frequency_event(7'074'000));
    { auto dropped = std::move(gui.receiver); }
    broadcast_event(context, frequency_event(7'000'000));
    EXPECT_EQ(repaint->now, 1) << "no repaint for a failed GUI send";
    EXPECT_EQ(last.receiver.try_recv().value, frequency_event(7'000'000));
}

} // namespace
} // namespace tavirex
