#pragma once
// A hold on the audio device layer: the connection to the sound server (PulseConnection). The layer runs
// only while someone holds it: a device listing for its duration, an open stream for its lifetime, the
// frames of a window that lists the devices on every frame. Holds share one connection; the last one
// released closes it. They may be taken and released on any thread, never inside a layer callback.

#include "audio/pulse_connection.h"
#include "platform/result.h"

#include <memory>

namespace tavirex {

class AudioLayerUse {
  public:
    // Connects unless a connection is up; "couche audio indisponible : ..." when the server cannot be
    // reached.
    static Result<AudioLayerUse> start();
    // True while the layer runs (someone holds it).
    static bool running();

    PulseConnection& connection() const { return *connection_; }
    const std::shared_ptr<PulseConnection>& shared_connection() const { return connection_; }

  private:
    explicit AudioLayerUse(std::shared_ptr<PulseConnection> connection)
        : connection_(std::move(connection)) {}

    std::shared_ptr<PulseConnection> connection_;
};

} // namespace tavirex
