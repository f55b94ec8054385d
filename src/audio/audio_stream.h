#pragma once
// One capture or playback stream of the audio device layer. The layer calls the stream's sink on a thread
// of its own with the interleaved samples of one device period; the stream starts paused. Closing never hangs
// the caller: a device that vanished can leave the layer's thread stuck, so a close that takes longer than
// kStreamCloseLimit is left to finish in the background. A stream holds the audio layer (AudioLayerUse) from
// its opening until its close has finished.

#include "audio/audio_devices.h"
#include "platform/result.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <variant>

namespace tavirex {

inline constexpr int kStreamBufferFrames = 512;
inline constexpr std::chrono::milliseconds kStreamCloseLimit{1000};

using SampleSpan = std::variant<std::span<float>, std::span<std::int16_t>, std::span<std::uint16_t>>;

// Receives (capture) or fills (playback) the samples of one period, on the stream's thread. Never waits.
class StreamSink {
  public:
    virtual ~StreamSink() = default;
    virtual void on_samples(SampleSpan samples) = 0;
};

// A close under way; `wait_until` is true when it has finished.
class StreamClosing {
  public:
    virtual ~StreamClosing() = default;
    virtual bool wait_until(std::chrono::steady_clock::time_point deadline) = 0;
};

class AudioStream {
  public:
    // Opens `device` (the default device when its open name is empty) in `format`, which must be one of the
    // three sample formats; the layer converts from the device's own format, rate and channels. A larger
    // period than the default trades delay for room against a late callback.
    static Result<std::unique_ptr<AudioStream>> open(const AudioDevice& device, StreamFormat format,
                                                     std::shared_ptr<StreamSink> sink,
                                                     int period_frames = kStreamBufferFrames);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // Runs the callbacks; an error when the device is already gone.
    Status start();
    void pause();
    // The device has gone away (unplugged, sound-server module unloaded) since the stream was opened.
    bool lost() const;
    // Starts closing (once); the stream does nothing more afterwards.
    std::shared_ptr<StreamClosing> close();
    const StreamFormat& format() const { return format_; }

    // What the layer's callback reaches: the sample format and the sink (defined with the stream's code).
    struct Context;

  private:
    AudioStream(std::uint32_t id, StreamFormat format, std::shared_ptr<Context> context)
        : id_(id), format_(format), context_(std::move(context)) {}

    std::uint32_t id_;
    StreamFormat format_;
    std::shared_ptr<Context> context_; // what the layer's callback reaches; kept until the close returns
    std::shared_ptr<StreamClosing> closing_;
};

} // namespace tavirex
