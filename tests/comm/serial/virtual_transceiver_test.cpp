#include "comm/civ_test_support.h"
#include "comm/event_broadcast.h"
#include "comm/port_list.h"
#include "comm/virtual_transceiver.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

using test::hex;
using K = RadioCommandKind;

struct Case {
    const char* request;
    const char* reply; // empty: no reply
    std::optional<RadioCommand> command;
};

VirtualTransceiver ic7300() {
    return VirtualTransceiver(0x94, tuning_range(RadioModel::Ic7300));
}

void expect_answers(const VirtualTransceiver& vt, const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        const auto answer = vt.answer(hex(c.request));
        if (std::string_view(c.reply).empty()) {
            EXPECT_FALSE(answer) << c.request;
            continue;
        }
        ASSERT_TRUE(answer) << c.request;
        EXPECT_EQ(answer->reply, hex(c.reply)) << c.request;
        EXPECT_EQ(answer->command, c.command) << c.request;
    }
}

TEST(VirtualTransceiver, AnswersFromTheInitialMirrorAndPassesChangesOn) {
    expect_answers(
        ic7300(),
        {
            {"FE FE 94 E0 03 FD", "FE FE E0 94 03 00 40 07 14 00 FD", std::nullopt},
            {"FE FE 94 E0 04 FD", "FE FE E0 94 04 01 01 FD", std::nullopt},
            {"FE FE 94 E0 05 00 40 07 07 00 FD", "FE FE E0 94 FB FD", make_frequency_command(7'074'000)},
            {"FE FE 94 E0 05 00 00 50 45 01 FD", "FE FE E0 94 FB FD",
             std::nullopt},                                                    // 145.5 MHz: beyond an IC-7300
            {"FE FE 94 E0 05 00 40 07 FD", "FE FE E0 94 FB FD", std::nullopt}, // too short
            {"FE FE 94 E0 1C 00 01 FD", "FE FE E0 94 FB FD", make_flag_command(K::SetPtt, true)},
            {"FE FE 94 E0 1C 00 00 FD", "FE FE E0 94 FB FD", make_flag_command(K::SetPtt, false)},
            {"FE FE 94 E0 1C 01 01 FD", "FE FE E0 94 FB FD", std::nullopt},    // tuner: acknowledged only
            {"FE FE 94 E0 1C 00 FD", "FE FE E0 94 1C 00 00 FD", std::nullopt}, // transmit state read
            {"FE FE 94 E0 14 01 01 28 FD", "FE FE E0 94 FB FD", std::nullopt},
            // The selected-VFO forms a CAT program for the IC-7300 uses.
            {"FE FE 94 E0 25 00 FD", "FE FE E0 94 25 00 00 40 07 14 00 FD", std::nullopt},
            {"FE FE 94 E0 25 00 00 00 07 07 00 FD", "FE FE E0 94 FB FD", make_frequency_command(7'070'000)},
            {"FE FE 94 E0 25 00 00 00 00 80 00 FD", "FE FE E0 94 FB FD", std::nullopt}, // 80 MHz
            {"FE FE 94 E0 25 01 FD", "FE FE E0 94 FB FD", std::nullopt},
            {"FE FE 94 E0 26 00 FD", "FE FE E0 94 26 00 01 00 01 FD", std::nullopt},
            {"FE FE 94 E0 26 00 03 00 02 FD", "FE FE E0 94 FB FD", std::nullopt},
            // Not for this radio, or not from a controller: no reply at all.
            {"FE FE E0 94 03 FD", "", std::nullopt},
            {"FE FE 98 E0 03 FD", "", std::nullopt},
            {"FE FE 94 E1 03 FD", "", std::nullopt},
            {"FE FE 94 E0 FD", "", std::nullopt},
        });
}

TEST(VirtualTransceiver, MirrorFollowsOnlyFrequencyModeAndTransmitEvents) {
    auto vt = ic7300();
    vt.apply_event(on_off_event(RadioEventKind::TxState, true));
    vt.apply_event(operating_mode_event(2, RadioMode::Usb, true));
    vt.apply_event(frequency_event(7'100'000));
    vt.apply_event(value_event(RadioEventKind::AfGain, 3));
    vt.apply_event(status_event("Radio hors tension (veille série active)"));
    expect_answers(vt, {
                           {"FE FE 94 E0 04 FD", "FE FE E0 94 04 01 02 01 FD", std::nullopt},
                           {"FE FE 94 E0 03 FD", "FE FE E0 94 03 00 00 10 07 00 FD", std::nullopt},
                           {"FE FE 94 E0 25 00 FD", "FE FE E0 94 25 00 00 00 10 07 00 FD", std::nullopt},
                           {"FE FE 94 E0 26 00 FD", "FE FE E0 94 26 00 01 01 02 FD", std::nullopt},
                           {"FE FE 94 E0 1C 00 FD", "FE FE E0 94 1C 00 01 FD", std::nullopt},
                       });
}

TEST(VirtualTransceiver, SettableRangeIsTheModels) {
    VirtualTransceiver ic9700(0xA2, tuning_range(RadioModel::Ic9700));
    expect_answers(
        ic9700,
        {
            {"FE FE A2 E0 05 00 00 50 45 01 FD", "FE FE E0 A2 FB FD", make_frequency_command(145'500'000)},
            {"FE FE A2 E0 05 00 00 02 00 00 FD", "FE FE E0 A2 FB FD", std::nullopt}, // 20 kHz
        });
}

TEST(VirtualTransceiver, StreamAnswersEveryFrameAndStaysBounded) {
    auto vt = ic7300();
    auto buffer = test::concat({hex("11 22 FE FE 94 E0 03 FD FE FE 94 E0 04 FD FE FE 94"), hex("E0")});
    std::vector<CivFrame> replies;
    vt.answer_received(buffer, [&](const CatAnswer& a) { replies.push_back(a.reply); });
    EXPECT_EQ(replies.size(), 2u);
    EXPECT_EQ(buffer, hex("FE FE 94 E0")); // the unfinished request waits for its FD
    // A CAT program that never sends FE FE cannot grow the buffer without bound.
    std::vector<std::uint8_t> noise(100'000, 0x42);
    vt.answer_received(noise, [&](const CatAnswer&) { FAIL(); });
    EXPECT_LE(noise.size(), 2048u);
    std::vector<std::uint8_t> endless{0xFE, 0xFE, 0x94, 0xE0, 0x03};
    endless.resize(5000, 0x00);
    vt.answer_received(endless, [&](const CatAnswer&) { FAIL(); });
    EXPECT_LE(endless.size(), 2048u);
}

TEST(SplitPortList, TrimsAndSkipsEmptyPieces) {
    EXPECT_EQ(split_port_list("COM5; COM6,,COM7 "), (std::vector<std::string>{"COM5", "COM6", "COM7"}));
    EXPECT_EQ(split_port_list(" /dev/pts/3 "), (std::vector<std::string>{"/dev/pts/3"}));
    EXPECT_TRUE(split_port_list(" ; , ").empty());
    EXPECT_TRUE(split_port_list("").empty());
}

class CountingRepaint final : public RepaintHandle {
  public:
    void request_repaint() override { ++count; }
    void request_repaint_after(std::chrono::milliseconds) override {}
    void request_repaint_of(std::string_view) override {}
    int count = 0;
};

TEST(BroadcastEvent, GuiFirstWithARepaintThenEachProxyAndFailuresIgnored) {
    auto gui = make_channel<RadioEvent>();
    auto first = make_channel<RadioEvent>();
    auto gone = make_channel<RadioEvent>();
    auto last = make_channel<RadioEvent>();
    auto repaint = std::make_shared<CountingRepaint>();
    BroadcastContext context{gui.sender, repaint, {first.sender, gone.sender, last.sender}};
    { auto dropped = std::move(gone.receiver); }
    broadcast_event(context, frequency_event(7'074'000));
    EXPECT_EQ(repaint->count, 1);
    EXPECT_EQ(gui.receiver.try_recv().value, frequency_event(7'074'000));
    EXPECT_EQ(first.receiver.try_recv().value, frequency_event(7'074'000));
    EXPECT_EQ(last.receiver.try_recv().value, frequency_event(7'074'000));
    { auto dropped = std::move(gui.receiver); }
    broadcast_event(context, frequency_event(7'000'000));
    EXPECT_EQ(repaint->count, 1) << "no repaint for a failed GUI send";
    EXPECT_EQ(last.receiver.try_recv().value, frequency_event(7'000'000));
}

} // namespace
} // namespace tavirex
