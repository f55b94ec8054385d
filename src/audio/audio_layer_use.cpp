/*
 * Takes a shared hold on the PulseAudio connection, passing on the error when none can be
 * acquired.
 */
#include "audio/audio_layer_use.h"

namespace tavirex {

Result<AudioLayerUse> AudioLayerUse::start() {
    auto connection = PulseConnection::acquire();
    if (!connection) return make_error(connection.error());
    return AudioLayerUse(std::move(*connection));
}

bool AudioLayerUse::running() {
    return PulseConnection::exists();
}

} // namespace tavirex
