// Every parameter and VFO/scope command on each of the five models: the frame on the wire, written here by
// hand from the radios' references, and the parse of the radio's answer. A model lacking a row gets nothing.

#include "civ_test_support.h"
#include "comm/civ_replies.h"
#include "comm/command_encoder.h"
#include "comm/link_scheduler.h"

#include <array>
#include <fmt/format.h>
#include <gtest/gtest.h>

namespace tavirex {
namespace {

using test::hex;
using K = RadioCommandKind;
using E = RadioEventKind;
using M = RadioModel;

// The order is fixed: an index into this array is also the index into Row::wire, so reordering or
// adding a model means changing the five-entry lists below with it.
constexpr std::array<M, 5> kModels{M::Ic7300, M::Ic705, M::Ic9700, M::Ic7100, M::Ic7610};

// The bytes after FE FE <radio> E0 of each frame, one per model in kModels' order; "" where the model
// lacks the command.
struct Row {
    RadioCommand command;
    // These are views, not copies, so the text has to outlive the table, as string literals do.
    std::array<std::string_view, 5> wire;
    // std::nullopt means the answer is left unchecked, not that the reply must be ignored.
    std::optional<RadioEvent> answer; // what the radio's echo of the set reads as (a set value reported)
};

RadioCommand byte(K kind, std::uint8_t value) {
    return make_byte_command(kind, value);
}
RadioCommand flag(K kind) {
    return make_flag_command(kind, true);
}
// Gives the five models one shared text. With an empty text it says that no model writes the
// command, as for preamp stage 3.
std::array<std::string_view, 5> same(std::string_view w) {
    return {w, w, w, w, w};
}

const std::vector<Row>& rows() {
    // Built at the first call and shared after that. Level 120 goes out as the decimal digits 01
    // 20, while the item number before it can differ by model: the USB receive level is item 00 60
    // on the IC-7300 and 01 10 on the IC-705.
    static const std::vector<Row> r{
        {byte(K::SetAfGain, 120), same("14 01 01 20"), value_event(E::AfGain, 120)},
        {byte(K::SetRfGain, 120), same("14 02 01 20"), value_event(E::RfGain, 120)},
        {byte(K::SetSquelch, 120), same("14 03 01 20"), value_event(E::Squelch, 120)},
        {byte(K::SetRfPower, 120), same("14 0A 01 20"), value_event(E::RfPower, 120)},
        {byte(K::SetMicGain, 120), same("14 0B 01 20"), value_event(E::MicGain, 120)},
        {byte(K::SetCompLevel, 120), same("14 0E 01 20"), value_event(E::CompLevel, 120)},
        {byte(K::SetMonitorLevel, 120), same("14 15 01 20"), value_event(E::MonitorLevel, 120)},
        {byte(K::SetNoiseBlankerLevel, 120), same("14 12 01 20"), value_event(E::NoiseBlankerLevel, 120)},
        {byte(K::SetNoiseReductionLevel, 120), same("14 06 01 20"), value_event(E::NoiseReductionLevel, 120)},
        {byte(K::SetUsbRxLevel, 120),
         {"1A 05 00 60 01 20", "1A 05 01 10 01 20", "1A 05 01 06 01 20", "", "1A 05 00 82 01 20"},
         value_event(E::UsbRxLevel, 120)},
        {byte(K::SetUsbTxLevel, 120),
         {"1A 05 00 65 01 20", "1A 05 01 16 01 20", "1A 05 01 13 01 20", "1A 05 00 89 01 20",
          "1A 05 00 89 01 20"},
         value_event(E::UsbTxLevel, 120)},
        {byte(K::SetPreamp, 1), same("16 02 01"), value_event(E::Preamp, 1)},
        // The IC-9700's 02 is its external mast preamp: never written.
        {byte(K::SetPreamp, 2),
         {"16 02 02", "16 02 02", "", "16 02 02", "16 02 02"},
         value_event(E::Preamp, 2)},
        {byte(K::SetPreamp, 3), same(""), std::nullopt},
        {byte(K::SetAgc, 3), same("16 12 03"), value_event(E::Agc, 3)},
        {byte(K::SetAttenuator, 1),
         {"11 20", "11 20", "11 10", "11 12", "11 18"},
         on_off_event(E::Attenuator, true)},
        {byte(K::SetAttenuator, 0), same("11 00"), on_off_event(E::Attenuator, false)},
        {flag(K::SetTuner),
         {"1C 01 01", "1C 01 01", "", "1C 01 01", "1C 01 01"},
         on_off_event(E::Tuner, true)},
        {flag(K::SetNoiseBlanker), same("16 22 01"), on_off_event(E::NoiseBlanker, true)},
        {flag(K::SetNoiseReduction), same("16 40 01"), on_off_event(E::NoiseReduction, true)},
        {byte(K::SelectVfo, 0), {"07 00", "07 00", "07 00", "07 00", "07 D0"}, std::nullopt},
        {byte(K::SelectVfo, 1), {"07 01", "07 01", "07 01", "07 01", "07 D1"}, std::nullopt},
        // 07 B0 exchanges the IC-9700's bands, not its VFOs: no swap there.
        {make_command(K::SwapVfo), {"07 B0", "07 B0", "", "07 B0", "07 B0"}, std::nullopt},
        {make_command(K::EqualizeVfo), {"07 A0", "07 A0", "07 A0", "07 A0", "07 B1"}, std::nullopt},
        {make_other_vfo_frequency_command(7'100'000),
         {"25 01 00 00 10 07 00", "25 01 00 00 10 07 00", "25 01 00 00 10 07 00", "25 01 00 00 10 07 00",
          "25 01 00 00 10 07 00"},
         std::nullopt},
        {flag(K::SetScopeEnabled), {"27 10 01", "27 10 01", "27 10 01", "", "27 10 01"}, std::nullopt},
    };
    return r;
}

// Command direction, with the radio's address before E0: 0x94 and 14 01 01 20 give FE FE 94 E0 14
// 01 01 20 FD. answer_of swaps the two addresses.
std::vector<std::uint8_t> frame_of(std::uint8_t address, std::string_view wire) {
    return test::concat({hex("FE FE"), {address, 0xE0}, hex(wire), hex("FD")});
}

std::vector<std::uint8_t> answer_of(std::uint8_t address, std::string_view wire) {
    return test::concat({hex("FE FE E0"), {address}, hex(wire), hex("FD")});
}

// Reads one complete frame without going through the receive buffer. The state is taken by value,
// so whatever reply_event remembers is lost on return; a test that needs it across calls uses
// reply_event with its own state.
std::optional<RadioEvent> parse(M model, const std::vector<std::uint8_t>& frame,
                                RememberedLinkState remembered = {}) {
    std::vector<std::uint8_t> line;
    return reply_event(frame, reply_context_for(model, radio_model_info(model).civ_address), remembered,
                       line);
}

TEST(ModelTable, EachRowGoesOutInTheModelsOwnBytesAndItsAnswerIsRead) {
    for (std::size_t m = 0; m < kModels.size(); ++m) {
        const M model = kModels[m];
        const std::uint8_t address = radio_model_info(model).civ_address;
        for (const Row& row : rows()) {
            SCOPED_TRACE(std::string(radio_model_info(model).settings_text) + " " + std::string(row.wire[0]));
            const auto encoded = encode_command(row.command, address, {}, model);
            if (row.wire[m].empty()) {
                EXPECT_TRUE(encoded.frames.empty());
                continue;
            }
            // An empty result ends the whole test here, because the next check reads frames[0].
            ASSERT_FALSE(encoded.frames.empty());
            // Just the first frame is compared. Switching the IC-7300's scope on also writes 27 11
            // 01, which this loop does not look at.
            EXPECT_EQ(encoded.frames[0], frame_of(address, row.wire[m]));
            // The answer reuses the bytes of the set command. The attenuator shows why the model
            // matters on the way back: 20, 10, 12 and 18 must all read as plain on, each for its
            // own model.
            if (row.answer) {
                EXPECT_EQ(parse(model, answer_of(address, row.wire[m])), row.answer);
            }
        }
    }
}

// What the radio reports of a parameter at another model's bytes is not taken as that parameter.
TEST(ModelTable, AnotherModelsItemIsNotReadAsTheUsbLevel) {
    EXPECT_EQ(parse(M::Ic705, answer_of(0xA4, "1A 05 00 60 01")), std::nullopt);
    // 00 65 is the IC-7300's transmit level item; the IC-9700 has it at 01 13 and the IC-7100 at
    // 00 89.
    EXPECT_EQ(parse(M::Ic9700, answer_of(0xA2, "1A 05 00 65 01 20")), std::nullopt);
    EXPECT_EQ(parse(M::Ic7100, answer_of(0x88, "1A 05 00 65 01 20")), std::nullopt);
    EXPECT_EQ(parse(M::Ic9700, answer_of(0xA2, "1C 01 01")), std::nullopt);
    // Another step of the IC-7610's attenuator, set on its panel, is the attenuator on, at that step.
    auto six_db = on_off_event(E::Attenuator, true);
    // The raw step is kept in value. 18 is the step written for a plain on, so it reads back as
    // the plain event.
    six_db.value = 0x06;
    EXPECT_EQ(parse(M::Ic7610, answer_of(0x98, "11 06")), six_db);
    EXPECT_EQ(parse(M::Ic7610, answer_of(0x98, "11 18")), on_off_event(E::Attenuator, true));
}

// The IC-7100's second preamp stage exists on HF and 50 MHz only; the band is the one last set or reported.
TEST(ModelTable, TheIc7100sSecondPreampIsNeverWrittenOnTwoMetres) {
    // The report below holds 145,500,000 Hz (00 00 50 45 01, lowest digits first). Its event is
    // discarded; what counts is that reply_event stores the frequency in state, which
    // encode_command then consults.
    RememberedLinkState state;
    std::vector<std::uint8_t> line;
    const auto context = reply_context_for(M::Ic7100, 0x88);
    (void)reply_event(answer_of(0x88, "03 00 00 50 45 01"), context, state, line);
    EXPECT_TRUE(encode_command(byte(K::SetPreamp, 2), 0x88, state, M::Ic7100).frames.empty());
    EXPECT_EQ(encode_command(byte(K::SetPreamp, 1), 0x88, state, M::Ic7100).frames[0],
              frame_of(0x88, "16 02 01"));
    // A command moves the remembered band just as a report does: at 14,074,000 Hz the second stage
    // is written again.
    remember_command(state, make_frequency_command(14'074'000));
    EXPECT_EQ(encode_command(byte(K::SetPreamp, 2), 0x88, state, M::Ic7100).frames[0],
              frame_of(0x88, "16 02 02"));
    // The IC-7300 has both stages wherever it tunes.
    remember_command(state, make_frequency_command(50'100'000));
    EXPECT_EQ(encode_command(byte(K::SetPreamp, 2), 0x94, state, M::Ic7300).frames[0],
              frame_of(0x94, "16 02 02"));
}

TEST(ModelTable, TheModesOfEachModelAreRead) {
    EXPECT_EQ(parse(M::Ic705, answer_of(0xA4, "04 06 01")), operating_mode_event(1, RadioMode::Wfm, false));
    EXPECT_EQ(parse(M::Ic7100, answer_of(0x88, "04 06 01")), operating_mode_event(1, RadioMode::Wfm, false));
    EXPECT_EQ(parse(M::Ic9700, answer_of(0xA2, "04 22 01")), operating_mode_event(1, RadioMode::Dd, false));
    // A mode byte the model lacks gives no event rather than a substitute mode: 06 is wide FM on
    // the IC-705 and IC-7100 but nothing here, and 22 is nothing on the IC-7610.
    EXPECT_EQ(parse(M::Ic7300, answer_of(0x94, "04 06 01")), std::nullopt);
    EXPECT_EQ(parse(M::Ic7610, answer_of(0x98, "04 22 01")), std::nullopt);
}

// On the IC-7610 25/26 00 is Main and 01 is Sub, whichever is selected.
TEST(ModelTable, TheIc7610sReceiverBytesFollowTheSelection) {
    RememberedLinkState sub_selected;
    sub_selected.active_vfo = 1;
    // With Sub selected the other receiver is Main, so the frame starts with 25 00; the table
    // above, with a fresh state, expects 25 01.
    EXPECT_EQ(
        encode_command(make_other_vfo_frequency_command(7'100'000), 0x98, sub_selected, M::Ic7610).frames[0],
        frame_of(0x98, "25 00 00 00 10 07 00"));
    EXPECT_EQ(parse(M::Ic7610, answer_of(0x98, "25 00 00 00 10 07 00"), sub_selected),
              other_vfo_frequency_event(7'100'000));
    // 01 is now the selected receiver, so the bytes that mean the other VFO on a fresh state give
    // the plain frequency event.
    EXPECT_EQ(parse(M::Ic7610, answer_of(0x98, "25 01 00 00 10 07 00"), sub_selected),
              frequency_event(7'100'000));
    EXPECT_EQ(parse(M::Ic7610, answer_of(0x98, "25 01 00 00 10 07 00")),
              other_vfo_frequency_event(7'100'000));
    // The IC-7300's 01 stays the unselected VFO.
    EXPECT_EQ(parse(M::Ic7300, answer_of(0x94, "25 01 00 00 10 07 00"), sub_selected),
              other_vfo_frequency_event(7'100'000));
}

TEST(ModelTable, TheSpanGoesToTheMainScopeAndTheSubScopesIsNotTaken) {
    const auto span = encode_command(make_scope_span_command(50'000), 0x98, {}, M::Ic7610);
    ASSERT_EQ(span.frames.size(), 2u);
    EXPECT_EQ(span.frames[0], frame_of(0x98, "27 14 00 00"));
    // The byte after 27 15 picks the scope, 00 for the main one. The rest is half the span: 25,000
    // Hz as 00 50 02 00 00.
    EXPECT_EQ(span.frames[1], frame_of(0x98, "27 15 00 00 50 02 00 00"));
    EXPECT_TRUE(encode_command(make_scope_span_command(50'000), 0x88, {}, M::Ic7100).frames.empty());
    EXPECT_EQ(parse(M::Ic7610, answer_of(0x98, "27 15 00 00 50 02 00 00")), scope_span_event(50'000));
    // Same span, but 01 names the sub scope, so it must not be reported as the main scope's span.
    EXPECT_EQ(parse(M::Ic7610, answer_of(0x98, "27 15 01 00 50 02 00 00")), std::nullopt);
}

std::vector<std::string> cycle_of(M model) {
    std::vector<std::string> out;
    const std::uint8_t address = radio_model_info(model).civ_address;
    for (std::size_t i = 0; i < status_poll_steps(model).size(); ++i) {
        const auto frame = status_step_frame(i, address, model);
        std::string text;
        // Starts after FE FE, the radio address and E0, and stops before the closing FD: FE FE 94
        // E0 14 01 FD becomes 14 01. Testing b + 1 against the size, rather than b against size -
        // 1, avoids unsigned wraparound on an empty frame.
        for (std::size_t b = 4; b + 1 < frame.size(); ++b)
            text += fmt::format("{}{:02X}", text.empty() ? "" : " ", frame[b]);
        out.push_back(text);
    }
    return out;
}

TEST(ModelTable, EachModelsStatusCyclePollsOnlyWhatItHas) {
    const std::vector<std::string> common{"14 01", "14 02", "14 03", "14 0A", "14 0B",
                                          "14 0E", "14 15", "16 02", "11",    "16 12"};
    // Puts the ten common polls between head and tail. The lists are compared whole, so the order
    // of the steps is checked as well as their presence.
    auto expected = [&](std::vector<std::string> head, std::vector<std::string> tail) {
        head.insert(head.end(), common.begin(), common.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const std::vector<std::string> levels{"16 22", "16 40", "14 12", "14 06"};
    // Puts the model's own items before the four shared ones, with the span poll last where there
    // is a scope. The IC-7300 comes to 4 + 10 + 3 + 4 + 1 = 22 steps, the IC-7100 to 4 + 10 + 2 +
    // 4 = 20.
    auto with = [&](std::vector<std::string> middle, bool scope) {
        middle.insert(middle.end(), levels.begin(), levels.end());
        if (scope) middle.push_back("27 15 00");
        return middle;
    };
    EXPECT_EQ(cycle_of(M::Ic7300),
              expected({"03", "04", "07", "0F"}, with({"1C 01", "1A 05 00 60", "1A 05 00 65"}, true)));
    EXPECT_EQ(cycle_of(M::Ic705),
              expected({"03", "04", "07", "0F"}, with({"1C 01", "1A 05 01 10", "1A 05 01 16"}, true)));
    EXPECT_EQ(cycle_of(M::Ic9700),
              expected({"03", "04", "07", "0F"}, with({"1A 05 01 06", "1A 05 01 13"}, true)));
    EXPECT_EQ(cycle_of(M::Ic7100), expected({"03", "04", "07", "0F"}, with({"1C 01", "1A 05 00 89"}, false)));
    EXPECT_EQ(cycle_of(M::Ic7610),
              expected({"03", "04", "0F"}, with({"1C 01", "1A 05 00 82", "1A 05 00 89"}, true)));
    // The two constants describe the IC-7300's cycle, 22 steps with the span poll at index 21.
    // They do not carry over to other models: the IC-7100 has no span step and yields
    // std::nullopt.
    EXPECT_EQ(status_poll_steps(M::Ic7300).size(), kStatusStepCount);
    EXPECT_EQ(scope_span_step_index(M::Ic7300), kScopeSpanStepIndex);
    EXPECT_EQ(scope_span_step_index(M::Ic7100), std::nullopt);
}

} // namespace
} // namespace tavirex
