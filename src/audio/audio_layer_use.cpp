#include "audio/audio_layer_use.h"

#include <SDL.h>
#include <mutex>
#include <string>

namespace tavirex {

namespace {

// SDL counts the subsystem's users without a lock, and a stream's last release runs on its closing thread.
std::mutex& layer_mutex() {
    static std::mutex mutex;
    return mutex;
}

} // namespace

Result<AudioLayerUse> AudioLayerUse::start() {
    std::lock_guard lock(layer_mutex());
    // A failed start leaves SDL's count as it was: there is nothing to release then.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return make_error("couche audio indisponible : " + std::string(SDL_GetError()));
    return AudioLayerUse();
}

AudioLayerUse::~AudioLayerUse() {
    release();
}

AudioLayerUse& AudioLayerUse::operator=(AudioLayerUse&& other) noexcept {
    if (this != &other) {
        release();
        held_ = other.held_;
        other.held_ = false;
    }
    return *this;
}

void AudioLayerUse::release() {
    if (!held_) return;
    held_ = false;
    std::lock_guard lock(layer_mutex());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace tavirex
