#include "audio/audio_stream.h"

#include "audio/audio_layer_use.h"

#include <SDL.h>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tavirex {

namespace {

SDL_AudioFormat sdl_format_of(SampleFormat format) {
    switch (format) {
    case SampleFormat::F32:
        return AUDIO_F32SYS;
    case SampleFormat::I16:
        return AUDIO_S16SYS;
    default:
        return AUDIO_U16SYS;
    }
}

template <class T> SampleSpan span_of(Uint8* bytes, int length) {
    return std::span<T>(reinterpret_cast<T*>(bytes), static_cast<std::size_t>(length) / sizeof(T));
}

} // namespace

struct AudioStream::Context {
    // First, so released last: the layer stays up until the device is closed and the sink is gone.
    AudioLayerUse layer;
    SampleFormat format;
    std::shared_ptr<StreamSink> sink;
};

namespace {

void SDLCALL run_callback(void* userdata, Uint8* bytes, int length) {
    auto& context = *static_cast<AudioStream::Context*>(userdata);
    switch (context.format) {
    case SampleFormat::F32:
        context.sink->on_samples(span_of<float>(bytes, length));
        break;
    case SampleFormat::I16:
        context.sink->on_samples(span_of<std::int16_t>(bytes, length));
        break;
    default:
        context.sink->on_samples(span_of<std::uint16_t>(bytes, length));
        break;
    }
}

// The layer's close runs on a thread of its own; the context stays alive until it has returned.
class BackgroundClose final : public StreamClosing {
  public:
    BackgroundClose(std::uint32_t id, std::shared_ptr<const void> keep_alive) {
        std::thread([state = state_, id, keep_alive = std::move(keep_alive)]() mutable {
            SDL_CloseAudioDevice(id);
            // Before the close counts as done, so a finished close has also let the layer stop.
            keep_alive.reset();
            std::lock_guard lock(state->mutex);
            state->done = true;
            state->finished.notify_all();
        }).detach();
    }
    bool wait_until(std::chrono::steady_clock::time_point deadline) override {
        std::unique_lock lock(state_->mutex);
        return state_->finished.wait_until(lock, deadline, [&] { return state_->done; });
    }

  private:
    struct State {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace

Result<std::unique_ptr<AudioStream>> AudioStream::open(const AudioDevice& device, StreamFormat format,
                                                       std::shared_ptr<StreamSink> sink, int period_frames) {
    auto layer = AudioLayerUse::start();
    if (!layer) return make_error(layer.error());
    if (format.format == SampleFormat::Other) return make_error("format d'échantillons non géré");
    auto context = std::make_shared<Context>(Context{std::move(*layer), format.format, std::move(sink)});
    SDL_AudioSpec wanted{};
    wanted.freq = format.rate;
    wanted.format = sdl_format_of(format.format);
    wanted.channels = static_cast<Uint8>(format.channels);
    wanted.samples = static_cast<Uint16>(period_frames);
    wanted.callback = run_callback;
    wanted.userdata = context.get();
    SDL_AudioSpec obtained{};
    const char* name = device.open_name.empty() ? nullptr : device.open_name.c_str();
    const SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(name, device.direction == AudioDirection::Input ? 1 : 0, &wanted, &obtained, 0);
    if (id == 0) return make_error(SDL_GetError());
    return std::unique_ptr<AudioStream>(new AudioStream(id, format, std::move(context)));
}

AudioStream::~AudioStream() {
    // A close begun elsewhere was already waited for under its own deadline.
    if (!closing_) close()->wait_until(std::chrono::steady_clock::now() + kStreamCloseLimit);
}

Status AudioStream::start() {
    if (closing_) return make_error("flux fermé");
    SDL_PauseAudioDevice(id_, 0);
    if (lost()) return make_error("périphérique audio déconnecté");
    return {};
}

void AudioStream::pause() {
    if (!closing_) SDL_PauseAudioDevice(id_, 1);
}

bool AudioStream::lost() const {
    return !closing_ && SDL_GetAudioDeviceStatus(id_) == SDL_AUDIO_STOPPED;
}

std::shared_ptr<StreamClosing> AudioStream::close() {
    if (!closing_) closing_ = std::make_shared<BackgroundClose>(id_, std::move(context_));
    return closing_;
}

} // namespace tavirex
