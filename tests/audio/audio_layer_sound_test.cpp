// The audio layer runs only while something uses it: listings, open streams and the keyer's sound. An idle
// program keeps no connection to the sound server.

#include "audio/audio_devices.h"
#include "audio/audio_stream.h"
#include "audio/keyer_device_lookup.h"
#include "audio/keyer_playback.h"
#include "audio/sound_server_fixture.h"
#include "support/mp3_files.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace tavirex {
namespace {

using namespace std::chrono_literals;

class AudioLayerSound : public test_support::SoundServerFixture {};

bool layer_up() {
    return AudioLayerUse::running();
}

bool layer_stops_within(std::chrono::milliseconds limit) {
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
        if (!layer_up()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return !layer_up();
}

class CountingSilence final : public StreamSink {
  public:
    std::size_t on_samples(SampleSpan samples, std::size_t) override {
        ++periods;
        return std::visit(
            [](auto span) {
                std::fill(span.begin(), span.end(), 0);
                return span.size();
            },
            samples);
    }
    std::atomic<int> periods = 0;
};

bool periods_pass(const CountingSilence& sink, int count) {
    const int from = sink.periods;
    for (auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;) {
        if (sink.periods >= from + count) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

TEST_F(AudioLayerSound, ListingsLeaveItDownAndAStreamKeepsItUpUntilClosed) {
    ASSERT_FALSE(layer_up());
    auto outputs = list_audio_devices(AudioDirection::Output);
    ASSERT_TRUE(outputs.ok()) << outputs.error();
    EXPECT_FALSE(outputs->empty());
    const auto output = default_audio_device(AudioDirection::Output);
    ASSERT_TRUE(output && output->default_format);
    EXPECT_FALSE(layer_up());

    auto sink = std::make_shared<CountingSilence>();
    auto stream = AudioStream::open_playback(*output, *output->default_format, sink, 20ms);
    ASSERT_TRUE(stream.ok()) << stream.error();
    ASSERT_TRUE((*stream)->start().ok());
    ASSERT_TRUE(periods_pass(*sink, 2));
    // A listing while the stream plays must not stop the layer under it.
    EXPECT_TRUE(list_audio_devices(AudioDirection::Input).ok());
    EXPECT_TRUE(default_audio_device(AudioDirection::Input));
    EXPECT_TRUE(layer_up());
    EXPECT_FALSE((*stream)->lost());
    EXPECT_TRUE(periods_pass(*sink, 2));

    // Dropped, the stream lets the layer go at once.
    stream->reset();
    EXPECT_FALSE(layer_up());
}

TEST_F(AudioLayerSound, AKeyerSoundHoldsItUntilDropped) {
    const auto mp3 = folder_ / "cq.mp3";
    ASSERT_TRUE(test_support::make_mp3_tone(mp3, 3.0));
    PreparedSound prepared = device_keyer_sound().prepare(mp3.string(), kAutomaticKeyerDevice);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<KeyerPlayback>>(prepared));
    auto& playback = std::get<std::shared_ptr<KeyerPlayback>>(prepared);
    ASSERT_TRUE(playback->start().ok());
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(layer_up());
    // Dropped mid-sound: the stream ends and the layer stops.
    playback.reset();
    EXPECT_TRUE(layer_stops_within(5s));
}

} // namespace
} // namespace tavirex
