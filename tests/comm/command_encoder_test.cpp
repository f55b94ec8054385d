/*
 * Checks the bytes that radio commands turn into and what sending them does to the remembered link
 * state. encode_command is compared with hand-written frames, first for one radio address and then
 * across models, with no I/O. write_command runs against a recording sink and sleeper, which
 * capture frames, flushes and pauses and let a test make writes fail. The RememberedLinkState
 * passed from call to call links the commands: a filter set with the mode comes back in a later
 * data mode frame, so the order of calls matters. A last test pins which command kinds take the
 * keying lane.
 */
#include "civ_test_support.h"
#include "comm/command_encoder.h"
#include "comm/command_queue.h"

#include <deque>
#include <gtest/gtest.h>

namespace tavirex {
namespace {

using K = RadioCommandKind;
using test::hex;
using namespace std::chrono_literals;

// Records what the encoder writes, and can be told to fail.
class RecordingSink final : public ByteSink {
  public:
    // Bytes are recorded before the failure check, so a refused write still shows up in writes and
    // tests can count attempts as well as successes.
    Status write_all(std::span<const std::uint8_t> bytes) override {
        writes.emplace_back(bytes.begin(), bytes.end());
        if (failures_left > 0) {
            --failures_left;
            return make_error("écriture refusée");
        }
        return {};
    }
    Status flush() override {
        ++flushes;
        return {};
    }
    std::vector<std::vector<std::uint8_t>> writes;
    int flushes = 0;
    int failures_left = 0;
};

// Notes the requested pauses and returns at once, so tests can check exact durations without
// waiting for them.
class RecordingSleeper final : public Sleeper {
  public:
    void sleep_for(std::chrono::milliseconds duration) override { pauses.push_back(duration); }
    std::vector<std::chrono::milliseconds> pauses;
};

// Frames are hex text in writing order, and an empty list means the command must write nothing.
// Levels go out as decimal digits packed in two bytes, so 128 becomes 01 28 and 5 becomes 00 05.
// Frequencies use five such bytes, lowest digits first: 14,074,000 is 00 40 07 14 00. A span is
// sent as its half, so 50,000 goes out as 25,000, or 00 50 02 00 00; the unlisted 12,345 gets the
// same bytes as 10,000.
struct EncodingCase {
    const char* name;
    RadioCommand command;
    std::vector<std::string> frames;
};

// Every kind, with the frames written to an IC-7300 (address 94).
const std::vector<EncodingCase> kEncodings{
    {"frequency", make_frequency_command(14'074'000), {"FE FE 94 E0 05 00 40 07 14 00 FD"}},
    {"frequency 1.3 GHz", make_frequency_command(1'300'000'000), {"FE FE 94 E0 05 00 00 00 00 13 FD"}},
    {"mode", make_mode_command(2, RadioMode::Usb), {"FE FE 94 E0 06 01 02 FD"}},
    {"data off", make_flag_command(K::SetDataMode, false), {"FE FE 94 E0 1A 06 00 00 FD"}},
    {"data on", make_flag_command(K::SetDataMode, true), {"FE FE 94 E0 1A 06 01 01 FD"}},
    {"ptt on", make_flag_command(K::SetPtt, true), {"FE FE 94 E0 1C 00 01 FD"}},
    {"ptt flag is the lowest bit", make_byte_command(K::SetPtt, 0x02), {"FE FE 94 E0 1C 00 00 FD"}},
    {"vfo a", make_byte_command(K::SelectVfo, 0), {"FE FE 94 E0 07 00 FD"}},
    {"vfo b from any other value", make_byte_command(K::SelectVfo, 7), {"FE FE 94 E0 07 01 FD"}},
    {"swap", make_command(K::SwapVfo), {"FE FE 94 E0 07 B0 FD"}},
    {"equalize", make_command(K::EqualizeVfo), {"FE FE 94 E0 07 A0 FD"}},
    {"unselected vfo frequency",
     make_other_vfo_frequency_command(7'080'000),
     {"FE FE 94 E0 25 01 00 00 08 07 00 FD"}},
    {"split", make_flag_command(K::SetSplit, true), {"FE FE 94 E0 0F 01 FD"}},
    {"af gain", make_byte_command(K::SetAfGain, 128), {"FE FE 94 E0 14 01 01 28 FD"}},
    {"rf gain", make_byte_command(K::SetRfGain, 255), {"FE FE 94 E0 14 02 02 55 FD"}},
    {"squelch", make_byte_command(K::SetSquelch, 0), {"FE FE 94 E0 14 03 00 00 FD"}},
    {"mic gain", make_byte_command(K::SetMicGain, 60), {"FE FE 94 E0 14 0B 00 60 FD"}},
    {"rf power", make_byte_command(K::SetRfPower, 100), {"FE FE 94 E0 14 0A 01 00 FD"}},
    {"comp level", make_byte_command(K::SetCompLevel, 5), {"FE FE 94 E0 14 0E 00 05 FD"}},
    {"monitor level", make_byte_command(K::SetMonitorLevel, 77), {"FE FE 94 E0 14 15 00 77 FD"}},
    {"preamp as is", make_byte_command(K::SetPreamp, 2), {"FE FE 94 E0 16 02 02 FD"}},
    {"attenuator on", make_byte_command(K::SetAttenuator, 1), {"FE FE 94 E0 11 20 FD"}},
    {"attenuator off", make_byte_command(K::SetAttenuator, 0), {"FE FE 94 E0 11 00 FD"}},
    {"attenuator shift stays within a byte",
     make_byte_command(K::SetAttenuator, 9),
     {"FE FE 94 E0 11 20 FD"}},
    {"scope off",
     make_flag_command(K::SetScopeEnabled, false),
     {"FE FE 94 E0 27 10 00 FD", "FE FE 94 E0 27 11 00 FD"}},
    {"agc as is", make_byte_command(K::SetAgc, 3), {"FE FE 94 E0 16 12 03 FD"}},
    {"tuner", make_flag_command(K::SetTuner, true), {"FE FE 94 E0 1C 01 01 FD"}},
    {"noise blanker", make_flag_command(K::SetNoiseBlanker, true), {"FE FE 94 E0 16 22 01 FD"}},
    {"noise reduction", make_flag_command(K::SetNoiseReduction, false), {"FE FE 94 E0 16 40 00 FD"}},
    {"nb level", make_byte_command(K::SetNoiseBlankerLevel, 40), {"FE FE 94 E0 14 12 00 40 FD"}},
    {"nr level", make_byte_command(K::SetNoiseReductionLevel, 201), {"FE FE 94 E0 14 06 02 01 FD"}},
    {"scope on",
     make_flag_command(K::SetScopeEnabled, true),
     {"FE FE 94 E0 27 10 01 FD", "FE FE 94 E0 27 11 01 FD"}},
    {"scope span 50 kHz",
     make_scope_span_command(50'000),
     {"FE FE 94 E0 27 14 00 00 FD", "FE FE 94 E0 27 15 00 00 50 02 00 00 FD"}},
    {"scope span 10 kHz",
     make_scope_span_command(10'000),
     {"FE FE 94 E0 27 14 00 00 FD", "FE FE 94 E0 27 15 00 00 50 00 00 00 FD"}},
    {"scope span unlisted",
     make_scope_span_command(12'345),
     {"FE FE 94 E0 27 14 00 00 FD", "FE FE 94 E0 27 15 00 00 50 00 00 00 FD"}},
    {"power off", make_flag_command(K::SetPower, false), {"FE FE 94 E0 18 00 FD"}},
    {"power on writes nothing at once", make_flag_command(K::SetPower, true), {}},
    {"usb rx level", make_byte_command(K::SetUsbRxLevel, 128), {"FE FE 94 E0 1A 05 00 60 01 28 FD"}},
    {"usb tx level", make_byte_command(K::SetUsbTxLevel, 50), {"FE FE 94 E0 1A 05 00 65 00 50 FD"}},
    {"stop", make_command(K::Stop), {}},
};

TEST(CommandEncoder, EveryKindWritesItsFrames) {
    // Const and freshly built, so no case can leave a filter or flag behind for the next. Its
    // filter is the 01 that ends the "data on" frame.
    const RememberedLinkState fresh;
    for (const auto& c : kEncodings) {
        std::vector<std::vector<std::uint8_t>> expected;
        for (const auto& frame : c.frames)
            expected.push_back(hex(frame));
        EXPECT_EQ(encode_command(c.command, 0x94, fresh).frames, expected) << c.name;
    }
}

TEST(CommandEncoder, FramesGoToTheConfiguredRadio) {
    const auto frames = encode_command(make_byte_command(K::SetAfGain, 1), 0xA4, {}).frames;
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], hex("FE FE A4 E0 14 01 00 01 FD"));
}

TEST(CommandEncoder, ScopeCommandsPauseBetweenTheirFrames) {
    RecordingSink sink;
    RecordingSleeper sleeper;
    RememberedLinkState state;
    EXPECT_TRUE(write_command(make_flag_command(K::SetScopeEnabled, true), 0x94, state, sink, sleeper).ok());
    EXPECT_TRUE(write_command(make_scope_span_command(50'000), 0x94, state, sink, sleeper).ok());
    EXPECT_TRUE(write_command(make_byte_command(K::SetAfGain, 1), 0x94, state, sink, sleeper).ok());
    // A two-frame command takes one pause: 20 ms for the scope switch, 25 ms for the span. The
    // single AF gain frame adds none, which leaves two pauses and five writes (2 + 2 + 1).
    EXPECT_EQ(sleeper.pauses, (std::vector<std::chrono::milliseconds>{20ms, 25ms}));
    EXPECT_EQ(sink.writes.size(), 5u);
    EXPECT_TRUE(state.scope_enabled);
}

TEST(CommandEncoder, DataModeOnUsesTheRememberedFilter) {
    RecordingSink sink;
    RecordingSleeper sleeper;
    RememberedLinkState state;
    (void)write_command(make_mode_command(2, RadioMode::Usb), 0x94, state, sink, sleeper);
    (void)write_command(make_flag_command(K::SetDataMode, true), 0x94, state, sink, sleeper);
    ASSERT_EQ(sink.writes.size(), 2u);
    // The last byte is filter 2 from the mode command just before; the same command on a fresh
    // state ends in 01, as in the table above.
    EXPECT_EQ(sink.writes[1], hex("FE FE 94 E0 1A 06 01 02 FD"));
    EXPECT_TRUE(state.data_mode);
}

TEST(CommandEncoder, StateIsRememberedWithoutWriting) {
    // A closed port writes nothing, yet the filter of SetMode must serve a later SetDataMode.
    RememberedLinkState state;
    // Filter 3 differs from the fresh state's 1, so the 03 in the frame checked at the end has to
    // come from this call.
    remember_command(state, make_mode_command(3, RadioMode::Lsb));
    remember_command(state, make_flag_command(K::SetPtt, true));
    remember_command(state, make_flag_command(K::SetScopeEnabled, true));
    remember_command(state, make_flag_command(K::SetDataMode, true));
    EXPECT_EQ(state.filter, 3);
    EXPECT_TRUE(state.transmit);
    EXPECT_TRUE(state.scope_enabled);
    EXPECT_TRUE(state.data_mode);
    // at() throws on an empty list, so a command that encodes to nothing fails the test instead of
    // reading past the end.
    EXPECT_EQ(encode_command(make_flag_command(K::SetDataMode, true), 0x94, state).frames.at(0),
              hex("FE FE 94 E0 1A 06 01 03 FD"));
}

TEST(CommandEncoder, ReportsTheLastFrameOutcome) {
    RecordingSleeper sleeper;
    RememberedLinkState state;

    RecordingSink first_fails;
    first_fails.failures_left = 1;
    // The span's first frame is refused and the second accepted. The result is ok because the
    // later status replaces the earlier one, and both attempts are recorded because a refusal does
    // not stop the sequence.
    EXPECT_TRUE(write_command(make_scope_span_command(20'000), 0x94, state, first_fails, sleeper).ok());
    EXPECT_EQ(first_fails.writes.size(), 2u);

    RecordingSink fails;
    fails.failures_left = 1;
    // With a single frame the refused write is also the last, so the error comes back. The state
    // is updated all the same, so transmit is no proof that the radio got the frame.
    const auto status = write_command(make_flag_command(K::SetPtt, true), 0x94, state, fails, sleeper);
    EXPECT_FALSE(status.ok());
    EXPECT_TRUE(state.transmit) << "a failed write still counts as done";
}

TEST(CommandEncoder, PowerOffIsFlushed) {
    RecordingSink sink;
    RecordingSleeper sleeper;
    RememberedLinkState state;
    (void)write_command(make_flag_command(K::SetPower, false), 0x94, state, sink, sleeper);
    (void)write_command(make_byte_command(K::SetAfGain, 1), 0x94, state, sink, sleeper);
    // Two writes and one flush: the power off frame is flushed, the AF gain frame is not.
    EXPECT_EQ(sink.flushes, 1);
}

// What only some models have: DATA2/DATA3 and the other attenuator steps (IC-7610), the Main/Sub band
// select (IC-9700); elsewhere nothing is written, or the usual step.
TEST(CommandEncoder, WhatOnlySomeModelsHaveGoesOnlyToThem) {
    struct ModelCase {
        const char* name;
        RadioModel model;
        RadioCommand command;
        std::vector<const char*> frames;
    };
    const std::vector<ModelCase> cases{
        {"7610 DATA2", RadioModel::Ic7610, make_data_mode_command(2), {"FE FE 98 E0 1A 06 02 01 FD"}},
        {"7610 DATA3", RadioModel::Ic7610, make_data_mode_command(3), {"FE FE 98 E0 1A 06 03 01 FD"}},
        {"7300 has no DATA2", RadioModel::Ic7300, make_data_mode_command(2), {}},
        {"7610 6 dB",
         RadioModel::Ic7610,
         make_byte_command(K::SetAttenuator, 0x06),
         {"FE FE 98 E0 11 06 FD"}},
        {"7610 switch", RadioModel::Ic7610, make_byte_command(K::SetAttenuator, 1), {"FE FE 98 E0 11 18 FD"}},
        {"7300 has one step",
         RadioModel::Ic7300,
         make_byte_command(K::SetAttenuator, 0x06),
         {"FE FE 94 E0 11 20 FD"}},
        {"9700 sub band",
         RadioModel::Ic9700,
         make_byte_command(K::SelectReceiver, 1),
         {"FE FE A2 E0 07 D1 FD"}},
        {"9700 main band",
         RadioModel::Ic9700,
         make_byte_command(K::SelectReceiver, 0),
         {"FE FE A2 E0 07 D0 FD"}},
        {"7300 has no bands", RadioModel::Ic7300, make_byte_command(K::SelectReceiver, 1), {}},
    };
    const RememberedLinkState fresh;
    for (const auto& c : cases) {
        std::vector<std::vector<std::uint8_t>> expected;
        for (const auto& frame : c.frames)
            expected.push_back(hex(frame));
        // The address comes from the model's table entry, and the model is passed as well because
        // it selects the bytes: attenuator value 1 becomes 18 on the IC-7610, while 0x06 goes out
        // as 06 there but as 20 on the IC-7300.
        const std::uint8_t address = radio_model_info(c.model).civ_address;
        EXPECT_EQ(encode_command(c.command, address, fresh, c.model).frames, expected) << c.name;
    }
}

TEST(CommandQueue, OnlyPttAndStopTakeTheKeyingLane) {
    // Walks the kinds by number up to the count. The expected 3 and 28 are enumerator values, so
    // adding or moving a kind ahead of either one shifts them and this list has to follow.
    std::vector<int> kinds;
    for (int k = 0; k < static_cast<int>(kRadioCommandKindCount); ++k)
        if (is_keying_kind(static_cast<RadioCommandKind>(k))) kinds.push_back(k);
    EXPECT_EQ(kinds, (std::vector<int>{3, 28}));
}

} // namespace
} // namespace tavirex
