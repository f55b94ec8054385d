#include "audio/keyer_playback.h"

#include "audio/audio_devices.h"
#include "audio/audio_layer_use.h"
#include "audio/audio_stream.h"
#include "audio/keyer_device_lookup.h"
#include "audio/mp3_decoder.h"

#include <algorithm>
#include <optional>

namespace tavirex {
namespace {

// The keyer's sound needs no short delay, and a loaded machine must not break it up.
constexpr std::chrono::milliseconds kKeyerLatency{200};

// Decodes on the stream's thread, from memory; silence once the sound is over.
class DecodingSink final : public StreamSink {
  public:
    explicit DecodingSink(Mp3Decoder decoder) : decoder_(std::move(decoder)) {}
    void on_samples(SampleSpan samples) override {
        auto* out = std::get_if<std::span<std::int16_t>>(&samples);
        if (!out) return;
        const std::size_t written = finished_ ? 0 : decoder_.read(*out);
        if (written < out->size()) finished_ = true;
        std::fill(out->begin() + static_cast<std::ptrdiff_t>(written), out->end(), std::int16_t{0});
    }

  private:
    Mp3Decoder decoder_;
    bool finished_ = false;
};

class DevicePlayback final : public KeyerPlayback {
  public:
    DevicePlayback(std::unique_ptr<AudioStream> stream, bool chosen, std::string routing)
        : stream_(std::move(stream)), chosen_(chosen), routing_(std::move(routing)) {}
    Status start() override { return stream_->start(); }
    bool lost() const override { return stream_->lost(); }
    bool server_lost() const override { return stream_->server_lost(); }
    bool on_chosen_card() const override { return chosen_; }
    std::string routing_status() const override { return routing_; }

  private:
    std::unique_ptr<AudioStream> stream_;
    bool chosen_;
    std::string routing_;
};

struct KeyerOutput {
    AudioDevice device;
    bool chosen = false; // found by the keyer's choice, not the default output
};

// The keyer's device, else the system's default output; none when the server has no output at all.
std::optional<KeyerOutput> keyer_output(std::string_view choice) {
    if (auto devices = list_audio_devices(AudioDirection::Output)) {
        if (auto index = resolve_keyer_device(descriptions_of(*devices), choice))
            return KeyerOutput{std::move((*devices)[*index]), true};
    }
    if (auto fallback = default_audio_device(AudioDirection::Output))
        return KeyerOutput{std::move(*fallback), false};
    return std::nullopt;
}

class DeviceKeyerSound final : public KeyerSoundSource {
  public:
    PreparedSound prepare(const std::string& file, std::string_view device_choice) override {
        auto bytes = read_sound_file(file);
        if (!bytes) return KeyerSoundError{KeyerSoundFailure::File, bytes.error()};
        auto decoder = Mp3Decoder::open(std::move(*bytes));
        if (!decoder) return KeyerSoundError{KeyerSoundFailure::Decode, decoder.error()};
        // The stream runs at the sound's own rate and channels; the audio layer converts for the device.
        const StreamFormat format{decoder->channels(), decoder->rate(), SampleFormat::I16};
        // One start of the layer for the lookup and the opening; the stream then holds its own.
        const auto layer = AudioLayerUse::start();
        if (!layer) return KeyerSoundError{KeyerSoundFailure::SoundCard, layer.error()};
        const auto output = keyer_output(device_choice);
        if (!output) return KeyerSoundError{KeyerSoundFailure::SoundCard, std::string(kNoOutputDevice)};
        auto stream = AudioStream::open_playback(
            output->device, format, std::make_shared<DecodingSink>(std::move(*decoder)), kKeyerLatency);
        if (!stream) return KeyerSoundError{KeyerSoundFailure::SoundCard, stream.error()};
        // The routing line names the device the stream was opened on, as it is found now.
        const auto& description = output->device.description;
        std::string routing = output->chosen ? playing_on_text(device_choice, description, std::nullopt)
                                             : playing_on_text(device_choice, std::nullopt, description);
        return std::make_shared<DevicePlayback>(std::move(*stream), output->chosen, std::move(routing));
    }
};

} // namespace

KeyerSoundSource& device_keyer_sound() {
    static DeviceKeyerSound source;
    return source;
}

} // namespace tavirex
