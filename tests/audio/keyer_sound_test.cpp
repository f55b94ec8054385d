// The keyer's sound through the test sound server: an MP3 made by the test, played on the card the keyer's
// choice names, recorded from that card's monitor with parec and measured with sox.

#include "audio/audio_devices.h"
#include "audio/keyer_device_lookup.h"
#include "audio/keyer_playback.h"
#include "audio/sound_server_fixture.h"
#include "support/mp3_files.h"
#include "support/sound_server.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace tavirex {
namespace {

using namespace std::chrono_literals;

class KeyerSound : public test_support::SoundServerFixture {};

// The length of the sound in a raw recording (leading and trailing silence cut) and its level.
struct Heard {
    double seconds = 0;
    double rms = 0;
    double frequency = 0;
};
std::optional<Heard> heard_in(const std::filesystem::path& raw) {
    // The silence is cut at the start, then the sound is reversed to cut it at the end too.
    const auto stat = test_support::recording_stat(
        raw, {"silence", "1", "0.005", "2%", "reverse", "silence", "1", "0.005", "2%", "reverse"});
    if (!stat) return std::nullopt;
    using test_support::stat_field;
    return Heard{stat_field(*stat, "Length \\(seconds\\)"), stat_field(*stat, "RMS\\s+amplitude"),
                 stat_field(*stat, "Rough\\s+frequency")};
}

// Plays `file` on the keyer's choice for `hold`, recording `monitor` meanwhile.
std::optional<Heard> play_and_record(const std::string& file, std::string_view choice,
                                     const std::string& monitor, std::chrono::milliseconds hold,
                                     const std::filesystem::path& raw) {
    test_support::Recording recording(monitor, raw);
    if (!recording.running()) return std::nullopt;
    test_support::let_null_sinks_settle();
    {
        PreparedSound prepared = device_keyer_sound().prepare(file, choice);
        if (auto* error = std::get_if<KeyerSoundError>(&prepared)) {
            ADD_FAILURE() << error->text;
            return std::nullopt;
        }
        auto playback = std::get<std::shared_ptr<KeyerPlayback>>(prepared);
        if (Status started = playback->start(); !started) {
            ADD_FAILURE() << started.error();
            return std::nullopt;
        }
        std::this_thread::sleep_for(hold);
    }
    std::this_thread::sleep_for(1s);
    recording.stop();
    return heard_in(raw);
}

TEST_F(KeyerSound, TheFilePlaysWholeOnTheRadioCodec) {
    const auto mp3 = folder_ / "cq.mp3";
    ASSERT_TRUE(test_support::make_mp3_tone(mp3, 1.5, 44100, 2)); // converted to the codec's 48 kHz mono
    const auto heard = play_and_record(mp3.string(), kAutomaticKeyerDevice, "usb_codec_playback.monitor",
                                       2500ms, folder_ / "a.raw");
    ASSERT_TRUE(heard);
    // A late callback on a loaded machine stretches the sound a little; a cut one is shorter.
    EXPECT_GT(heard->seconds, 1.4);
    EXPECT_LT(heard->seconds, 1.9);
    EXPECT_NEAR(heard->rms, 0.5 / std::sqrt(2.0), 0.05);
    EXPECT_NEAR(heard->frequency, 1000, 30);
}

TEST_F(KeyerSound, DroppingThePlaybackCutsTheSound) {
    const auto mp3 = folder_ / "long.mp3";
    ASSERT_TRUE(test_support::make_mp3_tone(mp3, 6.0));
    const auto heard = play_and_record(mp3.string(), kAutomaticKeyerDevice, "usb_codec_playback.monitor",
                                       1500ms, folder_ / "b.raw");
    ASSERT_TRUE(heard);
    EXPECT_GT(heard->seconds, 1.0);
    EXPECT_LT(heard->seconds, 2.5);
}

// A sound played at most for its phase's length: the card plays that much and the playback then says it has
// played all of it (the server drained the stream), not before.
TEST_F(KeyerSound, ASoundHeldToItsPhaseSaysWhenItHasBeenPlayedOut) {
    const auto mp3 = folder_ / "long.mp3";
    ASSERT_TRUE(test_support::make_mp3_tone(mp3, 6.0));
    const auto raw = folder_ / "d.raw";
    test_support::Recording recording("usb_codec_playback.monitor", raw);
    ASSERT_TRUE(recording.running());
    test_support::let_null_sinks_settle();
    {
        PreparedSound prepared = device_keyer_sound().prepare(mp3.string(), kAutomaticKeyerDevice);
        ASSERT_TRUE(std::holds_alternative<std::shared_ptr<KeyerPlayback>>(prepared));
        auto playback = std::get<std::shared_ptr<KeyerPlayback>>(prepared);
        playback->play_at_most(1s);
        const auto started_at = std::chrono::steady_clock::now();
        ASSERT_TRUE(playback->start());
        EXPECT_FALSE(playback->played());
        const auto until = started_at + 5s;
        while (!playback->played() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(playback->played());
        EXPECT_GE(std::chrono::steady_clock::now() - started_at, 1s);
    }
    std::this_thread::sleep_for(1s);
    recording.stop();
    const auto heard = heard_in(raw);
    ASSERT_TRUE(heard);
    EXPECT_GT(heard->seconds, 0.95);
    EXPECT_LT(heard->seconds, 1.3);
}

TEST_F(KeyerSound, AChoiceThatFindsNothingPlaysOnTheDefaultOutput) {
    const auto mp3 = folder_ / "cq.mp3";
    ASSERT_TRUE(test_support::make_mp3_tone(mp3, 1.0));
    const auto heard =
        play_and_record(mp3.string(), "No Such Card", "pc_speakers.monitor", 2000ms, folder_ / "c.raw");
    ASSERT_TRUE(heard);
    EXPECT_GT(heard->seconds, 0.9);
    EXPECT_LT(heard->seconds, 1.4);
}

TEST_F(KeyerSound, MissingAndUndecodableFilesFailBeforeAnyCardOpens) {
    std::ofstream(folder_ / "notes.mp3") << "plain text\n";
    const auto missing =
        device_keyer_sound().prepare((folder_ / "missing.mp3").string(), kAutomaticKeyerDevice);
    ASSERT_TRUE(std::holds_alternative<KeyerSoundError>(missing));
    EXPECT_EQ(std::get<KeyerSoundError>(missing).failure, KeyerSoundFailure::File);
    const auto text = device_keyer_sound().prepare((folder_ / "notes.mp3").string(), kAutomaticKeyerDevice);
    ASSERT_TRUE(std::holds_alternative<KeyerSoundError>(text));
    EXPECT_EQ(std::get<KeyerSoundError>(text).failure, KeyerSoundFailure::Decode);
}

} // namespace
} // namespace tavirex

namespace tavirex {
namespace {

TEST_F(KeyerSound, NoOutputDeviceAtAllRefusesTheSoundCard) {
    const auto mp3 = folder_ / "cq.mp3";
    ASSERT_TRUE(test_support::make_mp3_tone(mp3, 1.0));
    test_support::PrivateSoundServer server({});
    ASSERT_TRUE(server.ready());
    const auto prepared = device_keyer_sound().prepare(mp3.string(), kAutomaticKeyerDevice);
    ASSERT_TRUE(std::holds_alternative<KeyerSoundError>(prepared));
    EXPECT_EQ(std::get<KeyerSoundError>(prepared).failure, KeyerSoundFailure::SoundCard);
    EXPECT_EQ(std::get<KeyerSoundError>(prepared).text, kNoOutputDevice);
}

} // namespace
} // namespace tavirex
