#include "audio/audio_stream.h"

#include "audio/audio_layer_use.h"
#include "audio/underrun_clock.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <pulse/pulseaudio.h>

namespace tavirex {

struct AudioStream::Context {
    Context(AudioLayerUse held, SampleFormat sample_format, std::shared_ptr<StreamSink> playback_sink,
            std::shared_ptr<CaptureSink> capture_sink)
        : layer(std::move(held)), format(sample_format), playback(std::move(playback_sink)),
          capture(std::move(capture_sink)) {}

    // First, so released last: the connection outlives the stream it carries.
    AudioLayerUse layer;
    SampleFormat format = SampleFormat::Other;
    std::size_t frame_bytes = 1;
    std::shared_ptr<StreamSink> playback;
    std::shared_ptr<CaptureSink> capture;
    pa_stream* stream = nullptr;
    std::optional<PulseConnection::WatchId> watch;
    std::atomic<bool> lost{false};
    std::atomic<bool> server_gone{false}; // it ended with the sound server
    // The server's reports of its own losses on this stream: nothing to play (underrun), no room for what
    // was written or recorded (overrun).
    std::atomic<std::uint64_t> underruns{0};
    std::atomic<std::uint64_t> overruns{0};
    // A playback stream's holes and its buffer in the server (main loop's thread; the totals read anywhere).
    pa_sample_spec layout{};
    pa_buffer_attr attributes{};
    std::optional<PlaybackLatency> latency;
    UnderrunClock holes;
    std::atomic<std::int64_t> underrun_ns{0};
    std::atomic<std::int64_t> buffer_ns{0};
    // The sink finished: the drain asked of the server, and its answer.
    pa_operation* drain = nullptr;
    std::atomic<bool> drained{false};
    // Why the stream ended, as the server's state tells (main loop's thread, under the lock).
    std::string lost_reason;
};

namespace {

using Context = AudioStream::Context;

pa_sample_format_t pulse_format_of(SampleFormat format) {
    switch (format) {
    case SampleFormat::F32:
        return PA_SAMPLE_FLOAT32NE;
    case SampleFormat::I16:
        return PA_SAMPLE_S16NE;
    default:
        // The server has no unsigned 16-bit samples, and a device never reports them.
        return PA_SAMPLE_INVALID;
    }
}

template <class T> std::span<T> span_of(void* bytes, std::size_t length) {
    return std::span<T>(static_cast<T*>(bytes), length / sizeof(T));
}

template <class T> std::span<const T> const_span_of(const void* bytes, std::size_t length) {
    return std::span<const T>(static_cast<const T*>(bytes), length / sizeof(T));
}

// The bytes the sink wrote of `length`, the server holding `buffered` bytes besides.
std::size_t fill(Context& context, void* bytes, std::size_t length, std::size_t buffered) {
    switch (context.format) {
    case SampleFormat::F32:
        return sizeof(float) *
               context.playback->on_samples(span_of<float>(bytes, length), buffered / sizeof(float));
    case SampleFormat::I16:
        return sizeof(std::int16_t) * context.playback->on_samples(span_of<std::int16_t>(bytes, length),
                                                                   buffered / sizeof(std::int16_t));
    default:
        return sizeof(std::uint16_t) * context.playback->on_samples(span_of<std::uint16_t>(bytes, length),
                                                                    buffered / sizeof(std::uint16_t));
    }
}

void deliver(Context& context, const void* bytes, std::size_t length) {
    switch (context.format) {
    case SampleFormat::F32:
        return context.capture->on_captured(const_span_of<float>(bytes, length));
    case SampleFormat::I16:
        return context.capture->on_captured(const_span_of<std::int16_t>(bytes, length));
    default:
        return context.capture->on_captured(const_span_of<std::uint16_t>(bytes, length));
    }
}

// The first cause of a stream's end is the one kept.
void lose(Context& context, std::string reason) {
    if (context.lost.exchange(true)) return;
    context.lost_reason = std::move(reason);
}

void on_state(pa_stream* stream, void* userdata) {
    auto& context = *static_cast<Context*>(userdata);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) {
        PulseConnection& connection = context.layer.connection();
        // A server that went away takes every stream with it; otherwise the device (or its module) went.
        if (!connection.ready()) context.server_gone = true;
        lose(context, connection.ready() ? std::string(kDeviceLostReason)
                                         : "serveur de son perdu : " + connection.last_error());
    }
    context.layer.connection().signal();
}

void on_moved(pa_stream*, void* userdata) {
    lose(*static_cast<Context*>(userdata), std::string(kDeviceLostReason));
}

void widen_after(Context& context, pa_stream* stream, Duration hole, Instant now);

void on_underflow(pa_stream* stream, void* userdata) {
    auto& context = *static_cast<Context*>(userdata);
    // A sink that finished runs dry on purpose.
    if (context.playback && context.playback->finished()) return;
    const UnderrunClock::Report report = context.holes.underrun();
    if (report.counted) context.underruns.fetch_add(1, std::memory_order_relaxed);
    if (report.length) widen_after(context, stream, *report.length, SteadyClock::now());
}

void on_overflow(pa_stream*, void* userdata) {
    static_cast<Context*>(userdata)->overruns.fetch_add(1, std::memory_order_relaxed);
}

void on_read(pa_stream* stream, std::size_t, void* userdata) {
    auto& context = *static_cast<Context*>(userdata);
    while (pa_stream_readable_size(stream) > 0) {
        const void* data = nullptr;
        std::size_t length = 0;
        if (pa_stream_peek(stream, &data, &length) < 0 || length == 0) return;
        // A hole (no data) in the recording is skipped; the queue's reader plays silence for it.
        if (data) deliver(context, data, length - length % context.frame_bytes);
        pa_stream_drop(stream);
    }
}

Duration duration_of(std::size_t bytes, const pa_sample_spec& layout) {
    return std::chrono::microseconds(pa_bytes_to_usec(bytes, &layout));
}

std::uint32_t bytes_of(Duration duration, const pa_sample_spec& layout, std::size_t frame_bytes) {
    const auto usec = std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
    const auto bytes = pa_usec_to_bytes(static_cast<pa_usec_t>(std::max<std::int64_t>(usec, 0)), &layout);
    return static_cast<std::uint32_t>(bytes - bytes % frame_bytes);
}

// A new buffer for the server, when the stream's target moved by a frame or more.
void keep_buffer(Context& context, pa_stream* stream, Duration target) {
    const std::uint32_t tlength = bytes_of(target, context.layout, context.frame_bytes);
    context.buffer_ns.store(std::chrono::nanoseconds(target).count(), std::memory_order_relaxed);
    if (tlength == context.attributes.tlength) return;
    context.attributes.tlength = tlength;
    if (pa_operation* operation = pa_stream_set_buffer_attr(stream, &context.attributes, nullptr, nullptr))
        pa_operation_unref(operation);
}

// A hole of `hole` ended: counted in the total, and the buffer widened by it.
void widen_after(Context& context, pa_stream* stream, Duration hole, Instant now) {
    context.underrun_ns.fetch_add(std::chrono::nanoseconds(hole).count());
    if (context.latency) keep_buffer(context, stream, context.latency->after_underrun(hole, now));
}

void on_drained(pa_stream*, int, void* userdata) {
    auto& context = *static_cast<Context*>(userdata);
    if (context.drain) pa_operation_unref(context.drain);
    context.drain = nullptr;
    context.drained = true;
}

void on_write(pa_stream* stream, std::size_t wanted, void* userdata) {
    auto& context = *static_cast<Context*>(userdata);
    const Instant now = SteadyClock::now();
    // The server asks for what its buffer lacks: it still holds the rest of its target.
    const pa_buffer_attr* held = pa_stream_get_buffer_attr(stream);
    const std::size_t tlength = held ? held->tlength : context.attributes.tlength;
    std::size_t buffered = tlength > wanted ? tlength - wanted : 0;
    const std::size_t buffered_before = buffered;
    bool wrote = false;
    while (wanted >= context.frame_bytes && !context.playback->finished()) {
        void* data = nullptr;
        std::size_t length = wanted;
        if (pa_stream_begin_write(stream, &data, &length) < 0 || !data) break;
        length = std::min(length, wanted);
        length -= length % context.frame_bytes;
        const std::size_t written = length == 0 ? 0 : fill(context, data, length, buffered);
        if (written == 0) {
            pa_stream_cancel_write(stream);
            break;
        }
        pa_stream_write(stream, data, written, nullptr, 0, PA_SEEK_RELATIVE);
        wrote = true;
        buffered += written;
        wanted -= written;
        if (written < length) break;
    }
    if (wrote) {
        const auto hole = context.holes.wrote(now, duration_of(buffered_before, context.layout),
                                              duration_of(buffered, context.layout));
        // A sink that holds more than it keeps (a late delivery after its own dry-out) widens the buffer by
        // as much, as a hole in the server does.
        const std::size_t surplus = context.playback->take_surplus();
        const Duration extra = surplus > 0
                                   ? duration_of(surplus * pa_sample_size(&context.layout), context.layout)
                                   : Duration::zero();
        if (hole) context.underrun_ns.fetch_add(std::chrono::nanoseconds(*hole).count());
        if (context.latency)
            keep_buffer(context, stream,
                        hole || surplus > 0
                            ? context.latency->after_underrun(hole.value_or(Duration::zero()) + extra, now)
                            : context.latency->at(now));
    }
    if (context.playback->finished() && !context.drain && !context.drained)
        context.drain = pa_stream_drain(stream, on_drained, &context);
}

// Under the lock: no callback reaches the context afterwards.
void release(Context& context) {
    if (context.watch) context.layer.connection().unwatch(*context.watch);
    context.watch.reset();
    if (context.drain) {
        pa_operation_cancel(context.drain);
        pa_operation_unref(context.drain);
        context.drain = nullptr;
    }
    if (!context.stream) return;
    pa_stream_set_state_callback(context.stream, nullptr, nullptr);
    pa_stream_set_moved_callback(context.stream, nullptr, nullptr);
    pa_stream_set_read_callback(context.stream, nullptr, nullptr);
    pa_stream_set_write_callback(context.stream, nullptr, nullptr);
    pa_stream_set_underflow_callback(context.stream, nullptr, nullptr);
    pa_stream_set_overflow_callback(context.stream, nullptr, nullptr);
    pa_stream_disconnect(context.stream);
    pa_stream_unref(context.stream);
    context.stream = nullptr;
}

// Creates and connects the stream, paused; on failure nothing stays connected.
Status connect_stream(Context& context, const AudioDevice& device, StreamFormat format,
                      LatencyBounds latency) {
    PulseConnection& connection = context.layer.connection();
    const pa_sample_spec layout{pulse_format_of(format.format), static_cast<std::uint32_t>(format.rate),
                                static_cast<std::uint8_t>(format.channels)};
    if (!pa_sample_spec_valid(&layout)) return make_error(std::string(kStreamFormatRefused));
    context.frame_bytes = pa_frame_size(&layout);
    context.layout = layout;
    const auto locked = connection.lock();
    context.stream = pa_stream_new(connection.context(), "Tavirex", &layout, nullptr);
    if (!context.stream) return make_error(connection.last_error());
    pa_stream_set_state_callback(context.stream, on_state, &context);
    pa_stream_set_moved_callback(context.stream, on_moved, &context);
    pa_stream_set_underflow_callback(context.stream, on_underflow, &context);
    pa_stream_set_overflow_callback(context.stream, on_overflow, &context);
    const bool playback = context.playback != nullptr;
    if (playback)
        pa_stream_set_write_callback(context.stream, on_write, &context);
    else
        pa_stream_set_read_callback(context.stream, on_read, &context);

    // The server keeps `latency` of sound and asks for more in sixths of it (a capture stream delivers in
    // pieces of `latency`). It starts playing, and plays again after an underrun, as soon as one request's
    // worth is there: waiting for the whole `latency` (its default) would turn a late write into a longer
    // silence of its own.
    const std::uint32_t bytes = bytes_of(latency.base, layout, context.frame_bytes);
    const auto request = static_cast<std::uint32_t>(bytes / 6 - bytes / 6 % context.frame_bytes);
    const auto unset = static_cast<std::uint32_t>(-1);
    pa_buffer_attr attributes{};
    attributes.maxlength = unset;
    attributes.tlength = playback ? bytes : unset;
    attributes.prebuf = playback ? request : unset;
    attributes.minreq = playback ? request : unset;
    attributes.fragsize = playback ? unset : bytes;
    context.attributes = attributes;
    context.buffer_ns = std::chrono::nanoseconds(latency.base).count();
    if (playback && latency.widest > latency.base) context.latency.emplace(latency, SteadyClock::now());
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY |
                                                      PA_STREAM_DONT_MOVE);
    const char* name = device.open_name.empty() ? nullptr : device.open_name.c_str();
    const int connected =
        playback ? pa_stream_connect_playback(context.stream, name, &attributes, flags, nullptr, nullptr)
                 : pa_stream_connect_record(context.stream, name, &attributes, flags);
    const auto settled = [&] { return pa_stream_get_state(context.stream) != PA_STREAM_CREATING; };
    if (connected < 0 || !connection.wait_until(settled) ||
        pa_stream_get_state(context.stream) != PA_STREAM_READY) {
        std::string error = connection.last_error();
        release(context);
        return make_error(std::move(error));
    }
    context.lost = false;
    context.server_gone = false;
    context.lost_reason.clear();
    Context* watched = &context;
    context.watch = connection.watch_removal(playback ? PulseFacility::Sink : PulseFacility::Source,
                                             pa_stream_get_device_index(context.stream),
                                             [watched] { lose(*watched, std::string(kDeviceLostReason)); });
    return {};
}

} // namespace

AudioStream::AudioStream(StreamFormat format, std::unique_ptr<Context> context)
    : format_(format), context_(std::move(context)) {}

Result<std::unique_ptr<AudioStream>> AudioStream::open(const AudioDevice& device, StreamFormat format,
                                                       std::shared_ptr<StreamSink> playback,
                                                       std::shared_ptr<CaptureSink> capture,
                                                       LatencyBounds latency) {
    if (format.format == SampleFormat::Other) return make_error(std::string(kSampleFormatRefused));
    auto layer = AudioLayerUse::start();
    if (!layer) return make_error(layer.error());
    auto context =
        std::make_unique<Context>(std::move(*layer), format.format, std::move(playback), std::move(capture));
    // The lock is let go before a failed context (and maybe the connection with it) goes.
    if (Status connected = connect_stream(*context, device, format, latency); !connected)
        return make_error(connected.error());
    return std::unique_ptr<AudioStream>(new AudioStream(format, std::move(context)));
}

Result<std::unique_ptr<AudioStream>> AudioStream::open_playback(const AudioDevice& device,
                                                                StreamFormat format,
                                                                std::shared_ptr<StreamSink> sink,
                                                                std::chrono::milliseconds latency) {
    return open(device, format, std::move(sink), nullptr, LatencyBounds{latency, latency});
}

Result<std::unique_ptr<AudioStream>> AudioStream::open_playback(const AudioDevice& device,
                                                                StreamFormat format,
                                                                std::shared_ptr<StreamSink> sink,
                                                                LatencyBounds bounds) {
    return open(device, format, std::move(sink), nullptr, bounds);
}

Result<std::unique_ptr<AudioStream>> AudioStream::open_capture(const AudioDevice& device, StreamFormat format,
                                                               std::shared_ptr<CaptureSink> sink,
                                                               std::chrono::milliseconds latency) {
    return open(device, format, nullptr, std::move(sink), LatencyBounds{latency, latency});
}

AudioStream::~AudioStream() {
    const auto locked = context_->layer.connection().lock();
    release(*context_);
}

namespace {

// Under the lock.
Status uncork(Context& context) {
    if (context.lost || !context.stream)
        return make_error(context.lost_reason.empty() ? std::string(kDeviceLostReason) : context.lost_reason);
    if (pa_operation* operation = pa_stream_cork(context.stream, 0, nullptr, nullptr))
        pa_operation_unref(operation);
    return {};
}

} // namespace

Status AudioStream::start() {
    const auto locked = context_->layer.connection().lock();
    return uncork(*context_);
}

std::pair<Status, Status> AudioStream::start_together(AudioStream& first, AudioStream& second) {
    // Both requests leave in one go, so the server starts both streams before it runs either: nothing
    // piles up on one side while the other is still starting.
    const auto locked = first.context_->layer.connection().lock();
    Status first_started = uncork(*first.context_);
    if (!first_started) return {std::move(first_started), Status{}};
    return {Status{}, uncork(*second.context_)};
}

Duration AudioStream::underrun_time() const {
    return std::chrono::duration_cast<Duration>(
        std::chrono::nanoseconds(context_->underrun_ns.load(std::memory_order_relaxed)));
}

Duration AudioStream::buffer_target() const {
    return std::chrono::duration_cast<Duration>(
        std::chrono::nanoseconds(context_->buffer_ns.load(std::memory_order_relaxed)));
}

bool AudioStream::drained() const {
    return context_->drained.load();
}

void AudioStream::pause() {
    const auto locked = context_->layer.connection().lock();
    if (!context_->stream || context_->lost) return;
    if (pa_operation* operation = pa_stream_cork(context_->stream, 1, nullptr, nullptr))
        pa_operation_unref(operation);
}

std::uint64_t AudioStream::underruns() const {
    return context_->underruns.load(std::memory_order_relaxed);
}

std::uint64_t AudioStream::overruns() const {
    return context_->overruns.load(std::memory_order_relaxed);
}

bool AudioStream::server_lost() const {
    return context_->server_gone.load();
}

bool AudioStream::lost() const {
    return context_->lost.load();
}

std::string AudioStream::lost_reason() const {
    if (!lost()) return {};
    const auto locked = context_->layer.connection().lock();
    return context_->lost_reason.empty() ? std::string(kDeviceLostReason) : context_->lost_reason;
}

} // namespace tavirex
