// A real CAT program, Hamlib's rigctl for the IC-7300, on the program's virtual CAT port (one end of a pair
// of pseudo-terminals) while the program runs the emulated radio: what it sets reaches the radio, it reads
// back what it set, and the program's own state follows.

#include "app_test_support.h"
#include "civ-sim/civ_simulator.h"
#include "comm/civ_codec.h"
#include "comm/civ_test_support.h"
#include "emulated_radio_fixture.h"
#include "gui/app/frame_core.h"
#include "gui/app/link_control.h"
#include "gui/app/radio_events.h"
#include "gui/app/vfo_actions.h"
#include "platform/serial_port.h"
#include "recorded_frames.h"
#include "support/pty_pair.h"

#include <array>
#include <chrono>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tavirex {
namespace {

using namespace std::chrono_literals;
using civsim::CivSimulator;
using civsim::RecordedFrame;
using testing_support::recorded_text;
using testing_support::run_frames_until;

struct RigctlResult {
    int status = -1;
    std::string output; // standard output and error together
};

// Runs `rigctl -m 3073 -r port -s 115200 commands...` to its end (10 s at most) with its output captured.
RigctlResult run_rigctl(const std::string& port, const std::vector<std::string>& commands) {
    std::vector<std::string> arguments{"rigctl", "-m", "3073", "-r", port, "-s", "115200"};
    arguments.insert(arguments.end(), commands.begin(), commands.end());
    std::vector<char*> argv;
    for (auto& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(out[0]);
        ::close(out[1]);
        ::execvp("rigctl", argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    RigctlResult result;
    const auto end = std::chrono::steady_clock::now() + 15s;
    std::array<char, 512> chunk{};
    while (std::chrono::steady_clock::now() < end) {
        pollfd pfd{out[0], POLLIN, 0};
        if (::poll(&pfd, 1, 100) <= 0) continue;
        const ssize_t n = ::read(out[0], chunk.data(), chunk.size());
        if (n <= 0) break;
        result.output.append(chunk.data(), static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    if (std::chrono::steady_clock::now() >= end) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

class CatClientTest : public testing_support::EmulatedRadioFixture {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EmulatedRadioFixture::SetUp());
        state.settings.port_name = sim->port_path();
        state.settings.proxy_port_name = cat_ports.first_path();
        ASSERT_TRUE(connect(state, repaint).ok());
        ASSERT_TRUE(run_frames_until(state, repaint, 8s, [&] { return state.link.synced; }));
        ASSERT_TRUE(run_frames_until(state, repaint, 3s, [&] { return reports_allowed(state); }));
        sim->clear_frames();
    }

    // The CAT program runs while the program runs its frames.
    RigctlResult rigctl(const std::vector<std::string>& commands) {
        RigctlResult result;
        std::atomic<bool> done{false};
        std::thread client([&] {
            result = run_rigctl(cat_ports.second_path(), commands);
            done = true;
        });
        run_frames_until(state, repaint, 16s, [&] { return done.load(); });
        client.join();
        return result;
    }

    // The operator tunes VFO B to `hz` (so the radio's VFOs differ, as Hamlib's open needs to tell them
    // apart), then selects `final_vfo`; the radio's frames so far are forgotten.
    void tune_vfo_b_then_select(std::uint64_t hz, std::uint8_t final_vfo) {
        activate_vfo(state, 1);
        set_frequency(state, static_cast<std::int64_t>(hz));
        ASSERT_TRUE(run_frames_until(state, repaint, 3s, [&] { return sim->radio_state().vfo_hz[1] == hz; }));
        activate_vfo(state, final_vfo);
        ASSERT_TRUE(
            run_frames_until(state, repaint, 3s, [&] { return sim->radio_state().vfo == final_vfo; }));
        ASSERT_TRUE(run_frames_until(state, repaint, 3s, [&] { return reports_allowed(state); }));
        sim->clear_frames();
    }

    test_support::PtyPair cat_ports;
};

// Each rigctl run is a new client that keeps nothing from the last one: what it reads comes from the port.
TEST_F(CatClientTest, AFrequencySetIsReadBackAtOnceAndShownByTheProgram) {
    const auto set = rigctl({"F", "7100000"});
    ASSERT_EQ(set.status, 0) << set.output;
    const Instant set_done = SteadyClock::now();
    const auto read = rigctl({"f"});
    ASSERT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(lines_of(read.output), std::vector<std::string>{"7100000"}) << read.output;
    EXPECT_EQ(sim->radio_state().frequency(), 7100000u);
    // The radio need not report a change made over CI-V: the link reads it back, and the program shows it.
    EXPECT_TRUE(run_frames_until(state, repaint, 1s, [&] { return state.radio.active().hz == 7100000; }))
        << state.radio.active().hz;
    EXPECT_LT(SteadyClock::now() - set_done, 4s);
}

TEST_F(CatClientTest, ModeAndTransmitAreSetAndReadBack) {
    ASSERT_EQ(rigctl({"M", "LSB", "2400"}).status, 0);
    const auto mode = rigctl({"m"});
    ASSERT_FALSE(lines_of(mode.output).empty()) << mode.output;
    EXPECT_EQ(lines_of(mode.output)[0], "LSB") << mode.output;
    EXPECT_EQ(sim->radio_state().mode, 0);
    EXPECT_TRUE(
        run_frames_until(state, repaint, 1s, [&] { return state.radio.active().mode == RadioMode::Lsb; }));

    ASSERT_EQ(rigctl({"T", "1"}).status, 0);
    EXPECT_EQ(lines_of(rigctl({"t"}).output), std::vector<std::string>{"1"});
    EXPECT_TRUE(sim->radio_state().transmit);
    ASSERT_EQ(rigctl({"T", "0"}).status, 0);
    EXPECT_EQ(lines_of(rigctl({"t"}).output), std::vector<std::string>{"0"});
    EXPECT_FALSE(sim->radio_state().transmit);
}

// One Hamlib session (as rigctld keeps one for a logging or digital-mode program) going through RTTY: each
// of its later mode sets reaches the radio and reads back, and the program shows RTTY by its name's mode.
TEST_F(CatClientTest, ModeSetsAfterAnRttySetStillReachTheRadio) {
    const auto session = rigctl({"M", "LSB", "0", "M", "RTTY", "0", "m", "M", "USB", "0", "m"});
    ASSERT_EQ(session.status, 0) << session.output;
    const auto lines = lines_of(session.output);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "RTTY"), lines.end()) << session.output;
    ASSERT_GE(lines.size(), 2u) << session.output;
    EXPECT_EQ(lines[lines.size() - 2], "USB") << session.output;
    EXPECT_EQ(sim->radio_state().mode, 1);
    const auto frames = sim->frames();
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const RecordedFrame& f) {
        return (f.bytes.size() >= 8 && f.bytes[4] == 0x06 && f.bytes[5] == 0x04);
    })) << "no RTTY mode frame";
    EXPECT_TRUE(
        run_frames_until(state, repaint, 1s, [&] { return state.radio.active().mode == RadioMode::Usb; }));

    // Set on the radio itself, later (the CAT port's mirror holds a set against the radio's older reports for
    // a moment): the program and the CAT port both say RTTY-R.
    run_frames_until(state, repaint, 300ms, [] { return false; });
    sim->set_panel_mode(0x08, 1);
    EXPECT_TRUE(
        run_frames_until(state, repaint, 2s, [&] { return state.radio.active().mode == RadioMode::RttyR; }));
    const auto read = rigctl({"m"});
    ASSERT_FALSE(lines_of(read.output).empty()) << read.output;
    EXPECT_EQ(lines_of(read.output)[0], "RTTYR") << read.output;
}

// The power meter after a transmission reads what the radio gives in receive.
TEST_F(CatClientTest, ThePowerMeterReadsZeroOnceTheRadioReceives) {
    ASSERT_EQ(rigctl({"T", "1"}).status, 0);
    run_frames_until(state, repaint, 500ms, [] { return false; }); // the link reads the transmit meters
    ASSERT_EQ(rigctl({"T", "0"}).status, 0);
    const auto read = rigctl({"l", "RFPOWER_METER"});
    ASSERT_EQ(read.status, 0) << read.output;
    ASSERT_FALSE(lines_of(read.output).empty()) << read.output;
    EXPECT_EQ(std::stod(lines_of(read.output)[0]), 0.0) << read.output;
}

// Right after its PTT on a CAT program reads the power meter (a logger, or an SWR guard): it gets the power
// the radio reports for this transmission, never 0 while the radio gives more, and without a long wait.
TEST_F(CatClientTest, ThePowerMeterRightAfterAPttOnIsTheRadiosTransmitPower) {
    // What the meter reads once the transmission has run a while: the emulator's power, as Hamlib scales it.
    ASSERT_GT(sim->radio_state().levels[0x0A], 0);
    ASSERT_EQ(rigctl({"T", "1"}).status, 0);
    run_frames_until(state, repaint, 500ms, [] { return false; });
    const auto steady = rigctl({"l", "RFPOWER_METER", "T", "0"});
    ASSERT_EQ(steady.status, 0) << steady.output;
    ASSERT_FALSE(lines_of(steady.output).empty()) << steady.output;
    const double power = std::stod(lines_of(steady.output)[0]);
    ASSERT_GT(power, 0.05) << steady.output;
    run_frames_until(state, repaint, 300ms, [] { return false; });
    for (int i = 0; i < 5; ++i) {
        const auto asked = std::chrono::steady_clock::now();
        const auto read = rigctl({"T", "1", "l", "RFPOWER_METER", "l", "SWR", "T", "0"});
        const auto took = std::chrono::steady_clock::now() - asked;
        ASSERT_EQ(read.status, 0) << read.output;
        const auto lines = lines_of(read.output);
        ASSERT_GE(lines.size(), 2u) << read.output;
        EXPECT_NEAR(std::stod(lines[0]), power, 0.01) << i << ": " << read.output;
        EXPECT_GT(std::stod(lines[1]), 1.0) << i << ": the emulator's SWR, " << read.output;
        EXPECT_LT(took, 3s) << "rigctl waited for the meter";
        run_frames_until(state, repaint, 300ms, [] { return false; }); // back in receive
    }
    // Each key: the link's first power query goes out within 100 ms of the key reaching the radio.
    const auto frames = sim->frames();
    const auto is = [](const RecordedFrame& f, std::initializer_list<std::uint8_t> body) {
        return f.bytes.size() == body.size() + 5 && std::equal(body.begin(), body.end(), f.bytes.begin() + 4);
    };
    std::size_t keys = 0;
    for (auto key = frames.begin(); key != frames.end(); ++key) {
        if (!is(*key, {0x1C, 0x00, 0x01})) continue;
        ++keys;
        const auto power = std::find_if(key, frames.end(), [&](const RecordedFrame& f) {
            return is(f, {0x15, 0x11});
        });
        ASSERT_NE(power, frames.end()) << recorded_text(frames);
        EXPECT_LT(power->at - key->at, 100ms) << recorded_text(frames);
    }
    EXPECT_GE(keys, 6u);
}

// Hamlib writes a power below zero as 14 0A 15 65: the port refuses it, as the radio does, and the radio's
// power stays where it was instead of going to full scale.
TEST_F(CatClientTest, APowerOutsideItsRangeIsRefusedAndNeverReachesTheRadio) {
    const std::uint8_t before = sim->radio_state().levels[0x0A];
    const auto set = rigctl({"L", "RFPOWER", "-0.2"});
    // rigctl reports the refusal.
    EXPECT_TRUE(set.status != 0 || set.output.find("error") != std::string::npos) << set.output;
    run_frames_until(state, repaint, 300ms, [] { return false; }); // whatever the link would write
    const auto frames = sim->frames();
    EXPECT_FALSE(std::any_of(frames.begin(), frames.end(), [](const RecordedFrame& f) {
        return f.bytes.size() > 6 && f.bytes[4] == 0x14 && f.bytes[5] == 0x0A && f.bytes.size() == 9;
    })) << "a power set reached the radio";
    EXPECT_EQ(sim->radio_state().levels[0x0A], before);
    EXPECT_EQ(state.radio.rf_power, before);
}

// A digital-mode program selecting the data mode must get it on the radio, not only an acknowledgement.
TEST_F(CatClientTest, DataModeReachesTheRadio) {
    ASSERT_EQ(rigctl({"M", "PKTUSB", "0"}).status, 0);
    const auto mode = rigctl({"m"});
    ASSERT_FALSE(lines_of(mode.output).empty()) << mode.output;
    EXPECT_EQ(lines_of(mode.output)[0], "PKTUSB") << mode.output;
    const auto frames = sim->frames();
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const RecordedFrame& f) {
        return f.bytes.size() == 8 && f.bytes[4] == 0x06 && f.bytes[5] == 0x01;
    })) << "no USB mode frame";
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const RecordedFrame& f) {
        return f.bytes.size() == 9 && f.bytes[4] == 0x1A && f.bytes[5] == 0x06 && f.bytes[6] == 0x01;
    })) << "no data-mode frame";
    EXPECT_TRUE(sim->radio_state().data_mode);
    EXPECT_EQ(sim->radio_state().mode, 1);
}

// Choosing VFO B and split from the CAT program must change the radio, not only be acknowledged.
TEST_F(CatClientTest, VfoChoiceAndSplitReachTheRadio) {
    const auto vfo = rigctl({"V", "VFOB"});
    ASSERT_EQ(vfo.status, 0) << vfo.output;
    // The CAT program has its acknowledgement at once; the radio gets the command at the link's next slot.
    EXPECT_TRUE(run_frames_until(state, repaint, 1s, [&] { return sim->radio_state().vfo == 1; }))
        << recorded_text(sim->frames());
    const auto has = [](const std::vector<RecordedFrame>& frames, std::uint8_t command, std::uint8_t sub) {
        return std::any_of(frames.begin(), frames.end(), [&](const RecordedFrame& f) {
            return f.bytes.size() == 7 && f.bytes[4] == command && f.bytes[5] == sub;
        });
    };
    EXPECT_TRUE(has(sim->frames(), 0x07, 0x01)) << "no VFO B frame";

    ASSERT_EQ(rigctl({"V", "VFOA"}).status, 0);
    sim->clear_frames();
    const auto split = rigctl({"S", "1", "VFOB"});
    ASSERT_EQ(split.status, 0) << split.output;
    EXPECT_TRUE(run_frames_until(state, repaint, 1s, [&] { return sim->radio_state().split; }))
        << recorded_text(sim->frames());
    EXPECT_TRUE(has(sim->frames(), 0x0F, 0x01)) << "no split-on frame";
    const auto read = rigctl({"s"});
    ASSERT_FALSE(lines_of(read.output).empty()) << read.output;
    EXPECT_EQ(lines_of(read.output)[0], "1") << read.output;
}

// A busy CAT program (200 split sets a second, as some poll) never holds up the operator's transmit button:
// it keys and unkeys the radio at once, however long the flood has run.
TEST_F(CatClientTest, AFloodingCatProgramNeverDelaysTheTransmitButton) {
    auto cat = SerialPort::open(cat_ports.second_path(), SerialSettings{115200, 0ms});
    ASSERT_TRUE(cat.ok()) << cat.error();
    std::atomic<bool> flooding{true};
    std::thread flood([&] {
        const auto frame = test::hex("FE FE 94 E0 0F 00 FD");
        std::array<std::uint8_t, 1024> chunk{};
        auto next = SteadyClock::now();
        while (flooding) {
            (void)cat->write_all(frame);
            while (cat->read(chunk).outcome == ReadOutcome::Data) {
            }
            next += 5ms;
            std::this_thread::sleep_until(next);
        }
    });
    run_frames_until(state, repaint, 2s, [] { return false; }); // the backlog of a slower link builds up
    toggle_ptt_button(state, state.radio.ptt);
    Instant pressed = SteadyClock::now();
    const bool keyed = run_frames_until(state, repaint, 2s, [&] { return sim->radio_state().transmit; });
    const Duration keying = SteadyClock::now() - pressed;
    run_frames_until(state, repaint, 1s, [] { return false; });
    toggle_ptt_button(state, state.radio.ptt);
    pressed = SteadyClock::now();
    const bool unkeyed = run_frames_until(state, repaint, 2s, [&] { return !sim->radio_state().transmit; });
    const Duration unkeying = SteadyClock::now() - pressed;
    flooding = false;
    flood.join();
    ASSERT_TRUE(keyed);
    ASSERT_TRUE(unkeyed);
    const auto in_ms = [](Duration d) { return std::chrono::duration_cast<milliseconds>(d).count(); };
    RecordProperty("keyed_ms", static_cast<int>(in_ms(keying)));
    RecordProperty("unkeyed_ms", static_cast<int>(in_ms(unkeying)));
    // One 20 ms slot and a pass of frames; generous for a loaded machine.
    EXPECT_LT(keying, 300ms);
    EXPECT_LT(unkeying, 300ms);
}

// The frequency frames (05, or 25 00/01 with a frequency) that reached the radio.
std::vector<RecordedFrame> frequency_sets(const std::vector<RecordedFrame>& frames) {
    std::vector<RecordedFrame> out;
    for (const auto& f : frames)
        if ((f.bytes.size() == 11 && f.bytes[4] == 0x05) || (f.bytes.size() == 12 && f.bytes[4] == 0x25))
            out.push_back(f);
    return out;
}

// A CAT program choosing VFO B, tuning it and going back to A: the program follows each change and never
// writes a frequency it remembers for a VFO, and both VFOs read back as the CAT program left them.
TEST_F(CatClientTest, AVfoChangeMadeByACatProgramIsFollowedNeverUndone) {
    ASSERT_NO_FATAL_FAILURE(tune_vfo_b_then_select(7'074'000, 0));
    const auto tuned = rigctl({"V", "VFOB", "F", "7100000", "V", "VFOA"});
    ASSERT_EQ(tuned.status, 0) << tuned.output;
    run_frames_until(state, repaint, 10s, [] { return false; });
    const auto sets = frequency_sets(sim->frames());
    ASSERT_EQ(sets.size(), 1u) << recorded_text(sets);
    EXPECT_EQ(bcd_to_frequency(std::span(sets[0].bytes).subspan(sets[0].bytes.size() - 6).first<5>()),
              7'100'000u);
    EXPECT_EQ(sim->radio_state().vfo, 0);
    EXPECT_EQ(sim->radio_state().vfo_hz[0], 14'074'000u);
    EXPECT_EQ(sim->radio_state().vfo_hz[1], 7'100'000u);
    EXPECT_EQ(state.radio.active_vfo, 0);
    EXPECT_EQ(state.radio.vfos[0].hz, 14'074'000u);
    EXPECT_EQ(state.radio.vfos[1].hz, 7'100'000u);

    EXPECT_EQ(lines_of(rigctl({"f"}).output), std::vector<std::string>{"14074000"});
    EXPECT_EQ(lines_of(rigctl({"V", "VFOB", "f"}).output), std::vector<std::string>{"7100000"});
    EXPECT_TRUE(run_frames_until(state, repaint, 2s, [&] { return state.radio.active_vfo == 1; }));
    EXPECT_EQ(state.radio.vfos[1].hz, 7'100'000u);
    EXPECT_EQ(state.radio.vfos[0].hz, 14'074'000u);
    EXPECT_EQ(frequency_sets(sim->frames()).size(), 1u) << recorded_text(sim->frames());
}

// A Hamlib open finds the selected VFO by selecting A and B in turn (07 00 ... 07 01) and reading each: the
// virtual port answers from the VFO just selected, so with the radio on B it finds B, and the program
// follows without tuning anything.
TEST_F(CatClientTest, TheSelectsOfAHamlibOpenChangeNothing) {
    ASSERT_NO_FATAL_FAILURE(tune_vfo_b_then_select(7'000'000, 1));
    for (const char* expected : {"7000000", "7000000"}) {
        const auto read = rigctl({"f"});
        ASSERT_EQ(read.status, 0) << read.output;
        EXPECT_EQ(lines_of(read.output), std::vector<std::string>{expected});
    }
    run_frames_until(state, repaint, 3s, [] { return false; });
    EXPECT_TRUE(frequency_sets(sim->frames()).empty()) << recorded_text(sim->frames());
    EXPECT_EQ(sim->radio_state().vfo, 1);
    EXPECT_EQ(sim->radio_state().vfo_hz[0], 14'074'000u);
    EXPECT_EQ(sim->radio_state().vfo_hz[1], 7'000'000u);
    EXPECT_EQ(state.radio.active_vfo, 1);
    EXPECT_EQ(state.radio.vfos[0].hz, 14'074'000u);
    EXPECT_EQ(state.radio.vfos[1].hz, 7'000'000u);
}

// Rig split from a digital-mode program: the split frequency goes to the transmit VFO only, reads back at
// once, and the program shows it on VFO B.
TEST_F(CatClientTest, ASplitFrequencySetsTheTransmitVfoOnly) {
    ASSERT_NO_FATAL_FAILURE(tune_vfo_b_then_select(7'074'000, 0));
    const auto split = rigctl({"S", "1", "VFOB", "I", "7080000"});
    ASSERT_EQ(split.status, 0) << split.output;
    EXPECT_EQ(lines_of(rigctl({"i"}).output), std::vector<std::string>{"7080000"});
    EXPECT_TRUE(run_frames_until(state, repaint, 2s, [&] { return state.radio.vfos[1].hz == 7'080'000; }))
        << state.radio.vfos[1].hz;
    EXPECT_EQ(sim->radio_state().vfo_hz[1], 7'080'000u);
    EXPECT_EQ(sim->radio_state().vfo_hz[0], 14'074'000u);
    EXPECT_EQ(sim->radio_state().vfo, 0);
    EXPECT_TRUE(sim->radio_state().split);
    EXPECT_EQ(state.radio.vfos[0].hz, 14'074'000u);
    EXPECT_EQ(lines_of(rigctl({"f"}).output), std::vector<std::string>{"14074000"});
}

// A CAT program's level reaches the radio and the program's gains, and reads back; the S-meter reads the
// last reading the link received; a frequency the radio cannot tune is refused (rigctl reports the
// refusal, though its exit status stays 0).
TEST_F(CatClientTest, LevelsMetersAndRangeAreAnsweredTruthfully) {
    const auto level = rigctl({"L", "AF", "0.4", "l", "AF"});
    ASSERT_EQ(level.status, 0) << level.output;
    EXPECT_EQ(lines_of(level.output), std::vector<std::string>{"0.400000"}) << level.output;
    EXPECT_TRUE(run_frames_until(state, repaint, 2s, [&] { return sim->radio_state().levels[0x01] == 102; }))
        << int(sim->radio_state().levels[0x01]);
    EXPECT_TRUE(run_frames_until(state, repaint, 2s, [&] { return state.radio.af_gain == 102; }))
        << int(state.radio.af_gain);
    EXPECT_EQ(lines_of(rigctl({"l", "AF"}).output), std::vector<std::string>{"0.400000"});

    // The emulated radio's S-meter moves between raw 90 and 129: about S7 to S9+5 dB.
    const auto strength = rigctl({"l", "STRENGTH"});
    ASSERT_EQ(strength.status, 0) << strength.output;
    ASSERT_EQ(lines_of(strength.output).size(), 1u) << strength.output;
    const int db = std::stoi(lines_of(strength.output)[0]);
    EXPECT_GE(db, -20) << strength.output;
    EXPECT_LE(db, 10) << strength.output;
    EXPECT_GT(state.radio.meter_s, 0);

    ASSERT_NO_FATAL_FAILURE(tune_vfo_b_then_select(7'074'000, 0));
    const auto beyond = rigctl({"F", "100000000"});
    EXPECT_NE(beyond.output.find("set_freq: error"), std::string::npos) << beyond.output;
    EXPECT_NE(beyond.output.find("Command rejected by the rig"), std::string::npos) << beyond.output;
    run_frames_until(state, repaint, 1s, [] { return false; });
    EXPECT_TRUE(frequency_sets(sim->frames()).empty()) << recorded_text(sim->frames());
    EXPECT_EQ(sim->radio_state().vfo_hz[0], 14'074'000u);
    EXPECT_EQ(sim->radio_state().vfo_hz[1], 7'074'000u);
}

} // namespace
} // namespace tavirex
