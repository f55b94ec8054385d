#pragma once
// How long a server lets a keyed network client fall silent before it releases the radio for it, and when a
// client that stopped hearing its server takes the key as released.

#include "platform/clock.h"

namespace tavirex {

// A live client polls every 40 ms or so: this much silence while keyed means it is gone.
inline constexpr milliseconds kKeyedClientSilence{3000};

// The server counts from the last bytes it heard from the client, which may be older than the last the
// client heard from it (a poll interval, a path slower one way): the client counts this much less, so it
// never shows the key down once the server has released it.
inline constexpr milliseconds kServerReleaseMargin{300};

// When a client that last heard its server at `last_heard` takes the key as released.
constexpr Instant server_key_release(Instant last_heard) {
    return last_heard + kKeyedClientSilence - kServerReleaseMargin;
}

} // namespace tavirex
