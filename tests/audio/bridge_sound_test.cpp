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
using test_support::let_null_sinks_settle;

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
    let_null_sinks_settle();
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
    let_null_sinks_settle();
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
    EXPECT_LT(std::chrono::steady_clock::now() - before, kStreamCloseLimit + 500ms);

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
