#include "audio/keyer_playback.h"

#include "audio/audio_devices.h"
#include "audio/audio_layer_use.h"
#include "audio/audio_stream.h"
#include "audio/keyer_device_lookup.h"
#include "audio/mp3_decoder.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>

namespace tavirex {
namespace {

// The keyer's sound needs no short delay, and a loaded machine must not break it up.
constexpr std::chrono::milliseconds kKeyerLatency{200};
// Silence the stream may start with (none now: a lead delays the message's end past a phase that ends on its
// length).
constexpr std::chrono::milliseconds kKeyerLeadSilence{0};

// Decodes on the stream's thread, from memory, after the lead's silence, up to the sound's end or the length
// it may play; then it is finished and the stream drains.
class DecodingSink final : public StreamSink {
  public:
    explicit DecodingSink(Mp3Decoder decoder)
        : samples_per_second_(static_cast<double>(decoder.rate()) * std::max(decoder.channels(), 1)),
          frame_(static_cast<std::size_t>(std::max(decoder.channels(), 1))),
          lead_(whole_frames(samples_of(kKeyerLeadSilence))), decoder_(std::move(decoder)) {}
    std::size_t on_samples(SampleSpan samples, std::size_t) override {
        auto* out = std::get_if<std::span<std::int16_t>>(&samples);
        if (!out || finished_) return 0;
        const std::size_t silent = std::min(lead_, whole_frames(out->size()));
        std::fill_n(out->begin(), silent, std::int16_t{0});
        lead_ -= silent;
        return silent + sound(out->subspan(silent));
    }
    bool finished() const override { return finished_; }
    // Before the start (GUI thread): no more than `length` of the sound is played.
    void play_at_most(Duration length) {
        const double samples = std::chrono::duration<double>(length).count() * samples_per_second_;
        if (samples < static_cast<double>(kUnbounded))
            left_.store(static_cast<std::size_t>(std::max(samples, 0.0)), std::memory_order_relaxed);
    }

  private:
    static constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max() / 2;

    std::size_t samples_of(Duration length) const {
        return static_cast<std::size_t>(std::chrono::duration<double>(length).count() * samples_per_second_);
    }
    std::size_t whole_frames(std::size_t samples) const { return samples - samples % frame_; }
    // The message itself, into what follows the lead.
    std::size_t sound(std::span<std::int16_t> out) {
        if (out.empty()) return 0;
        const std::size_t left = left_.load(std::memory_order_relaxed);
        const std::size_t asked = std::min(out.size(), whole_frames(left));
        const std::size_t written = asked == 0 ? 0 : decoder_.read(out.first(asked));
        left_.store(left - written, std::memory_order_relaxed);
        if (written < out.size()) finished_ = true;
        return written;
    }

    double samples_per_second_;
    std::size_t frame_;
    std::size_t lead_; // samples of the lead's silence still to write
    Mp3Decoder decoder_;
    std::atomic<std::size_t> left_{kUnbounded};
    bool finished_ = false;
};

class DevicePlayback final : public KeyerPlayback {
  public:
    DevicePlayback(std::unique_ptr<AudioStream> stream, std::shared_ptr<DecodingSink> sink, bool chosen,
                   std::string routing)
        : stream_(std::move(stream)), sink_(std::move(sink)), chosen_(chosen), routing_(std::move(routing)) {}
    void play_at_most(Duration length) override { sink_->play_at_most(length); }
    Status start() override { return stream_->start(); }
    bool played() const override { return stream_->drained(); }
    bool lost() const override { return stream_->lost(); }
    bool server_lost() const override { return stream_->server_lost(); }
    bool on_chosen_card() const override { return chosen_; }
    std::string routing_status() const override { return routing_; }

  private:
    std::unique_ptr<AudioStream> stream_;
    std::shared_ptr<DecodingSink> sink_;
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
        auto sink = std::make_shared<DecodingSink>(std::move(*decoder));
        auto stream = AudioStream::open_playback(output->device, format, sink, kKeyerLatency);
        if (!stream) return KeyerSoundError{KeyerSoundFailure::SoundCard, stream.error()};
        // The routing line names the device the stream was opened on, as it is found now.
        const auto& description = output->device.description;
        std::string routing = output->chosen ? playing_on_text(device_choice, description, std::nullopt)
                                             : playing_on_text(device_choice, std::nullopt, description);
        return std::make_shared<DevicePlayback>(std::move(*stream), std::move(sink), output->chosen,
                                                std::move(routing));
    }
};

} // namespace

KeyerSoundSource& device_keyer_sound() {
    static DeviceKeyerSound source;
    return source;
}

} // namespace tavirex
