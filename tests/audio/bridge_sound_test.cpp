#include "audio/audio_bridge.h"
#include "audio/sound_server_fixture.h"
#include "support/sound_server.h"

#include <cmath>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace tavirex {
namespace {

using namespace std::chrono_literals;
using test_support::kCodecDevice;
using test_support::kMicrophoneDevice;
using test_support::kSpeakersDevice;
using test_support::let_bridge_settle;

class BridgeSound : public test_support::SoundServerFixture {
  protected:
    RecordingConsole console_;
};

// Plays a 1 kHz tone into `feed` and records `monitor` meanwhile; the middle second's stat.
std::optional<test_support::ToneStats> tone_through(const std::string& feed, const std::string& monitor,
                                                    const std::filesystem::path& folder) {
    const auto tone = folder / "tone_1k.wav";
    const auto raw = folder / ("recorded_" + monitor + ".raw");
    if (!test_support::make_tone(tone, 1000, 3.0)) return std::nullopt;
    test_support::Recording recording(monitor, raw);
    if (!recording.running()) return std::nullopt;
    std::this_thread::sleep_for(200ms);
    const bool played = test_support::play_into(feed, tone);
    recording.stop();
    if (!played) return std::nullopt;
    return test_support::tone_stats(raw, 1.0, 1.0);
}

TEST_F(BridgeSound, RxBridgePlaysTheCodecOnTheSpeakersAtTheCodecRate) {
    auto bridge = start_audio_bridge(BridgeKind::Rx, kCodecDevice, kSpeakersDevice, console_);
    ASSERT_TRUE(bridge.ok()) << bridge.error();
    let_bridge_settle();
    const std::uint64_t dropped_before = (*bridge)->queue().dropped_full();
    // The codec side is 48 kHz mono, the speakers 44.1 kHz stereo: the playback runs at the capture's format.
    EXPECT_EQ((*bridge)->format().rate, 48000);
    EXPECT_EQ((*bridge)->format().channels, 1);
    const auto stats = tone_through("receiver_feed", "pc_speakers.monitor", folder_);
    ASSERT_TRUE(stats);
    EXPECT_NEAR(stats->rough_frequency, 1000, 20);
    EXPECT_NEAR(stats->rms_amplitude, 0.5 / std::sqrt(2.0), 0.05);
    EXPECT_EQ((*bridge)->queue().dropped_full(), dropped_before); // the queue never filled up
    stop_audio_bridge(std::move(*bridge), console_);
    EXPECT_EQ(console_.count("Pont audio d'écoute RX activé (Transceiver -> Haut-parleurs PC)\n"), 1u);
    EXPECT_EQ(console_.count("Pont audio d'écoute RX désactivé\n"), 1u);
    // Stopped: the speakers hear nothing more.
    const auto after = tone_through("receiver_feed", "pc_speakers.monitor", folder_);
    ASSERT_TRUE(after);
    EXPECT_LT(after->maximum_amplitude, 0.01);
}

TEST_F(BridgeSound, MissingDevicesNameTheirSide) {
    struct Case {
        BridgeKind kind;
        std::string capture, playback, error;
    };
    const Case cases[] = {
        {BridgeKind::Rx, "Gone", "Gone either", "Périphérique de réception audio RX introuvable"},
        {BridgeKind::Rx, kCodecDevice, "Gone", "Périphérique d'écoute audio PC introuvable"},
        {BridgeKind::Tx, "Gone", kCodecDevice, "Microphone d'entrée PC introuvable"},
        {BridgeKind::Tx, "", "Gone", "Carte son Icom d'émission TX introuvable"},
    };
    for (const auto& c : cases) {
        auto bridge = start_audio_bridge(c.kind, c.capture, c.playback, console_);
        ASSERT_FALSE(bridge.ok());
        EXPECT_EQ(bridge.error(), c.error);
    }
    EXPECT_TRUE(console_.lines().empty());
}

TEST_F(BridgeSound, DefaultDevicesServeBlankAndDefaultTexts) {
    // The default input is the PC microphone and the default output the PC speakers.
    auto bridge = start_audio_bridge(BridgeKind::Tx, "Par défaut", "   ", console_);
    ASSERT_TRUE(bridge.ok()) << bridge.error();
    let_bridge_settle();
    const auto stats = tone_through("pc_microphone_feed", "pc_speakers.monitor", folder_);
    ASSERT_TRUE(stats);
    EXPECT_NEAR(stats->rough_frequency, 1000, 20);
}

} // namespace
} // namespace tavirex

namespace tavirex {
namespace {

// Waits up to `limit` for `ready`, looking every 50 ms.
template <class F> bool eventually(F ready, std::chrono::milliseconds limit = 10s) {
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
        if (ready()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return ready();
}

bool input_listed(const std::string& name) {
    for (const auto& device : list_device_descriptions(AudioDirection::Input))
        if (device && device->name == name) return true;
    return false;
}

TEST_F(BridgeSound, UnpluggedCodecIsReportedAndStopsWithoutHanging) {
    test_support::PluggableCodec codec(std::to_string(::getpid()));
    ASSERT_TRUE(eventually([&] { return input_listed(codec.description()); }));
    auto bridge = start_audio_bridge(BridgeKind::Rx, codec.description(), kSpeakersDevice, console_);
    ASSERT_TRUE(bridge.ok()) << bridge.error();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ((*bridge)->lost_stream_error(), std::nullopt);

    codec.unplug();
    ASSERT_TRUE(eventually([&] { return (*bridge)->lost_stream_error().has_value(); }));
    EXPECT_EQ((*bridge)->lost_stream_error(), "Erreur flux capture RX : périphérique audio déconnecté");
    const auto before = std::chrono::steady_clock::now();
    stop_audio_bridge(std::move(*bridge), console_);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms);

    // Gone from the list, the text finds nothing; plugged in again, it is found and runs.
    ASSERT_TRUE(eventually([&] { return !input_listed(codec.description()); }));
    auto missing = start_audio_bridge(BridgeKind::Rx, codec.description(), kSpeakersDevice, console_);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "Périphérique de réception audio RX introuvable");
    ASSERT_TRUE(codec.plug());
    ASSERT_TRUE(eventually([&] { return input_listed(codec.description()); }));
    auto again = start_audio_bridge(BridgeKind::Rx, codec.description(), kSpeakersDevice, console_);
    ASSERT_TRUE(again.ok()) << again.error();
}

} // namespace
} // namespace tavirex

namespace tavirex {
namespace {

// The seconds of sound in a raw recording: from its first to its last sound, and with every silence longer
// than 5 ms taken out as well.
struct SoundLength {
    double spread = 0;
    double heard = 0;
};
std::optional<SoundLength> sound_length(const std::filesystem::path& raw) {
    using test_support::recording_stat;
    using test_support::stat_field;
    const auto ends = recording_stat(
        raw, {"silence", "1", "0.001", "2%", "reverse", "silence", "1", "0.001", "2%", "reverse"});
    const auto inner = recording_stat(raw, {"silence", "1", "0.001", "2%", "-1", "0.005", "2%"});
    if (!ends || !inner) return std::nullopt;
    return SoundLength{stat_field(*ends, "Length \\(seconds\\)"), stat_field(*inner, "Length \\(seconds\\)")};
}

TEST_F(BridgeSound, RxBridgeCarriesATenSecondToneWholeWithoutGaps) {
    auto bridge = start_audio_bridge(BridgeKind::Rx, kCodecDevice, kSpeakersDevice, console_);
    ASSERT_TRUE(bridge.ok()) << bridge.error();
    let_bridge_settle();
    const auto tone = folder_ / "tone_10s.wav";
    const auto raw = folder_ / "speakers.raw";
    ASSERT_TRUE(test_support::make_tone(tone, 1000, 10.0));
    test_support::Recording recording("pc_speakers.monitor", raw);
    ASSERT_TRUE(recording.running());
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(test_support::play_into("receiver_feed", tone));
    std::this_thread::sleep_for(500ms);
    recording.stop();
    const auto length = sound_length(raw);
    ASSERT_TRUE(length);
    // Every second of the tone, in one piece: a lost period or a silence of more than 5 ms shortens the
    // sound heard; a trimmed block shortens it too, and silences spread it. The margins leave room for a
    // loaded machine's late callback or two (the benchmark measures the real figures).
    EXPECT_GT(length->heard, 9.8);
    EXPECT_GT(length->spread, 9.85);
    EXPECT_LT(length->spread, 10.2);
    EXPECT_GT(length->heard, length->spread - 0.15);
}

TEST_F(BridgeSound, EverySinkUnloadedWhileABridgeRunsIsReportedAndFindsNothingAfter) {
    const std::vector<std::string> devices{
        "load-module module-null-sink sink_name=speakers sink_properties=device.description=Speakers",
        "load-module module-null-sink sink_name=feed rate=48000 channels=1",
        "load-module module-remap-source source_name=codec master=feed.monitor channels=1 "
        "source_properties=device.description=CODEC",
        "set-default-sink speakers"};
    test_support::PrivateSoundServer server(devices);
    ASSERT_TRUE(server.ready());
    {
        auto bridge = start_audio_bridge(BridgeKind::Rx, "CODEC", "Speakers", console_);
        ASSERT_TRUE(bridge.ok()) << bridge.error();
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ((*bridge)->lost_stream_error(), std::nullopt);
        ASSERT_TRUE(server.unload_every_sink());
        ASSERT_TRUE(eventually([&] { return (*bridge)->lost_stream_error().has_value(); }));
        const auto error = (*bridge)->lost_stream_error();
        EXPECT_TRUE(error == "Erreur flux capture RX : périphérique audio déconnecté" ||
                    error == "Erreur flux écoute PC : périphérique audio déconnecté")
            << *error;
        stop_audio_bridge(std::move(*bridge), console_);
    }
    // No device at all: the lists are empty, there is no default, and a start names what is missing.
    EXPECT_TRUE(list_device_descriptions(AudioDirection::Output).empty());
    EXPECT_FALSE(default_audio_device(AudioDirection::Output));
    auto again = start_audio_bridge(BridgeKind::Rx, "CODEC", "Par défaut", console_);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error(), "Périphérique de réception audio RX introuvable");
    auto playback_only = start_audio_bridge(BridgeKind::Tx, "Par défaut", "", console_);
    ASSERT_FALSE(playback_only.ok());
    EXPECT_EQ(playback_only.error(), "Microphone d'entrée PC introuvable");
}

} // namespace
} // namespace tavirex
