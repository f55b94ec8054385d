// The bridges as the per-frame supervision drives them, through the test sound server's devices.
#include "app_test_support.h"
#include "audio/audio_bridge.h"
#include "audio/audio_layer_use.h"
#include "gui/app/audio_hooks.h"
#include "gui/app/keyer_loop.h"
#include "support/sound_server.h"

#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace tavirex::testing_support {
namespace {

using namespace std::chrono_literals;
using test_support::kCodecDevice;
using test_support::kMicrophoneDevice;
using test_support::kSpeakersDevice;

constexpr const char* kRxStarted = "Pont audio d'écoute RX activé (Transceiver -> Haut-parleurs PC)\n";
constexpr const char* kRxStopped = "Pont audio d'écoute RX désactivé\n";
constexpr const char* kTxStarted = "Pont audio d'émission TX activé (Micro PC -> Icom TX USB)\n";
constexpr const char* kTxStopped = "Pont audio d'émission TX désactivé\n";

class AudioBridges : public ::testing::Test {
  protected:
    void SetUp() override {
        TAVIREX_REQUIRE_SOUND_SERVER();
        h.state.services.console = &console;
        h.state.settings.audio_input_device = kCodecDevice;
        h.state.settings.audio_monitor_device = kSpeakersDevice;
        h.state.settings.audio_mic_device = kMicrophoneDevice;
        h.state.settings.audio_output_device = kCodecDevice;
        h.state.link.connected = h.state.link.synced = true;
    }
    void supervise() { supervise_audio_bridges(h.state, *h.repaint); }

    TempWorkingFolder folder;
    AppHarness h;
    RecordingConsole console;
};

TEST_F(AudioBridges, EachBridgeRunsExactlyWhenTheLinkAndRadioStateWantIt) {
    struct Case {
        bool connected, synced, monitor, data, ptt, rx, tx;
    };
    const Case cases[] = {
        {true, true, true, false, false, true, false},   {true, true, true, false, true, false, false},
        {true, true, true, true, true, false, true},     {true, true, false, true, true, false, true},
        {true, true, false, false, true, false, false},  {true, false, true, true, true, false, false},
        {false, false, true, true, false, false, false}, {true, true, true, true, false, true, false},
    };
    for (const auto& c : cases) {
        h.state.link.connected = c.connected;
        h.state.link.synced = c.synced;
        h.state.settings.rx_audio_monitor = c.monitor;
        h.state.radio.active().data = c.data;
        h.state.radio.ptt = c.ptt;
        supervise();
        EXPECT_EQ(h.state.audio.rx_bridge != nullptr, c.rx) << &c - cases;
        EXPECT_EQ(h.state.audio.tx_bridge != nullptr, c.tx) << &c - cases;
    }
    // Every start and stop wrote its own line, and no start failed.
    EXPECT_EQ(console.count(kRxStarted), 2u);
    EXPECT_EQ(console.count(kRxStopped), 1u);
    EXPECT_EQ(console.count(kTxStarted), 1u);
    EXPECT_EQ(console.count(kTxStopped), 1u);
    EXPECT_EQ(console.count("Échec"), 0u);
    stop_rx_bridge(h.state);
    EXPECT_EQ(h.state.audio.rx_bridge, nullptr);
}

TEST_F(AudioBridges, TxBridgeCarriesTheMicrophoneToTheCodecInDataModeWithPtt) {
    h.state.radio.active().data = h.state.radio.ptt = true;
    supervise();
    ASSERT_NE(h.state.audio.tx_bridge, nullptr);
    // An idle null sink finishes its 2 s block first, and the bridge holds what that block left queued until
    // it has lasted three seconds (it never trims a block that may yet drain).
    std::this_thread::sleep_for(6s);
    const auto tone = folder.path() / "tone.wav";
    const auto raw = folder.path() / "codec.raw";
    ASSERT_TRUE(test_support::make_tone(tone, 1000, 3.0, 44100, 2));
    test_support::Recording recording("usb_codec_playback.monitor", raw);
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(test_support::play_into("pc_microphone_feed", tone));
    recording.stop();
    const auto stats = test_support::tone_stats(raw, 1.0, 1.0);
    ASSERT_TRUE(stats);
    EXPECT_NEAR(stats->rough_frequency, 1000, 20);
    EXPECT_NEAR(stats->rms_amplitude, 0.35, 0.05);
    h.state.radio.ptt = false; // PTT released: the TX bridge stops in the next frame
    supervise();
    EXPECT_EQ(h.state.audio.tx_bridge, nullptr);
    EXPECT_EQ(console.count(kTxStopped), 1u);
}

// The keyer's message goes out alone: while its phase transmits (PTT and DATA on) the microphone does not
// reach the codec; under the operator's own PTT it does.
TEST_F(AudioBridges, TheMicrophoneIsOffTheAirWhileTheKeyerTransmitsAndOnUnderTheOperatorsPtt) {
    const auto tone = folder.path() / "tone.wav";
    ASSERT_TRUE(test_support::make_tone(tone, 1000, 3.0, 44100, 2));
    struct Case {
        const char* name;
        bool keyer;
        double rms;
    };
    for (const Case c : {Case{"keyer phase", true, 0.0}, Case{"operator's PTT", false, 0.35}}) {
        SCOPED_TRACE(c.name);
        if (c.keyer) {
            h.state.keyer.slots[0].mp3path = ""; // a silent message: what the codec gets is the microphone's
            start_keyer_loop(h.state.keyer);
            keyer_tick(h.state, *h.repaint);
            ASSERT_EQ(h.state.keyer.phase, KeyerPhase::Transmitting);
        } else {
            h.state.radio.active().data = h.state.radio.ptt = true;
        }
        EXPECT_TRUE(h.state.radio.ptt && h.state.radio.active().data);
        supervise();
        EXPECT_EQ(h.state.audio.tx_bridge != nullptr, !c.keyer);
        // An idle null sink finishes its 2 s block first (see the test above).
        std::this_thread::sleep_for(6s);
        const auto raw = folder.path() / (std::string(c.keyer ? "keyer" : "operator") + ".raw");
        test_support::Recording recording("usb_codec_playback.monitor", raw);
        std::this_thread::sleep_for(200ms);
        ASSERT_TRUE(test_support::play_into("pc_microphone_feed", tone));
        recording.stop();
        const auto stats = test_support::tone_stats(raw, 1.0, 1.0);
        ASSERT_TRUE(stats);
        EXPECT_NEAR(stats->rms_amplitude, c.rms, 0.05);
        if (c.keyer) stop_keyer_loop(h.state);
        h.state.radio.ptt = false;
        supervise();
        EXPECT_EQ(h.state.audio.tx_bridge, nullptr);
    }
}

TEST_F(AudioBridges, MissingDeviceIsRetriedWithBackOffAndReportedOncePerChange) {
    h.state.settings.rx_audio_monitor = true;
    h.state.settings.audio_input_device = "Gone codec";
    const std::string line =
        "Échec de l'activation du retour d'écoute RX : Périphérique de réception audio RX introuvable\n";
    int tries = 0;
    for (int frame = 0; frame < 200; ++frame) { // 20 s of frames, 100 ms apart
        const auto next = h.state.audio.bridge_supervision.rx.next_attempt();
        if (!next || h.clock.now() >= *next) ++tries;
        supervise();
        h.advance(100ms);
    }
    EXPECT_EQ(tries, 5); // at 0, 1, 3, 7 and 15 s
    EXPECT_EQ(console.count(line), 1u);
    ASSERT_FALSE(h.repaint->delays.empty()); // a frame is asked for when the next try is due
    EXPECT_LE(h.repaint->delays.back(), 16000ms);
    // Another failure text is written; the device found again starts the bridge at the next try.
    h.state.settings.audio_monitor_device = "Gone speakers";
    h.state.settings.audio_input_device = kCodecDevice;
    h.advance(20s);
    supervise();
    EXPECT_EQ(console.count("Périphérique d'écoute audio PC introuvable"), 1u);
    h.state.settings.audio_monitor_device = kSpeakersDevice;
    h.advance(30s);
    supervise();
    EXPECT_NE(h.state.audio.rx_bridge, nullptr);
}

TEST_F(AudioBridges, UnpluggedCodecStopsTheBridgeAndIsPickedUpWhenItReturns) {
    test_support::PluggableCodec codec("app" + std::to_string(::getpid()));
    h.state.settings.audio_input_device = codec.description();
    h.state.settings.rx_audio_monitor = true;
    // At most 10 s of real time; the supervision's clock may run faster, so that the retries, which back off
    // while the codec is away, come due however long the sound server took to notice.
    auto frames_until = [&](auto done, Duration step = 50ms) {
        for (int i = 0; i < 200 && !done(); ++i) {
            std::this_thread::sleep_for(50ms);
            h.advance(step);
            supervise();
        }
        return done();
    };
    ASSERT_TRUE(frames_until([&] { return h.state.audio.rx_bridge != nullptr; }));
    codec.unplug();
    const auto unplugged = std::chrono::steady_clock::now();
    ASSERT_TRUE(frames_until([&] { return h.state.audio.rx_bridge == nullptr; }));
    EXPECT_LT(std::chrono::steady_clock::now() - unplugged, 8s); // nothing hangs
    EXPECT_EQ(console.count("Erreur flux capture RX : périphérique audio déconnecté\n"), 1u);
    EXPECT_EQ(console.count(kRxStopped), 1u);
    // Away long enough for the retries to back off past two seconds.
    ASSERT_FALSE(frames_until([] { return false; }, 500ms));
    ASSERT_TRUE(codec.plug());
    // The server's report of the device added brings it back at once, in real time.
    const auto plugged = std::chrono::steady_clock::now();
    ASSERT_TRUE(frames_until([&] { return h.state.audio.rx_bridge != nullptr; }, 50ms));
    EXPECT_LT(std::chrono::steady_clock::now() - plugged, 2s);
    EXPECT_EQ(console.count(kRxStarted), 2u);
    EXPECT_LE(console.count("Échec de l'activation du retour d'écoute RX"), 1u);
}

// With no sound server the bridge's line names the layer's cause, not a missing device; a server that
// appears brings the bridge up within two seconds, whatever the retries' back-off.
TEST_F(AudioBridges, NoServerIsNamedAndAServerThatAppearsIsUsedAtOnce) {
    ASSERT_FALSE(AudioLayerUse::running());
    const std::string shared = std::getenv("PULSE_SERVER");
    const auto nowhere = folder.path() / "no-server";
    ::setenv("PULSE_SERVER", ("unix:" + nowhere.string()).c_str(), 1);
    h.state.settings.rx_audio_monitor = true;
    h.state.settings.audio_input_device = "Server Test CODEC";
    h.state.settings.audio_monitor_device = "Par défaut";
    for (int i = 0; i < 100; ++i) { // 50 s of frames: the retries back off to their longest
        supervise();
        h.advance(500ms);
    }
    EXPECT_EQ(h.state.audio.rx_bridge, nullptr);
    EXPECT_EQ(console.count("Échec de l'activation du retour d'écoute RX : couche audio indisponible : "
                            "Connection refused\n"),
              1u);
    EXPECT_EQ(console.count("introuvable"), 0u);
    {
        test_support::PrivateSoundServer server(
            {"load-module module-null-sink sink_name=server_feed rate=48000 channels=1",
             "load-module module-remap-source source_name=server_codec master=server_feed.monitor channels=1 "
             "source_properties=device.description=\"Server\\ Test\\ CODEC\"",
             "load-module module-null-sink sink_name=server_speakers"});
        ASSERT_TRUE(server.ready());
        const auto ready = std::chrono::steady_clock::now();
        for (int i = 0; i < 100 && !h.state.audio.rx_bridge; ++i) {
            std::this_thread::sleep_for(50ms);
            h.advance(50ms);
            supervise();
        }
        EXPECT_NE(h.state.audio.rx_bridge, nullptr);
        EXPECT_LT(std::chrono::steady_clock::now() - ready, 2s);
        stop_rx_bridge(h.state);
        h.state.settings.rx_audio_monitor = false;
        supervise(); // lets go of the layer before the server goes
    }
    ::setenv("PULSE_SERVER", shared.c_str(), 1);
}

// The configuration window with no cards yet and the keyer's open card list list on every frame: the audio
// layer stays up through those frames rather than starting again for each, and stops after the first frame
// that lists nothing.
TEST_F(AudioBridges, EveryFrameListingsKeepTheAudioLayerOnlyWhileTheyLast) {
    ASSERT_FALSE(AudioLayerUse::running());
    for (int frame = 0; frame < 3; ++frame) {
        hold_audio_layer_this_frame(h.state);
        refresh_sound_cards(h.state);
        end_audio_layer_frame(h.state);
        EXPECT_TRUE(AudioLayerUse::running());
    }
    EXPECT_FALSE(h.state.audio.output_device_list.empty());
    end_audio_layer_frame(h.state);
    EXPECT_FALSE(AudioLayerUse::running());
}

} // namespace
} // namespace tavirex::testing_support
