#pragma once
// A hold on the audio device layer (SDL's audio subsystem). The layer runs only while someone holds it: a
// device listing for its duration, an open stream for its lifetime. Its device-watching thread wakes
// several times a second, so an idle program must hold none. Holds nest; the last one released stops the
// layer. They may be taken and released on any thread.

#include "platform/result.h"

namespace tavirex {

class AudioLayerUse {
  public:
    // Starts the layer unless it runs already; "couche audio indisponible : ..." when it cannot start.
    static Result<AudioLayerUse> start();
    ~AudioLayerUse();
    AudioLayerUse(AudioLayerUse&& other) noexcept : held_(other.held_) { other.held_ = false; }
    AudioLayerUse& operator=(AudioLayerUse&& other) noexcept;
    AudioLayerUse(const AudioLayerUse&) = delete;
    AudioLayerUse& operator=(const AudioLayerUse&) = delete;

  private:
    AudioLayerUse() : held_(true) {}
    void release();

    bool held_;
};

} // namespace tavirex
