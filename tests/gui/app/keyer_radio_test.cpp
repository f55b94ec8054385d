// A keyer run end to end below the windows: the state linked through the real serial link thread to the
// emulated radio on a pseudo-terminal, the slot's MP3 (made by the test with lame) played on the radio codec
// of the test sound server. The radio must get PTT on (1C 00 01) at the start and PTT off (1C 00 00) at the
// end of each transmit phase within 100 ms, and the codec must carry the sound of each phase, never before
// the radio was keyed. Beside, the routing line of each phase on a sound server of the test's own.

#include "app_test_support.h"
#include "audio/keyer_device_lookup.h"
#include "civ-sim/civ_simulator.h"
#include "comm/command_encoder.h"
#include "gui/app/audio_hooks.h"
#include "gui/app/frame_core.h"
#include "gui/app/keyer_loop.h"
#include "gui/app/link_control.h"
#include "support/dated_recording.h"
#include "support/mp3_files.h"
#include "support/sound_server.h"

#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <thread>

namespace tavirex {
namespace {

using namespace std::chrono_literals;
using civsim::CivSimulator;
using civsim::RecordedFrame;
using testing_support::TempWorkingFolder;

// A change of PTT as a frame made it: the frame's start and end.
struct Edge {
    Instant at;
    Instant frame_end;
    bool on;
};

// The instants at which the radio received `frame`.
std::vector<Instant> arrivals(const std::vector<RecordedFrame>& frames, const CivFrame& frame) {
    std::vector<Instant> out;
    for (const auto& f : frames)
        if (f.bytes == frame) out.push_back(f.at);
    return out;
}

struct Heard {
    double seconds = 0;
    double rms = 0;
};

// The sound in a raw recording, every silence longer than 0.2 s taken out: its length and level.
std::optional<Heard> heard_in(const std::filesystem::path& raw) {
    const auto output = test_support::run_for_output(
        {"sox",        "-t", "raw",     "-r", "48000", "-e", "signed", "-b",  "16", "-c",  "1",
         raw.string(), "-n", "silence", "1",  "0.005", "2%", "-1",     "0.2", "2%", "stat"});
    if (!output || output->exit_code != 0) return std::nullopt;
    auto field = [&](const char* pattern) {
        std::smatch match;
        return std::regex_search(output->text, match, std::regex(pattern)) ? std::stod(match[1]) : -1.0;
    };
    return Heard{field(R"(Length \(seconds\):\s*([0-9.]+))"), field(R"(RMS\s+amplitude:\s*([0-9.]+))")};
}

class KeyerRadioTest : public testing::Test {
  protected:
    void SetUp() override {
        TAVIREX_REQUIRE_SOUND_SERVER();
        auto started = CivSimulator::start({});
        ASSERT_TRUE(started.ok()) << started.error();
        sim = std::move(*started);
        state.settings.port_name = sim->port_path();
        state.link.last_local_change = state.now() - 1h;
    }
    void TearDown() override {
        if (state.link.connected) disconnect(state);
    }
    // Frames every 10 ms for `length`, noting each change of PTT as the frame saw it.
    void run_frames(Duration length) {
        for (const auto end = std::chrono::steady_clock::now() + length;
             std::chrono::steady_clock::now() < end;) {
            const bool before = state.radio.ptt;
            const Instant frame_start = state.now();
            run_frame_core(state, repaint, {});
            if (state.radio.ptt != before) edges.push_back({frame_start, state.now(), state.radio.ptt});
            std::this_thread::sleep_for(10ms);
        }
    }

    bool run_frames_until_synced() {
        for (int i = 0; i < 800 && !state.link.synced; ++i)
            run_frames(10ms);
        return state.link.synced;
    }

    TempWorkingFolder folder;
    std::unique_ptr<CivSimulator> sim;
    AppState state;
    std::shared_ptr<RepaintHandle> repaint = std::make_shared<NullRepaint>();
    std::vector<Edge> edges;
};

TEST_F(KeyerRadioTest, EachTransmitPhaseKeysTheRadioAndPlaysTheFileOnTheCodec) {
    const auto mp3 = folder.path() / "cq.mp3";
    ASSERT_TRUE(test_support::make_mp3_tone(mp3, 1.5, 44100, 1));
    KeyerSlot& slot = state.keyer.slots[0];
    slot.mp3path = mp3.string();
    slot.duration = 2;
    slot.interval = 2;
    slot.datamode = true;

    ASSERT_TRUE(connect(state, repaint).ok());
    const auto raw = folder.path() / "codec.raw";
    test_support::Recording recording("usb_codec_playback.monitor", raw);
    ASSERT_TRUE(recording.running());
    ASSERT_TRUE(run_frames_until_synced());
    run_frames(2500ms); // the state push ends, and the idle null sink's monitor settles
    sim->clear_frames();

    start_keyer_loop(state.keyer);
    run_frames(7s); // transmit, wait, transmit, and into the second wait
    stop_keyer_loop(state);
    run_frames(1s);
    recording.stop();
    EXPECT_FALSE(state.keyer.keyer_error) << *state.keyer.keyer_error;

    ASSERT_EQ(edges.size(), 4u); // on, off, on, off
    const auto frames = sim->frames();
    const auto on =
        arrivals(frames, build_civ_frame(sim->address(), 0x1C, 0x00, std::vector<std::uint8_t>{1}));
    const auto off =
        arrivals(frames, build_civ_frame(sim->address(), 0x1C, 0x00, std::vector<std::uint8_t>{0}));
    ASSERT_EQ(on.size(), 2u);
    ASSERT_GE(off.size(), 2u); // the stop sends one more
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Edge& key = edges[2 * i];
        const Edge& unkey = edges[2 * i + 1];
        EXPECT_TRUE(key.on && !unkey.on);
        // Each frame reaches the radio within 100 ms of the frame that made the edge (a transmit phase's
        // frame first makes sure its sound will play, then keys).
        EXPECT_GE(on[i], key.at);
        EXPECT_LE(on[i], key.frame_end + 100ms);
        EXPECT_GE(off[i], unkey.at);
        EXPECT_LE(off[i], unkey.frame_end + 100ms);
        // The phase lasted the slot's two seconds, to within a frame.
        EXPECT_NEAR(std::chrono::duration<double>(unkey.at - key.at).count(), 2.0, 0.15);
    }
    // DATA went on before each PTT on, and the stop took it off.
    const RememberedLinkState remembered;
    const auto data_on =
        encode_command(make_flag_command(RadioCommandKind::SetDataMode, true), sim->address(), remembered)
            .frames;
    ASSERT_FALSE(data_on.empty());
    const auto data_arrivals = arrivals(frames, data_on.front());
    ASSERT_EQ(data_arrivals.size(), 2u);
    EXPECT_LE(data_arrivals[0], on[0]);
    EXPECT_LE(data_arrivals[1], on[1]);
    EXPECT_FALSE(state.radio.active().data);

    // Two whole 1.5 s sounds at the file's level reached the codec.
    const auto heard = heard_in(raw);
    ASSERT_TRUE(heard);
    // A late callback on a loaded machine stretches a sound a little; a cut or missing one is shorter.
    EXPECT_GT(heard->seconds, 2.8);
    EXPECT_LT(heard->seconds, 3.8);
    EXPECT_NEAR(heard->rms, 0.5 / std::sqrt(2.0), 0.05);
}

// The sound of each phase reaches the codec after the PTT on has reached the radio: the recording is dated
// by the sound server, the frames by the emulated radio, both on the steady clock.
TEST_F(KeyerRadioTest, EachOfTenSoundsStartsAfterThePttReachedTheRadio) {
    const auto mp3 = folder.path() / "cq.mp3";
    ASSERT_TRUE(test_support::make_mp3_tone(mp3, 0.6, 48000, 1));
    KeyerSlot& slot = state.keyer.slots[0];
    slot.mp3path = mp3.string();
    slot.duration = 1;
    slot.interval = 1;
    slot.datamode = true;
    ASSERT_TRUE(connect(state, repaint).ok());
    ASSERT_TRUE(run_frames_until_synced());
    test_support::DatedRecording recording("usb_codec_playback.monitor");
    ASSERT_TRUE(recording.running());
    run_frames(2500ms);
    sim->clear_frames();
    start_keyer_loop(state.keyer);
    run_frames(19500ms); // ten phases of a second, a second apart
    stop_keyer_loop(state);
    run_frames(500ms);
    recording.stop();
    EXPECT_FALSE(state.keyer.keyer_error) << *state.keyer.keyer_error;

    const auto on =
        arrivals(sim->frames(), build_civ_frame(sim->address(), 0x1C, 0x00, std::vector<std::uint8_t>{1}));
    const auto sounds = recording.onsets(0.1, 300ms);
    ASSERT_EQ(on.size(), 10u);
    ASSERT_EQ(sounds.size(), 10u);
    for (std::size_t i = 0; i < on.size(); ++i) {
        const auto key_to_sound = std::chrono::duration_cast<std::chrono::microseconds>(sounds[i] - on[i]);
        SCOPED_TRACE(testing::Message()
                     << "cycle " << i << ": key to sound " << key_to_sound.count() << " us");
        EXPECT_GE(key_to_sound.count(), 0);
        EXPECT_LT(key_to_sound, 300ms); // and not long after
    }
}

TEST_F(KeyerRadioTest, AMissingFileNeverKeysTheRadio) {
    state.keyer.slots[0].mp3path = (folder.path() / "missing.mp3").string();
    ASSERT_TRUE(connect(state, repaint).ok());
    ASSERT_TRUE(run_frames_until_synced());
    run_frames(500ms);
    sim->clear_frames();
    start_keyer_loop(state.keyer);
    run_frames(500ms);
    EXPECT_FALSE(state.keyer.loop_running);
    ASSERT_TRUE(state.keyer.keyer_error);
    EXPECT_NE(state.keyer.keyer_error->find("No such file or directory"), std::string::npos);
    const auto on =
        arrivals(sim->frames(), build_civ_frame(sim->address(), 0x1C, 0x00, std::vector<std::uint8_t>{1}));
    EXPECT_TRUE(on.empty());
    EXPECT_TRUE(edges.empty());
}

} // namespace
} // namespace tavirex

namespace tavirex {
namespace {

using testing_support::TempWorkingFolder;

// The routing line is worked out at each transmit phase from the device its sound opened on; only the
// radio's codec is shown in the radio's colour. A sound server of the test's own, whose codec sink is
// unloaded before the loop starts: the line computed earlier named the codec, the phase plays elsewhere.
TEST(KeyerRoutingTest, EachPhaseSaysWhereItsSoundGoes) {
    TAVIREX_REQUIRE_SOUND_SERVER();
    TempWorkingFolder folder;
    const auto mp3 = folder.path() / "cq.mp3";
    ASSERT_TRUE(test_support::make_mp3_tone(mp3, 0.5));
    const std::string codec =
        "load-module module-null-sink sink_name=usb_codec_playback rate=48000 channels=1 "
        "sink_properties=device.description=\"USB\\ Audio\\ CODEC\\ Analog\\ Stereo\"";
    const std::string speakers = "load-module module-null-sink sink_name=pc_speakers "
                                 "sink_properties=device.description=\"Built-in\\ Audio\\ Analog\\ Stereo\"";
    struct Case {
        const char* name;
        std::vector<std::string> unloaded; // sink names unloaded once the line was first worked out
        std::string line;
        bool radio_colour;
        bool plays;
    };
    const Case cases[] = {
        {"codec present", {}, "Auto (Icom) : USB Audio CODEC Analog Stereo (usb_codec_playback)", true, true},
        {"codec gone",
         {"usb_codec_playback"},
         "Système (Défaut) : Built-in Audio Analog Stereo (pc_speakers)",
         false,
         true},
        {"no output", {"usb_codec_playback", "pc_speakers"}, "Aucune carte son détectée !", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::PrivateSoundServer server({speakers, codec, "set-default-sink pc_speakers"});
        ASSERT_TRUE(server.ready());
        AppState state;
        state.keyer.slots[0].mp3path = mp3.string();
        update_routing_status(state.keyer);
        EXPECT_EQ(state.keyer.routing_status,
                  "Auto (Icom) : USB Audio CODEC Analog Stereo (usb_codec_playback)");
        for (const auto& sink : c.unloaded) {
            const auto modules = test_support::run_for_output({"pactl", "list", "short", "modules"});
            ASSERT_TRUE(modules);
            std::istringstream lines(modules->text);
            for (std::string line; std::getline(lines, line);) {
                if (line.find("sink_name=" + sink + " ") == std::string::npos) continue;
                ASSERT_TRUE(
                    test_support::run_tool({"pactl", "unload-module", line.substr(0, line.find('\t'))}));
            }
        }
        NullRepaint repaint;
        start_keyer_loop(state.keyer);
        keyer_tick(state, repaint); // not connected: the phase and its sound begin at once
        EXPECT_EQ(state.keyer.loop_running, c.plays);
        EXPECT_EQ(state.keyer.routing_status, c.line);
        EXPECT_EQ(routing_status_names_radio(state.keyer.routing_status), c.radio_colour);
        stop_keyer_loop(state);
    }
}

} // namespace
} // namespace tavirex
