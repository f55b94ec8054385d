#include "comm/network/reply_router.h"

#include "comm/civ_frame.h"

#include <algorithm>

namespace tavirex {
namespace {

constexpr std::uint8_t kAcknowledge = 0xFB;
constexpr std::uint8_t kRefusal = 0xFA;

// A frame from its address bytes on: to, from, command, data..., FD. Empty when too short to be a frame.
std::span<const std::uint8_t> frame_body(std::span<const std::uint8_t> frame) {
    const auto start =
        std::find_if(frame.begin(), frame.end(), [](std::uint8_t b) { return b != kCivPreamble; });
    const auto body = frame.subspan(static_cast<std::size_t>(start - frame.begin()));
    if (body.size() < 4 || body.back() != kCivEndOfMessage) return {};
    return body.first(body.size() - 1);
}

// Whether the radio's `reply` answers `request` (both from the address bytes on): FB and FA answer anything,
// a reading carries the request's command and its first sub-command byte.
bool answers(std::span<const std::uint8_t> reply, std::span<const std::uint8_t> request) {
    if (request.size() < 3 || reply[0] != request[1] || reply[1] != request[0]) return false;
    const std::uint8_t command = reply[2];
    if (command == kAcknowledge || command == kRefusal) return true;
    if (command != request[2]) return false;
    return request.size() < 4 || (reply.size() >= 4 && reply[3] == request[3]);
}

} // namespace

void ReplyRouter::requested(std::span<const std::uint8_t> frame, RequestSource source, Instant now) {
    const auto body = frame_body(frame);
    if (body.size() < 3 || body[0] != radio_) return;
    expire(now);
    if (requests_.size() >= kRequestsWaitingLimit) requests_.pop_front();
    requests_.push_back({source, std::vector<std::uint8_t>(body.begin(), body.end()), now});
}

ReplyRoute ReplyRouter::route(std::span<const std::uint8_t> frame, Instant now) {
    expire(now);
    const auto body = frame_body(frame);
    if (body.size() < 3) return {};
    if (body[0] == kBroadcastAddress) return {true, std::nullopt};
    if (body[0] == radio_) {
        // The bus echo of a request: back to its writer only.
        const auto it = std::find_if(requests_.begin(), requests_.end(), [&](const Request& r) {
            return !r.echoed && std::equal(r.frame.begin(), r.frame.end(), body.begin(), body.end());
        });
        if (it == requests_.end()) return {};
        it->echoed = true;
        return {false, it->source};
    }
    if (body[1] != radio_) return {};
    // The radio answers in order: the oldest request this answers is the one, and any older one it passed
    // over was dropped by the radio.
    const auto it = std::find_if(requests_.begin(), requests_.end(),
                                 [&](const Request& r) { return answers(body, r.frame); });
    if (it == requests_.end()) return {};
    const RequestSource source = it->source;
    requests_.erase(requests_.begin(), std::next(it));
    return {false, source};
}

void ReplyRouter::expire(Instant now) {
    while (!requests_.empty() && now - requests_.front().at >= kRequestAnswerLimit)
        requests_.pop_front();
}

} // namespace tavirex
