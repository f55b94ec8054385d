#pragma once
// An audio bridge: a capture stream and a playback stream of the audio device layer joined by a sample queue.
// The RX monitoring bridge plays the radio codec's capture side on the PC speakers; the TX bridge plays the
// PC microphone into the radio codec. The playback side is opened at the capture side's rate and channel
// count (the sound server converts to the device), so both run at one speed; the queue's fill stays bounded,
// so the delay stays short even though two sound cards never share a clock. Whatever is lost on the way is
// counted and written on the console once per run of losses.

#include "audio/audio_stream.h"
#include "audio/bridge_losses.h"
#include "audio/bridge_texts.h"
#include "audio/sample_queue.h"
#include "platform/console.h"
#include "platform/result.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tavirex {

// The sound server delivers the capture side in fragments of this length and keeps this much queued for
// the playback side: together with the queue's margin, the bridge's delay. The playback side's buffer is
// what rides out a sound server that answers late on a loaded machine (its requests to the bridge go
// through its main thread, which is not a real-time one): 50 ms late still plays on. After the server ran
// dry, the buffer is widened by the hole's length, up to kBridgeWidestPlaybackLatency: the server's main
// thread on a machine busy with builds answered up to 250 ms late (its longest holes measured 69-249 ms).
inline constexpr std::chrono::milliseconds kBridgeCaptureLatency{10};
inline constexpr std::chrono::milliseconds kBridgePlaybackLatency{60};
inline constexpr std::chrono::milliseconds kBridgeWidestPlaybackLatency{250};

class AudioBridge {
  public:
    AudioBridge(BridgeKind kind, std::unique_ptr<AudioStream> capture, std::unique_ptr<AudioStream> playback,
                std::shared_ptr<SampleQueue> queue);
    // Drops the playback stream, then the capture stream; at once, even when the devices vanished.
    ~AudioBridge();
    AudioBridge(const AudioBridge&) = delete;
    AudioBridge& operator=(const AudioBridge&) = delete;

    BridgeKind kind() const { return kind_; }
    // Pauses both streams (capture first); nothing more is queued or played.
    void pause();
    // The stream error when a device has gone away since the start: the line for the console, else none.
    std::optional<std::string> lost_stream_error() const;
    const SampleQueue& queue() const { return *queue_; }
    StreamFormat format() const { return capture_->format(); }
    // The buffer the playback side keeps in the server now.
    Duration playback_buffer() const { return playback_->buffer_target(); }
    // What was lost since the start: the queue's counts and the server's.
    BridgeLosses losses() const;
    // The console line of a run of losses that has just ended (GUI thread), else none.
    std::optional<std::string> loss_line(Instant now);
    // The line of a run still open when the bridge stops.
    std::optional<std::string> last_loss_line();

  private:
    BridgeKind kind_;
    std::unique_ptr<AudioStream> capture_;
    std::unique_ptr<AudioStream> playback_;
    std::shared_ptr<SampleQueue> queue_;
    LossReport loss_report_;
};

// Finds both devices by their saved texts (blank or "Par défaut": the system's default device), opens and
// starts both streams and writes the start line; on failure nothing stays open and the text names the step.
Result<std::unique_ptr<AudioBridge>> start_audio_bridge(BridgeKind kind, std::string_view capture_text,
                                                        std::string_view playback_text, Console& console);

// Pauses both streams, writes the stop line, and drops the bridge.
void stop_audio_bridge(std::shared_ptr<AudioBridge> bridge, Console& console);

} // namespace tavirex
