#pragma once
// One capture or playback stream of the sound server. The server's main loop calls the stream's sink on its
// own thread with the interleaved samples it has (capture) or wants (playback); the stream starts paused and
// is pinned to its device: a device that goes away ends the stream (the server's events say so), it never
// moves to another one. A stream holds the audio layer (AudioLayerUse) for its lifetime; dropping it ends
// its callbacks at once.

#include "audio/audio_devices.h"
#include "audio/playback_latency.h"
#include "platform/result.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace tavirex {

// Why a stream ended when its device (or the device's module) went away.
inline constexpr std::string_view kDeviceLostReason = "périphérique audio déconnecté";
// Why a stream cannot be opened in the format asked.
inline constexpr std::string_view kStreamFormatRefused = "format de flux non géré";
inline constexpr std::string_view kSampleFormatRefused = "format d'échantillons non géré";

using SampleSpan = std::variant<std::span<float>, std::span<std::int16_t>, std::span<std::uint16_t>>;
using CapturedSpan =
    std::variant<std::span<const float>, std::span<const std::int16_t>, std::span<const std::uint16_t>>;

// Fills the samples a playback stream wants, on the main loop's thread. Never waits.
class StreamSink {
  public:
    virtual ~StreamSink() = default;
    // Fills `samples` from their start and returns how many it wrote (whole frames). The server still
    // holds `buffered` samples to play: a sink may write fewer than asked while that covers the wait for its
    // next call, rather than put a silence of its own in the sound.
    virtual std::size_t on_samples(SampleSpan samples, std::size_t buffered) = 0;
    // The sound is over: nothing more will be written, and the stream drains.
    virtual bool finished() const { return false; }
    // Samples the sink holds beyond what it keeps for itself, offered to a buffer that can widen (once).
    virtual std::size_t take_surplus() { return 0; }
};

// Takes the samples a capture stream delivered, on the main loop's thread. Never waits.
class CaptureSink {
  public:
    virtual ~CaptureSink() = default;
    virtual void on_captured(CapturedSpan samples) = 0;
};

class AudioStream {
  public:
    // Opens a playback stream on `device` in `format`, one of the three sample formats; the server converts
    // to the device's own format, rate and channels. `latency` is the sound the server keeps buffered.
    static Result<std::unique_ptr<AudioStream>> open_playback(const AudioDevice& device, StreamFormat format,
                                                              std::shared_ptr<StreamSink> sink,
                                                              std::chrono::milliseconds latency);
    // The same with a buffer that widens after an underrun, within `bounds` (see PlaybackLatency).
    static Result<std::unique_ptr<AudioStream>> open_playback(const AudioDevice& device, StreamFormat format,
                                                              std::shared_ptr<StreamSink> sink,
                                                              LatencyBounds bounds);
    // Opens a capture stream; `latency` is how much sound the server gathers before it delivers.
    static Result<std::unique_ptr<AudioStream>> open_capture(const AudioDevice& device, StreamFormat format,
                                                             std::shared_ptr<CaptureSink> sink,
                                                             std::chrono::milliseconds latency);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // Runs the callbacks; an error when the device is already gone.
    Status start();
    // Runs both streams' callbacks from one instant of the server's loop, `first` first.
    static std::pair<Status, Status> start_together(AudioStream& first, AudioStream& second);
    void pause();
    // The stream has ended under us (its device unplugged or its module unloaded, the server gone).
    bool lost() const;
    // It ended because the sound server itself went away (not only its device).
    bool server_lost() const;
    // The server's own counts of its losses on this stream: it had nothing to play (underruns), or no
    // room for what was written or recorded (overruns).
    // A playback stream's underruns are its holes: one however often the server reports it.
    std::uint64_t underruns() const;
    std::uint64_t overruns() const;
    // How long a playback stream's holes lasted in all.
    Duration underrun_time() const;
    // The buffer a playback stream keeps in the server now.
    Duration buffer_target() const;
    // A playback stream whose sink finished has played all it was given.
    bool drained() const;
    // Why it ended (the device gone, the server gone and its reason); empty while it runs.
    std::string lost_reason() const;
    const StreamFormat& format() const { return format_; }

    // What the main loop's callbacks reach (defined with the stream's code).
    struct Context;

  private:
    AudioStream(StreamFormat format, std::unique_ptr<Context> context);
    static Result<std::unique_ptr<AudioStream>> open(const AudioDevice& device, StreamFormat format,
                                                     std::shared_ptr<StreamSink> playback,
                                                     std::shared_ptr<CaptureSink> capture,
                                                     LatencyBounds latency);

    StreamFormat format_;
    std::unique_ptr<Context> context_;
};

} // namespace tavirex
