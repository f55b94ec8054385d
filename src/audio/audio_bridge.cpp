#include "audio/audio_bridge.h"

#include "audio/audio_layer_use.h"
#include "audio/device_labels.h"
#include "audio/realtime_audio_class.h"

#include <fmt/format.h>
#include <type_traits>

namespace tavirex {

namespace {

// The capture callback: queues what the device delivered; a full queue drops the newest samples.
class QueueWriter final : public CaptureSink {
  public:
    explicit QueueWriter(std::shared_ptr<SampleQueue> queue) : queue_(std::move(queue)) {}
    void on_captured(CapturedSpan samples) override {
        enter_realtime_audio_class_once();
        std::visit([&](auto span) { queue_->push(span); }, samples);
    }

  private:
    std::shared_ptr<SampleQueue> queue_;
};

// The playback callback: plays what is queued, silence where the queue runs dry.
class QueueReader final : public StreamSink {
  public:
    explicit QueueReader(std::shared_ptr<SampleQueue> queue) : queue_(std::move(queue)) {}
    std::size_t on_samples(SampleSpan samples, std::size_t buffered) override {
        enter_realtime_audio_class_once();
        return std::visit([&](auto span) { return queue_->pop(span, buffered); }, samples);
    }
    std::size_t take_surplus() override { return queue_->take_surplus(); }

  private:
    std::shared_ptr<SampleQueue> queue_;
};

std::string filled(std::string_view pattern, std::string_view value) {
    return fmt::format(fmt::runtime(pattern), value);
}

// A saved text turned into a device of the direction; none when nothing matches; the layer's error when
// nothing can be listed.
Result<std::optional<AudioDevice>> find_device(AudioDirection direction, std::string_view text) {
    if (selects_default_device(text)) return default_audio_device(direction);
    auto devices = list_audio_devices(direction);
    if (!devices) return make_error(devices.error());
    const auto index = find_device_by_label(descriptions_of(*devices), text);
    if (!index) return std::optional<AudioDevice>();
    return std::optional<AudioDevice>(std::move((*devices)[*index]));
}

} // namespace

AudioBridge::AudioBridge(BridgeKind kind, std::unique_ptr<AudioStream> capture,
                         std::unique_ptr<AudioStream> playback, std::shared_ptr<SampleQueue> queue)
    : kind_(kind), capture_(std::move(capture)), playback_(std::move(playback)), queue_(std::move(queue)),
      loss_report_(kind_, capture_->format().rate * std::max(capture_->format().channels, 1) / 1000.0) {}

AudioBridge::~AudioBridge() {
    playback_.reset();
    capture_.reset();
}

void AudioBridge::pause() {
    capture_->pause();
    playback_->pause();
}

BridgeLosses AudioBridge::losses() const {
    return BridgeLosses{.silence_samples = queue_->silence_played(),
                        .dry_outs = queue_->dry_outs(),
                        .trimmed_samples = queue_->skipped(),
                        .trims = queue_->trims(),
                        .dropped_samples = queue_->dropped_full(),
                        .underruns = capture_->underruns() + playback_->underruns(),
                        .underrun_time = capture_->underrun_time() + playback_->underrun_time(),
                        .overruns = capture_->overruns() + playback_->overruns()};
}

std::optional<std::string> AudioBridge::loss_line(Instant now) {
    return loss_report_.update(losses(), now);
}

std::optional<std::string> AudioBridge::last_loss_line() {
    loss_report_.update(losses(), SteadyClock::now());
    return loss_report_.flush();
}

std::optional<std::string> AudioBridge::lost_stream_error() const {
    const BridgeTexts& texts = bridge_texts(kind_);
    if (capture_->lost()) return filled(texts.capture_stream_error, capture_->lost_reason());
    if (playback_->lost()) return filled(texts.playback_stream_error, playback_->lost_reason());
    return std::nullopt;
}

Result<std::unique_ptr<AudioBridge>> start_audio_bridge(BridgeKind kind, std::string_view capture_text,
                                                        std::string_view playback_text, Console& console) {
    const BridgeTexts& texts = bridge_texts(kind);
    // The layer stays up through the lookups and the opens rather than starting again for each (a start
    // reads all the devices again). A layer that cannot start names its cause: no device can be told
    // missing then.
    const auto layer = AudioLayerUse::start();
    if (!layer) return make_error(layer.error());
    // Both lookups first; a missing capture device is named whatever the playback side.
    const auto capture_found = find_device(AudioDirection::Input, capture_text);
    const auto playback_found = find_device(AudioDirection::Output, playback_text);
    if (!capture_found) return make_error(capture_found.error());
    if (!playback_found) return make_error(playback_found.error());
    const std::optional<AudioDevice>& capture_device = *capture_found;
    const std::optional<AudioDevice>& playback_device = *playback_found;
    if (!capture_device) return make_error(std::string(texts.capture_missing));
    if (!playback_device) return make_error(std::string(texts.playback_missing));
    if (!capture_device->default_format)
        return make_error(filled(texts.capture_format_error, capture_device->format_error));
    if (!playback_device->default_format)
        return make_error(filled(texts.playback_format_error, playback_device->format_error));

    const StreamFormat capture_format = *capture_device->default_format;
    auto queue =
        std::make_shared<SampleQueue>(static_cast<std::size_t>(std::max(capture_format.channels, 1)),
                                      fill_limits_for(capture_format.rate, capture_format.channels),
                                      bridge_queue_capacity(capture_format.rate, capture_format.channels));
    if (capture_format.format == SampleFormat::Other)
        return make_error(std::string(texts.capture_format_refused));
    auto capture = AudioStream::open_capture(*capture_device, capture_format,
                                             std::make_shared<QueueWriter>(queue), kBridgeCaptureLatency);
    if (!capture) return make_error(filled(texts.capture_open_failed, capture.error()));

    // The playback side runs at the capture side's rate and channel count, in its own sample format.
    StreamFormat playback_format = capture_format;
    playback_format.format = playback_device->default_format->format;
    if (playback_format.format == SampleFormat::Other)
        return make_error(std::string(texts.playback_format_refused));
    auto playback = AudioStream::open_playback(
        *playback_device, playback_format, std::make_shared<QueueReader>(queue),
        LatencyBounds{.base = kBridgePlaybackLatency, .widest = kBridgeWidestPlaybackLatency});
    if (!playback) return make_error(filled(texts.playback_open_failed, playback.error()));

    // Both at once on an empty queue: nothing piles up on one side while the other starts.
    const auto [capture_started, playback_started] = AudioStream::start_together(**capture, **playback);
    if (!capture_started) return make_error(filled(texts.capture_start_failed, capture_started.error()));
    if (!playback_started) return make_error(filled(texts.playback_start_failed, playback_started.error()));
    auto bridge =
        std::make_unique<AudioBridge>(kind, std::move(*capture), std::move(*playback), std::move(queue));
    console.out(fmt::format("{}\n", texts.started));
    return Result<std::unique_ptr<AudioBridge>>(std::move(bridge));
}

void stop_audio_bridge(std::shared_ptr<AudioBridge> bridge, Console& console) {
    if (!bridge) return;
    bridge->pause();
    if (auto losses = bridge->last_loss_line()) console.err(*losses + "\n");
    console.out(fmt::format("{}\n", bridge_texts(bridge->kind()).stopped));
    bridge.reset();
}

} // namespace tavirex
