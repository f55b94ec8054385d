// The CAT port of each model, with Hamlib's rigctl for that model (or the frames another CAT program
// sends) while the program runs the emulated radio of the same model: what the radio has is carried and read
// back as the radio answers, and what it refuses is refused.

#include "app_test_support.h"
#include "civ-sim/civ_simulator.h"
#include "comm/civ_test_support.h"
#include "emulated_radio_fixture.h"
#include "gui/app/frame_core.h"
#include "gui/app/link_control.h"
#include "gui/app/radio_events.h"
#include "platform/serial_port.h"
#include "recorded_frames.h"
#include "support/pty_pair.h"
#include "support/rigctl.h"

#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace tavirex {
namespace {

using namespace std::chrono_literals;
using civsim::CivSimulator;
using civsim::SimModel;
using test_support::RigctlRun;
using testing_support::recorded_text;
using testing_support::run_frames_until;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

class CatModelTest : public testing_support::EmulatedRadioFixture {
  protected:
    // The emulated `sim_model` and the program set for `model`, linked and synchronised, the CAT port open.
    void start(RadioModel model, SimModel sim_model) {
        civsim::CivSimOptions options;
        options.radio.model = sim_model;
        auto started = CivSimulator::start(options);
        ASSERT_TRUE(started.ok()) << started.error();
        sim = std::move(*started);
        state.settings.selected_radio = model;
        state.settings.baud_rate = 115200;
        state.settings.port_name = sim->port_path();
        state.settings.proxy_port_name = cat_ports.first_path();
        ASSERT_TRUE(connect(state, repaint).ok());
        ASSERT_TRUE(run_frames_until(state, repaint, 8s, [&] { return state.link.synced; }));
        // The state push is written and read back.
        ASSERT_TRUE(run_frames_until(state, repaint, 5s, [&] { return reports_allowed(state); }));
        run_frames_until(state, repaint, 1s, [] { return false; });
        sim->clear_frames();
    }

    // rigctl for `hamlib_model` runs while the program runs its frames.
    RigctlRun rigctl(int hamlib_model, const std::vector<std::string>& commands) {
        RigctlRun result;
        std::atomic<bool> done{false};
        std::thread client([&] {
            result = test_support::rigctl_run(hamlib_model, cat_ports.second_path(), commands, 30s);
            done = true;
        });
        run_frames_until(state, repaint, 31s, [&] { return done.load(); });
        client.join();
        return result;
    }

    // A CAT program's frames, one at a time, each with the reply the port gives it.
    std::vector<std::uint8_t> ask(std::string_view request) {
        if (!cat) {
            auto opened = SerialPort::open(cat_ports.second_path(), SerialSettings{115200, 0ms});
            EXPECT_TRUE(opened.ok()) << opened.error();
            if (!opened) return {};
            cat.emplace(std::move(*opened));
        }
        EXPECT_TRUE(cat->write_all(test::hex(request)).ok());
        std::vector<std::uint8_t> got;
        std::array<std::uint8_t, 256> chunk{};
        run_frames_until(state, repaint, 2s, [&] {
            const PortRead read = cat->read(chunk);
            if (read.outcome == ReadOutcome::Data)
                got.insert(got.end(), chunk.begin(), chunk.begin() + read.count);
            return !got.empty() && got.back() == 0xFD;
        });
        return got;
    }

    test_support::PtyPair cat_ports;
    std::optional<SerialPort> cat;
};

// WSJT-X and fldigi set a data mode first: Hamlib's IC-7100 backend must go on reading and setting modes
// after it (a 04 reply one byte too long made it refuse every later one).
TEST_F(CatModelTest, Ic7100TakesADataModeThenTwentyModeReadsAndSets) {
    ASSERT_NO_FATAL_FAILURE(start(RadioModel::Ic7100, SimModel::Ic7100));
    std::vector<std::string> commands{"M", "PKTUSB", "0"};
    std::vector<std::string> expected;
    for (int i = 0; i < 20; ++i) {
        const char* mode = i % 2 == 0 ? "PKTUSB" : "USB";
        commands.insert(commands.end(), {"m", "M", i % 2 == 0 ? "USB" : "PKTUSB", "0"});
        expected.push_back(mode);
    }
    const RigctlRun run = rigctl(test_support::kHamlibIc7100, commands);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.err.find("rror"), std::string::npos) << run.err;
    // Each read gives the mode and the passband: the modes, in order, are those set.
    std::vector<std::string> modes;
    const auto lines = lines_of(run.out);
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
        modes.push_back(lines[i]);
    EXPECT_EQ(modes, expected) << run.out;
    EXPECT_TRUE(run_frames_until(state, repaint, 2s, [&] {
        return sim->radio_state().data_mode && sim->radio_state().mode == 1;
    })) << "the last set, PKTUSB, reached the radio";
}

// On the IC-9700: Hamlib's `V Main` / `V Sub` (outside satellite mode its backend takes them for VFO A and B,
// 07 00 / 07 01) work; and the Main/Sub band select that satellite programs send (07 D0 / 07 D1) reaches the
// radio, and the frequencies read after it are the selected band's, read back from the radio.
TEST_F(CatModelTest, Ic9700sMainAndSubWorkAndItsBandSelectIsReadBack) {
    ASSERT_NO_FATAL_FAILURE(start(RadioModel::Ic9700, SimModel::Ic9700));
    const auto vfo_hz = sim->radio_state().vfo_hz;
    ASSERT_NE(vfo_hz[0], vfo_hz[1]);
    const RigctlRun sub = rigctl(test_support::kHamlibIc9700, {"V", "Sub", "f"});
    ASSERT_EQ(sub.status, 0) << sub.out << sub.err;
    ASSERT_FALSE(lines_of(sub.out).empty()) << sub.out << sub.err;
    EXPECT_EQ(lines_of(sub.out).back(), std::to_string(vfo_hz[1])) << sub.out;
    // Acknowledged at once, written at the link's next slot.
    EXPECT_TRUE(run_frames_until(state, repaint, 2s, [&] { return sim->radio_state().vfo == 1; }));
    const RigctlRun main = rigctl(test_support::kHamlibIc9700, {"V", "Main", "f"});
    ASSERT_EQ(main.status, 0) << main.out << main.err;
    ASSERT_FALSE(lines_of(main.out).empty()) << main.out << main.err;
    EXPECT_EQ(lines_of(main.out).back(), std::to_string(vfo_hz[0])) << main.out;
    EXPECT_TRUE(run_frames_until(state, repaint, 2s, [&] { return sim->radio_state().vfo == 0; }));

    // The band select: the answer to the read right after it is the Sub band's frequency, not the Main's.
    const std::uint64_t sub_band_hz = sim->radio_state().other_band_hz;
    EXPECT_EQ(ask("FE FE A2 E0 07 D1 FD"), test::hex("FE FE E0 A2 FB FD"));
    const auto bcd = [](std::uint64_t hz) {
        std::vector<std::uint8_t> out;
        for (int i = 0; i < 5; ++i, hz /= 100)
            out.push_back(static_cast<std::uint8_t>((hz % 10) | ((hz / 10 % 10) << 4)));
        return out;
    };
    const auto answer = ask("FE FE A2 E0 03 FD");
    EXPECT_EQ(sim->radio_state().band, 1) << recorded_text(sim->frames());
    ASSERT_EQ(answer.size(), 11u);
    EXPECT_EQ(std::vector<std::uint8_t>(answer.begin() + 5, answer.begin() + 10), bcd(sub_band_hz));
    EXPECT_EQ(ask("FE FE A2 E0 07 D0 FD"), test::hex("FE FE E0 A2 FB FD"));
    const auto back = ask("FE FE A2 E0 03 FD");
    EXPECT_EQ(sim->radio_state().band, 0);
    ASSERT_EQ(back.size(), 11u);
    EXPECT_EQ(std::vector<std::uint8_t>(back.begin() + 5, back.begin() + 10), bcd(vfo_hz[0]));
    // The program shows the band the radio operates on.
    EXPECT_TRUE(run_frames_until(state, repaint, 3s, [&] { return state.radio.active().hz == vfo_hz[0]; }));
}

// The IC-7610's DATA2 and DATA3, by 1A 06 and by 26 (the forms CAT programs such as flrig use), reach the
// radio and read back as set; its 6 dB attenuator step too.
TEST_F(CatModelTest, Ic7610sDataModesAndAttenuatorStepsReachTheRadioAndReadBack) {
    ASSERT_NO_FATAL_FAILURE(start(RadioModel::Ic7610, SimModel::Ic7610));
    EXPECT_EQ(ask("FE FE 98 E0 1A 06 02 01 FD"), test::hex("FE FE E0 98 FB FD"));
    ASSERT_TRUE(run_frames_until(state, repaint, 2s, [&] { return sim->radio_state().data_number == 2; }))
        << recorded_text(sim->frames());
    EXPECT_TRUE(sim->radio_state().data_mode);
    EXPECT_EQ(ask("FE FE 98 E0 1A 06 FD"), test::hex("FE FE E0 98 1A 06 02 01 FD"));
    EXPECT_EQ(ask("FE FE 98 E0 26 00 01 03 01 FD"), test::hex("FE FE E0 98 FB FD"));
    ASSERT_TRUE(run_frames_until(state, repaint, 2s, [&] { return sim->radio_state().data_number == 3; }));
    // Read again after the link's own read-back of the radio.
    run_frames_until(state, repaint, 1s, [] { return false; });
    EXPECT_EQ(ask("FE FE 98 E0 26 00 FD"), test::hex("FE FE E0 98 26 00 01 03 01 FD"));
    EXPECT_EQ(ask("FE FE 98 E0 1A 06 FD"), test::hex("FE FE E0 98 1A 06 03 01 FD"));
    EXPECT_TRUE(state.radio.active().data) << "the program shows DATA on";

    EXPECT_EQ(ask("FE FE 98 E0 11 06 FD"), test::hex("FE FE E0 98 FB FD"));
    ASSERT_TRUE(run_frames_until(state, repaint, 2s, [&] { return sim->radio_state().attenuator == 0x06; }));
    run_frames_until(state, repaint, 1s, [] { return false; });
    EXPECT_EQ(ask("FE FE 98 E0 11 FD"), test::hex("FE FE E0 98 11 06 FD"));
}

// What the model cannot tune or take where it is tuned is refused (FA) and nothing reaches the radio.
TEST_F(CatModelTest, WhatTheModelRefusesIsRefusedAndNeverSent) {
    ASSERT_NO_FATAL_FAILURE(start(RadioModel::Ic7100, SimModel::Ic7100));
    EXPECT_EQ(ask("FE FE 88 E0 05 00 00 00 45 01 FD"), test::hex("FE FE E0 88 FB FD")); // 145 MHz
    ASSERT_TRUE(
        run_frames_until(state, repaint, 2s, [&] { return sim->radio_state().frequency() == 145'000'000; }));
    run_frames_until(state, repaint, 500ms, [] { return false; });
    sim->clear_frames();
    EXPECT_EQ(ask("FE FE 88 E0 16 02 02 FD"), test::hex("FE FE E0 88 FA FD")); // no second stage on 2 m
    EXPECT_EQ(ask("FE FE 88 E0 05 00 00 00 96 12 FD"), test::hex("FE FE E0 88 FA FD")); // 1296 MHz
    EXPECT_EQ(ask("FE FE 88 E0 05 00 00 00 00 01 FD"), test::hex("FE FE E0 88 FA FD")); // 100 MHz
    run_frames_until(state, repaint, 500ms, [] { return false; });
    const auto frames = sim->frames();
    EXPECT_FALSE(std::any_of(frames.begin(), frames.end(), [](const civsim::RecordedFrame& f) {
        return f.bytes.size() > 5 && (f.bytes[4] == 0x05 || (f.bytes[4] == 0x16 && f.bytes.size() == 8));
    })) << recorded_text(frames);
    EXPECT_EQ(sim->radio_state().frequency(), 145'000'000u);
}

} // namespace
} // namespace tavirex
