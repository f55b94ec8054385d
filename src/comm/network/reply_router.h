#pragma once
// Who asked the radio what, in the Server mode's byte hub: the requests each source (the network client, a
// CAT program on a proxy port) writes are noted in the order they reach the radio, which answers them in that
// order; each frame the radio sends back then goes to whoever asked for it, and its transceive reports to
// everyone. A CAT program thus never reads the answer to someone else's request as its own.

#include "platform/clock.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace tavirex {

// The network client is source 0; proxy port i is source 1 + i.
using RequestSource = std::size_t;
inline constexpr RequestSource kClientSource = 0;

// A request the radio has not answered this long never will be (it answers within a few tens of ms).
inline constexpr milliseconds kRequestAnswerLimit{1000};
// Requests waiting at once, at most: a source that floods the radio pushes its oldest out.
inline constexpr std::size_t kRequestsWaitingLimit = 64;

// Where one frame from the radio goes.
struct ReplyRoute {
    bool everyone = false;               // a transceive report (to address 00)
    std::optional<RequestSource> source; // the one who asked; none: nobody asked (or the asker is gone)
};

class ReplyRouter {
  public:
    explicit ReplyRouter(std::uint8_t radio_address) : radio_(radio_address) {}

    // A whole frame (FE FE ... FD, preamble bytes ahead of it allowed) that `source` wrote to the radio.
    void requested(std::span<const std::uint8_t> frame, RequestSource source, Instant now);
    // A whole frame the radio sent (preamble bytes ahead of it allowed).
    ReplyRoute route(std::span<const std::uint8_t> frame, Instant now);
    std::size_t waiting() const { return requests_.size(); }

  private:
    struct Request {
        RequestSource source;
        std::vector<std::uint8_t> frame; // from the first FE FE on
        Instant at;
        bool echoed = false;
    };
    void expire(Instant now);

    std::uint8_t radio_;
    std::deque<Request> requests_;
};

} // namespace tavirex
