/*
 * Feeds raw bytes to the reply parser and checks the events, the feed report and the state kept
 * between feeds. Bytes gather in a pending buffer until a frame is whole; the frame is then
 * accepted or dropped by its addresses and length, and an accepted one is decoded by command and
 * checked against the model's ranges and modes. Acceptance and decoding are separate results: a
 * frame can prove the radio alive and still give no event. Most tests use a fresh harness per
 * frame, while those about remembered data mode, transmit flag, activity or partial frames keep
 * one on purpose.
 */
#include "civ_test_support.h"
#include "comm/civ_codec.h"
#include "comm/civ_parser.h"

#include <gtest/gtest.h>
#include <optional>

namespace tavirex {
namespace {

using E = RadioEventKind;
using test::hex;

// An empty `events` means the frame is accepted but yields nothing, as for 99 99 02 00 00, which
// is 29,999 Hz and one below the lowest frequency. A scope reply carries half the span: 00 50 02
// 00 00 is 25,000, so the event says 50,000, while a half of 30,000 matches no span and is
// ignored.
struct ReplyCase {
    const char* name;
    const char* frame;
    std::vector<RadioEvent> events;
};

// Replies of an IC-7300 (address 94) to the program or to all, each fed alone to a fresh parser.
const std::vector<ReplyCase> kReplies{
    {"frequency reply", "FE FE E0 94 03 00 40 07 14 00 FD", {frequency_event(14'074'000)}},
    {"transceive frequency", "FE FE 00 94 00 00 00 10 07 00 FD", {frequency_event(7'100'000)}},
    {"lowest frequency", "FE FE E0 94 03 00 00 03 00 00 FD", {frequency_event(30'000)}},
    {"below the range", "FE FE E0 94 03 99 99 02 00 00 FD", {}},
    {"highest frequency", "FE FE E0 94 03 00 00 80 74 00 FD", {frequency_event(74'800'000)}},
    {"above an IC-7300's range", "FE FE 00 94 00 00 00 50 45 01 FD", {}},
    {"short 03", "FE FE E0 94 03 00 40 07 14 FD", {}},
    {"mode, short form", "FE FE E0 94 04 01 02 FD", {operating_mode_event(2, RadioMode::Usb, false)}},
    {"mode with data on", "FE FE E0 94 04 01 01 03 FD", {operating_mode_event(3, RadioMode::Usb, true)}},
    {"mode with data off", "FE FE E0 94 04 03 00 01 FD", {operating_mode_event(1, RadioMode::Cw, false)}},
    {"transceive mode", "FE FE 00 94 01 05 01 FD", {operating_mode_event(1, RadioMode::Fm, false)}},
    {"rtty", "FE FE E0 94 04 04 01 FD", {operating_mode_event(1, RadioMode::Rtty, false)}},
    {"cw-r", "FE FE E0 94 04 07 02 FD", {operating_mode_event(2, RadioMode::CwR, false)}},
    {"rtty-r with data", "FE FE 00 94 01 08 01 03 FD", {operating_mode_event(3, RadioMode::RttyR, true)}},
    {"wfm, which an IC-7300 does not have", "FE FE E0 94 04 06 01 FD", {}},
    {"dv, which an IC-7300 does not have", "FE FE E0 94 04 17 01 FD", {}},
    {"no mode at all", "FE FE E0 94 04 09 01 FD", {}},
    {"mode too short", "FE FE E0 94 04 01 FD", {}},
    {"vfo a", "FE FE E0 94 07 00 FD", {active_vfo_event(0)}},
    {"vfo b", "FE FE E0 94 07 01 FD", {active_vfo_event(1)}},
    {"vfo other", "FE FE E0 94 07 B0 FD", {}},
    {"selected vfo frequency", "FE FE E0 94 25 00 00 40 07 14 00 FD", {frequency_event(14'074'000)}},
    {"unselected vfo frequency",
     "FE FE E0 94 25 01 00 00 10 07 00 FD",
     {other_vfo_frequency_event(7'100'000)}},
    {"unselected vfo above the range", "FE FE E0 94 25 01 00 00 50 45 01 FD", {}},
    {"vfo frequency too short", "FE FE E0 94 25 01 00 00 10 07 FD", {}},
    {"vfo frequency of no vfo", "FE FE E0 94 25 02 00 00 10 07 00 FD", {}},
    {"selected vfo mode", "FE FE E0 94 26 00 03 00 02 FD", {operating_mode_event(2, RadioMode::Cw, false)}},
    {"unselected vfo mode", "FE FE E0 94 26 01 00 01 03 FD", {[] {
         // The helper takes filter, mode and a data flag but not the number of the data mode, so
         // that is set afterwards. In 26 01 00 01 03 the bytes after the command are VFO 1, mode
         // 00 (LSB), data mode 1 and filter 3.
         auto data1 = other_vfo_mode_event(3, RadioMode::Lsb, true);
         data1.value = 1; // which DATA
         return data1;
     }()}},
    {"unselected vfo rtty",
     "FE FE E0 94 26 01 04 00 01 FD",
     {other_vfo_mode_event(1, RadioMode::Rtty, false)}},
    {"unselected vfo psk, which an IC-7300 does not have", "FE FE E0 94 26 01 12 00 01 FD", {}},
    {"vfo mode too short", "FE FE E0 94 26 01 00 01 FD", {}},
    {"split on", "FE FE E0 94 0F 01 FD", {on_off_event(E::Split, true)}},
    {"split off", "FE FE E0 94 0F 00 FD", {on_off_event(E::Split, false)}},
    {"split too short", "FE FE E0 94 0F FD", {}},
    {"attenuator on", "FE FE E0 94 11 20 FD", {on_off_event(E::Attenuator, true)}},
    {"attenuator off", "FE FE E0 94 11 00 FD", {on_off_event(E::Attenuator, false)}},
    {"attenuator too short", "FE FE E0 94 11 FD", {}},
    {"s meter", "FE FE E0 94 15 02 01 20 FD", {meter_event(MeterKind::S, 120)}},
    {"meter capped", "FE FE E0 94 15 02 02 56 FD", {meter_event(MeterKind::S, 255)}},
    {"any meter", "FE FE E0 94 15 12 00 33 FD", {meter_event(MeterKind::Swr, 33)}},
    {"meter too short", "FE FE E0 94 15 02 FD", {}},
    {"meter reading wraps in 32 bits", "FE FE E0 94 15 02 42 94 96 73 00 FD", {meter_event(MeterKind::S, 4)}},
    {"af gain", "FE FE E0 94 14 01 01 28 FD", {value_event(E::AfGain, 128)}},
    {"af gain, one level byte", "FE FE E0 94 14 01 28 FD", {value_event(E::AfGain, 28)}},
    {"one level byte is not capped", "FE FE E0 94 14 01 FF FD", {value_event(E::AfGain, 165)}},
    {"level too short", "FE FE E0 94 14 01 FD", {}},
    {"rf gain", "FE FE E0 94 14 02 02 55 FD", {value_event(E::RfGain, 255)}},
    {"squelch", "FE FE E0 94 14 03 00 10 FD", {value_event(E::Squelch, 10)}},
    {"nr level", "FE FE E0 94 14 06 00 07 FD", {value_event(E::NoiseReductionLevel, 7)}},
    {"rf power", "FE FE E0 94 14 0A 01 00 FD", {value_event(E::RfPower, 100)}},
    {"mic gain", "FE FE E0 94 14 0B 00 50 FD", {value_event(E::MicGain, 50)}},
    {"comp level", "FE FE E0 94 14 0E 00 05 FD", {value_event(E::CompLevel, 5)}},
    {"nb level", "FE FE E0 94 14 12 01 50 FD", {value_event(E::NoiseBlankerLevel, 150)}},
    {"monitor level", "FE FE E0 94 14 15 00 99 FD", {value_event(E::MonitorLevel, 99)}},
    {"unknown level", "FE FE E0 94 14 09 00 99 FD", {}},
    {"preamp", "FE FE E0 94 16 02 01 FD", {value_event(E::Preamp, 1)}},
    {"agc", "FE FE E0 94 16 12 03 FD", {value_event(E::Agc, 3)}},
    {"noise blanker", "FE FE E0 94 16 22 01 FD", {on_off_event(E::NoiseBlanker, true)}},
    {"noise reduction", "FE FE E0 94 16 40 00 FD", {on_off_event(E::NoiseReduction, false)}},
    {"unknown function", "FE FE E0 94 16 44 01 FD", {}},
    {"usb rx level", "FE FE E0 94 1A 05 00 60 01 28 FD", {value_event(E::UsbRxLevel, 128)}},
    {"usb tx level", "FE FE E0 94 1A 05 00 65 00 50 FD", {value_event(E::UsbTxLevel, 50)}},
    {"other 1a 05 item", "FE FE E0 94 1A 05 00 61 00 50 FD", {}},
    {"1a too short", "FE FE E0 94 1A 05 00 60 28 FD", {}},
    {"1a 05 outside group 00", "FE FE E0 94 1A 05 01 60 01 28 FD", {}},
    {"other 1a sub-command", "FE FE E0 94 1A 06 00 60 01 28 FD", {}},
    {"tuner on", "FE FE E0 94 1C 01 01 FD", {on_off_event(E::Tuner, true)}},
    {"transmitting", "FE FE E0 94 1C 00 01 FD", {on_off_event(E::TxState, true)}},
    {"receiving", "FE FE E0 94 1C 00 00 FD", {on_off_event(E::TxState, false)}},
    {"other 1c", "FE FE E0 94 1C 02 01 FD", {}},
    {"scope span reply", "FE FE E0 94 27 15 00 00 50 02 00 00 FD", {scope_span_event(50'000)}},
    {"scope span not offered", "FE FE E0 94 27 15 00 00 00 03 00 00 FD", {}},
    {"scope span too short", "FE FE E0 94 27 15 00 00 50 02 FD", {}},
    {"scope span one byte short", "FE FE E0 94 27 15 00 00 50 02 00 FD", {}},
    {"other scope sub-command", "FE FE E0 94 27 10 01 00 FD", {}},
    {"acknowledgement", "FE FE E0 94 FB FD", {on_off_event(E::CommandAnswered, true)}},
    {"refusal", "FE FE E0 94 FA FD", {on_off_event(E::CommandAnswered, false)}},
    {"command outside the table", "FE FE E0 94 19 00 94 FD", {}},
};

TEST(ReplyTable, EachReplyGivesItsEvent) {
    for (const auto& c : kReplies) {
        // A new parser per row, because a parser keeps its events, data mode and transmit flag
        // from one feed to the next.
        test::ParserHarness parser;
        const auto report = parser.feed(hex(c.frame));
        EXPECT_EQ(parser.events, c.events) << c.name;
        EXPECT_EQ(report.accepted_frames, 1u) << c.name << ": every reply from the radio is a sign of life";
        // Frames without an event must leave the buffer as well, or their bytes would stand in
        // front of the next reply.
        EXPECT_TRUE(parser.buffers.pending.empty()) << c.name;
    }
}

// The short form carries only mode and filter, so the data flag comes from what the parser
// remembers. The same bytes give false in the table above, where nothing was remembered.
TEST(ReplyTable, ShortModeReplyTakesTheRememberedDataMode) {
    test::ParserHarness parser;
    parser.remembered.data_mode = true;
    parser.feed(hex("FE FE E0 94 04 01 02 FD"));
    EXPECT_EQ(parser.events, (std::vector{operating_mode_event(2, RadioMode::Usb, true)}));
}

// Uses one parser for both frames, since the second check means something only if the first frame
// had set the flag.
TEST(ReplyTable, TransmitReportsSetTheTransmitFlag) {
    test::ParserHarness parser;
    parser.feed(hex("FE FE E0 94 1C 00 01 FD"));
    EXPECT_TRUE(parser.remembered.transmit);
    parser.feed(hex("FE FE E0 94 1C 00 00 FD"));
    EXPECT_FALSE(parser.remembered.transmit);
}

// A frame of seven bytes carries its FD where rows 16 and 1C read their value: no event, no flag change.
TEST(ReplyTable, SevenByteFunctionAndTransmitFramesGiveNothing) {
    for (const char* frame : {"FE FE E0 94 16 02 FD", "FE FE E0 94 16 12 FD", "FE FE E0 94 16 22 FD",
                              "FE FE E0 94 1C 00 FD", "FE FE E0 94 1C 01 FD"}) {
        test::ParserHarness parser;
        // Starts at true so that a frame wrongly read as "receiving" would show as a cleared flag.
        parser.remembered.transmit = true;
        const auto report = parser.feed(hex(frame));
        EXPECT_TRUE(parser.events.empty()) << frame;
        EXPECT_TRUE(parser.remembered.transmit) << frame;
        EXPECT_EQ(report.accepted_frames, 1u) << frame;
    }
}

// `reported` says whether `hz` comes back as an event. A frequency out of range is dropped, not
// moved to the nearest limit.
struct RangeCase {
    RadioModel model;
    std::uint64_t hz;
    bool reported;
};

// The ranges have gaps, so a lowest and a highest frequency are not enough: the IC-705 reports
// 199,999,999 and 430,100,000 Hz but not 250,000,000, and the IC-7100 reports 30,000 and
// 136,000,000 but not 100,000,000.
TEST(ReplyTable, FrequencyReportsFollowTheModelsTuningRange) {
    const std::vector<RangeCase> cases{
        {RadioModel::Ic7300, 74'800'000, true},     {RadioModel::Ic7300, 74'800'001, false},
        {RadioModel::Ic7610, 145'500'000, false},   {RadioModel::Ic9700, 145'500'000, true},
        {RadioModel::Ic9700, 1'296'000'000, true},  {RadioModel::Ic705, 430'100'000, true},
        {RadioModel::Ic7100, 1'300'000'001, false}, {RadioModel::Ic705, 29'999, false},
        {RadioModel::Ic7100, 30'000, true},         {RadioModel::Ic705, 199'999'999, true},
        {RadioModel::Ic705, 250'000'000, false},    {RadioModel::Ic705, 1'296'000'000, false},
        {RadioModel::Ic9700, 14'074'000, false},    {RadioModel::Ic9700, 148'000'001, false},
        {RadioModel::Ic9700, 1'240'000'000, true},  {RadioModel::Ic7100, 1'296'000'000, false},
        {RadioModel::Ic7100, 136'000'000, true},    {RadioModel::Ic7100, 100'000'000, false},
        {RadioModel::Ic7610, 60'000'000, true},     {RadioModel::Ic7610, 65'000'000, false},
    };
    for (const auto& c : cases) {
        const auto& info = radio_model_info(c.model);
        // The same address goes into the parser's context and into the frame's sender byte. If
        // they differed the frame would be dropped unread, and the rows expecting no event would
        // pass for the wrong reason.
        test::ParserHarness parser(reply_context_for(c.model, info.civ_address));
        const auto field = frequency_to_bcd(c.hz);
        // Address 00 means to all, and the command 00 added below makes this an unasked frequency
        // report. For the IC-7300 at 74,800,001 Hz the whole frame is FE FE 00 94 00 01 00 80 74
        // 00 FD.
        auto frame = hex("FE FE 00");
        frame.push_back(info.civ_address);
        frame.push_back(0x00);
        frame.insert(frame.end(), field.begin(), field.end());
        frame.push_back(0xFD);
        parser.feed(frame);
        const std::vector<RadioEvent> expected =
            c.reported ? std::vector{frequency_event(c.hz)} : std::vector<RadioEvent>{};
        EXPECT_EQ(parser.events, expected) << info.settings_text << " " << c.hz;
    }
}

// Each model's mode reports are taken for the modes it has, and only those.
TEST(ReplyTable, ModeReportsFollowTheModelsModes) {
    // `mode` is empty where the model lacks the mode behind `code`, and then no event may come.
    // The same code can differ by model: 0x17 is DV on the IC-705 and nothing on the IC-7610.
    const struct {
        RadioModel model;
        std::uint8_t code;
        std::optional<RadioMode> mode;
    } cases[] = {
        {RadioModel::Ic7300, 0x04, RadioMode::Rtty},  {RadioModel::Ic7300, 0x07, RadioMode::CwR},
        {RadioModel::Ic7300, 0x08, RadioMode::RttyR}, {RadioModel::Ic7300, 0x17, std::nullopt},
        {RadioModel::Ic705, 0x17, RadioMode::Dv},     {RadioModel::Ic9700, 0x17, RadioMode::Dv},
        {RadioModel::Ic7100, 0x17, RadioMode::Dv},    {RadioModel::Ic7610, 0x17, std::nullopt},
        {RadioModel::Ic7610, 0x12, RadioMode::Psk},   {RadioModel::Ic7610, 0x13, RadioMode::PskR},
        {RadioModel::Ic705, 0x12, std::nullopt},      {RadioModel::Ic9700, 0x06, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto& info = radio_model_info(c.model);
        test::ParserHarness parser(reply_context_for(c.model, info.civ_address));
        // The short form again, mode and filter 2. A fresh parser remembers no data mode, so the
        // expected event has it off.
        parser.feed(std::vector<std::uint8_t>{0xFE, 0xFE, 0xE0, info.civ_address, 0x04, c.code, 0x02, 0xFD});
        const std::vector<RadioEvent> expected =
            c.mode ? std::vector{operating_mode_event(2, *c.mode, false)} : std::vector<RadioEvent>{};
        // The cast makes the code print as a number, in decimal: 0x17 shows as 23.
        EXPECT_EQ(parser.events, expected) << info.settings_text << " " << int(c.code);
    }
}

// Dropped means no event, no count and no sign of life, yet the bytes are still consumed. Five
// bytes are too few because no command fits between the addresses and FD; the shortest frame taken
// is six, such as FE FE E0 94 FB FD.
TEST(Acceptance, DropsFramesNotFromTheSelectedRadio) {
    const std::vector<const char*> dropped{
        "FE FE E0 98 03 00 40 07 14 00 FD", // another radio's address
        "FE FE 94 E0 03 00 40 07 14 00 FD", // the program's own frame, echoed
        "FE FE 12 94 03 00 40 07 14 00 FD", // addressed to someone else
        "FE FE E0 94 FD",                   // five bytes
        "FE FE E0 FD",
    };
    for (const char* frame : dropped) {
        test::ParserHarness parser;
        const auto report = parser.feed(hex(frame));
        EXPECT_TRUE(parser.events.empty()) << frame;
        EXPECT_EQ(report.accepted_frames, 0u) << frame;
        EXPECT_FALSE(parser.activity.radio_active) << frame;
        EXPECT_TRUE(parser.buffers.pending.empty()) << frame;
    }
}

TEST(Activity, AnAcceptedFrameEndsStandbyAndThePowerOnWindow) {
    test::ParserHarness parser;
    // Set by hand to stand for a power-on still waiting for its first answer.
    parser.activity.power_on_pending = true;
    // Moves the clock off its starting point, so that last_activity can match it only if the frame
    // updated it.
    parser.clock.advance(std::chrono::seconds(3));

    const auto first = parser.feed(hex("FE FE E0 94 FB FD"));
    // Reports the change from standby to active, not the state itself, which is why the second
    // feed below gives false.
    EXPECT_TRUE(first.became_active);
    EXPECT_TRUE(parser.activity.radio_active);
    EXPECT_FALSE(parser.activity.power_on_pending);
    EXPECT_EQ(parser.activity.last_activity, parser.clock.now());
    EXPECT_EQ(parser.events, std::vector{on_off_event(RadioEventKind::CommandAnswered, true)});

    parser.clock.advance(std::chrono::milliseconds(40));
    // Two frames in one feed. The second reports 145,500,000 Hz, which an IC-7300 cannot tune to:
    // it gives no event but still counts as accepted.
    const auto second = parser.feed(hex("FE FE E0 94 FB FD FE FE 00 94 00 00 00 50 45 01 FD"));
    EXPECT_FALSE(second.became_active) << "the console line is written once per wake-up";
    EXPECT_EQ(second.accepted_frames, 2u);
    // The time is renewed by later frames too, not just by the one that ended standby.
    EXPECT_EQ(parser.activity.last_activity, parser.clock.now());
}

// If a frame from address 98 counted, another radio on the same bus would make the selected one
// look awake.
TEST(Activity, ForeignFramesAreNoSignOfLife) {
    test::ParserHarness parser;
    const auto before = parser.activity.last_activity;
    parser.feed(hex("FE FE E0 98 03 00 40 07 14 00 FD"));
    EXPECT_FALSE(parser.activity.radio_active);
    EXPECT_EQ(parser.activity.last_activity, before);
}

// Whole frames from a radio at another address are dropped, but the parser names their sender; the
// program's echo, frames to other devices and short frames name nobody.
TEST(Acceptance, NamesARadioAnsweringFromAnotherAddress) {
    // `frames` may hold several frames, or one still open, all given in a single feed. `other` is
    // the address the report must name, or empty for none.
    struct Case {
        const char* frames;
        std::optional<std::uint8_t> other;
    };
    const Case cases[] = {
        {"FE FE E0 98 03 00 40 07 14 00 FD", 0x98},
        {"FE FE 00 98 00 00 00 10 07 00 FD", 0x98},         // its transceive report
        {"FE FE E0 A2 FB FD FE FE E0 98 FB FD", 0x98},      // the last one is named
        {"FE FE E0 94 03 00 40 07 14 00 FD", std::nullopt}, // the radio set
        {"FE FE 94 E0 03 00 40 07 14 00 FD", std::nullopt}, // the program's own frame, echoed
        {"FE FE 12 98 03 00 40 07 14 00 FD", std::nullopt}, // to another device
        {"FE FE E0 98 FD", std::nullopt},                   // five bytes
        {"FE FE E0 E0 03 00 40 07 14 00 FD", std::nullopt}, // no radio sends as the controller
        {"FE FE E0 98 03 00 40 07 14 00", std::nullopt},    // not whole yet
    };
    for (const Case& c : cases) {
        test::ParserHarness parser;
        const auto report = parser.feed(hex(c.frames));
        EXPECT_EQ(report.other_radio_address, c.other) << c.frames;
        // Naming a sender must stay a mere remark: its frame may neither give events nor wake the
        // selected radio.
        if (c.other) {
            EXPECT_TRUE(parser.events.empty()) << c.frames << ": another radio's frame was adopted";
            EXPECT_FALSE(parser.activity.radio_active) << c.frames;
        }
    }
}

// The stray 11 22 is thrown away when the frame behind it is taken out, so it neither blocks the
// frame nor stays in the buffer.
TEST(Extraction, BytesBeforeThePreambleGoWithTheFrame) {
    test::ParserHarness parser;
    parser.feed(hex("11 22 FE FE E0 94 0F 01 FD"));
    EXPECT_EQ(parser.events, (std::vector{on_off_event(E::Split, true)}));
    EXPECT_TRUE(parser.buffers.pending.empty());
}

TEST(Extraction, EventsComeInStreamOrderAndPartialFramesWait) {
    test::ParserHarness parser;
    // Two whole frames and the start of a third, which lacks its level bytes and FD.
    parser.feed(hex("FE FE E0 94 0F 01 FD FE FE E0 94 07 01 FD FE FE E0 94 14 01"));
    // The extra parentheses are needed: braces do not shield the comma between the two events from
    // the macro.
    EXPECT_EQ(parser.events, (std::vector{on_off_event(E::Split, true), active_vfo_event(1)}));
    EXPECT_EQ(parser.buffers.pending, hex("FE FE E0 94 14 01"));
    // These bytes have no preamble of their own and make sense only joined to the six kept ones,
    // giving AF gain 01 28, or 128.
    parser.feed(hex("01 28 FD"));
    // The harness still holds the two earlier events, so only the newest is compared.
    EXPECT_EQ(parser.events.back(), value_event(E::AfGain, 128));
    EXPECT_TRUE(parser.buffers.pending.empty());
}

} // namespace
} // namespace tavirex
