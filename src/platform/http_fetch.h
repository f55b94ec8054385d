#pragma once
// One HTTP(S) GET for every download of the program (the EiBi schedule, the update check): certificates
// checked, gzip bodies decoded, bounded waits (connect, a stalled transfer, the whole request), a cap on
// the body, replies of status 400 and above refused, progress reports and cancellation. Failures are French
// texts that say what went wrong.

#include "platform/result.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavirex {

inline constexpr std::size_t kMebibyte = 1024 * 1024;

struct HttpProgress {
    std::uint64_t received = 0;            // body bytes so far, as sent on the wire
    std::optional<std::uint64_t> expected; // the length the server announced, when it did
};

struct HttpOptions {
    std::chrono::milliseconds connect_timeout{10'000};
    std::chrono::milliseconds total_timeout{300'000};
    // A transfer that moves fewer than `low_speed_bytes` per second for `low_speed_window` is abandoned.
    std::uint32_t low_speed_bytes = 100;
    std::chrono::seconds low_speed_window{30};
    std::size_t max_body_bytes = 64 * kMebibyte;
    // Only https addresses (redirects included); otherwise http and https.
    bool https_only = false;
    // A file of authorities trusted instead of the system's (a private test authority); empty: the system's.
    std::string ca_file;
    // Called on the fetching thread as the body arrives (and about once a second while waiting).
    std::function<void(const HttpProgress&)> on_progress;
    // Set from any thread to abandon the request.
    const std::atomic<bool>* cancel = nullptr;
    // When set, the body is handed over in pieces as it arrives (on the fetching thread) instead of being
    // kept in `HttpReply::body`; an error from it abandons the request and becomes its failure's text.
    std::function<Status(std::string_view piece)> on_body_piece;
};

// Where a failed request stopped: before any of the reply's body arrived, or while it arrived.
enum class HttpStage { Request, Body };

struct HttpFailure {
    HttpStage stage = HttpStage::Request;
    std::string text;
};

struct HttpReply {
    std::string body; // the whole body, decoded; meaningful only without a failure or a piece sink
    std::optional<HttpFailure> failure;
    // The server framed the body (announced its length, or sent it in chunks), so a body it ended early is a
    // failure; without framing, the end of the connection is the end of the body, cut or not.
    bool framed = false;
    bool ok() const { return !failure; }
};

// Fetches `url` and waits for the whole body (or the first failure).
HttpReply http_get(std::string_view url, const HttpOptions& options = {});

} // namespace tavirex
