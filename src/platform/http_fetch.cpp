/*
 * Performs one blocking GET through a libcurl easy handle. http_get prepares the handle with
 * configure, then libcurl calls on_body and on_progress on the same thread while the transfer
 * runs. Both callbacks share a Transfer, where they note why they stopped the request, because
 * libcurl's own code would only say that a callback gave up. On failure, failure_text reads those
 * notes before the code, and the reply records whether the body had begun.
 */
#include "platform/http_fetch.h"

#include "platform/app_version.h"

#include <curl/curl.h>
#include <fmt/format.h>
#include <memory>
#include <mutex>
#include <string_view>

namespace tavirex {
namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;

struct EasyCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;

// libcurl's global set-up is not safe to race with other threads' first use: done once, first.
void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the callbacks share with the request while it runs.
struct Transfer {
    // Borrowed from the caller of http_get, which stays blocked for as long as the callbacks can
    // run; set before configure reads it.
    const HttpOptions* options = nullptr;
    std::string body;
    // Bytes accepted after decoding. It is kept apart from `body`, which stays empty when a piece
    // sink is used.
    std::size_t received = 0;
    bool over_cap = false;
    bool cancelled = false;
    std::optional<std::string> sink_error;
};

// Accepts a whole piece or none: returning a count other than the length offered makes libcurl end
// the transfer.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    // Written as a subtraction so that the sum cannot overflow; `received` never exceeds the cap,
    // so the difference cannot wrap either. With a cap of 100 and 90 received, a piece of 10
    // passes and one of 11 is refused. Decoded bytes are counted, so a small gzip reply that
    // expands past the cap is stopped too.
    if (length > transfer.options->max_body_bytes - transfer.received) {
        transfer.over_cap = true;
        return 0; // makes libcurl stop with a write error
    }
    // Counted before the sink sees the piece, so an error from the sink is reported at the Body
    // stage.
    transfer.received += length;
    if (!transfer.options->on_body_piece) {
        transfer.body.append(data, length);
        return length;
    }
    if (Status taken = transfer.options->on_body_piece(std::string_view(data, length)); !taken) {
        transfer.sink_error = taken.error();
        return 0;
    }
    return length;
}

// Whether the reply carried a length or chunked framing, by which libcurl notices a body cut short.
bool reply_is_framed(CURL* handle) {
    // Stays negative when the server announced no length; an announced length of 0 still counts as
    // framing.
    curl_off_t length = -1;
    if (curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
        return true;
    curl_header* encoding = nullptr;
    // Request -1 means the last one, so after redirects the headers examined are those of the
    // final reply.
    if (curl_easy_header(handle, "Transfer-Encoding", 0, CURLH_HEADER, -1, &encoding) != CURLHE_OK)
        return false;
    return std::string_view(encoding->value).find("chunked") != std::string_view::npos;
}

// libcurl also calls this while no data moves, roughly once a second, so a cancellation takes
// effect even on a silent connection. It is tested first, so no progress is reported after it has
// been seen.
int on_progress(void* user, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    const HttpOptions& options = *transfer.options;
    if (options.cancel != nullptr && options.cancel->load()) {
        transfer.cancelled = true;
        return 1; // abandons the transfer
    }
    if (options.on_progress) {
        HttpProgress progress;
        progress.received = received > 0 ? static_cast<std::uint64_t>(received) : 0;
        // libcurl gives 0 when the length is unknown, which leaves `expected` empty.
        if (expected > 0) progress.expected = static_cast<std::uint64_t>(expected);
        options.on_progress(progress);
    }
    return 0;
}

std::string size_text(std::size_t bytes) {
    // Exact multiples only: 67108864 gives "64 Mio", while 1500000 stays "1500000 octets", so the
    // limit shown is never rounded.
    if (bytes % kMebibyte == 0) return fmt::format("{} Mio", bytes / kMebibyte);
    return fmt::format("{} octets", bytes);
}

std::string seconds_text(milliseconds time) {
    // 10000 ms gives "10 s" and 1500 ms gives "1.5 s".
    if (time.count() % 1000 == 0) return fmt::format("{} s", time.count() / 1000);
    return fmt::format("{:.1f} s", static_cast<double>(time.count()) / 1000.0);
}

// The three waits all end as the same libcurl code; the moment they ended tells them apart.
std::string timeout_text(CURL* handle, const HttpOptions& options) {
    curl_off_t connected_us = 0;
    curl_off_t total_us = 0;
    curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connected_us);
    curl_easy_getinfo(handle, CURLINFO_TOTAL_TIME_T, &total_us);
    // A connect time of zero means that no connection was ever completed.
    if (connected_us == 0)
        return fmt::format("délai de connexion dépassé ({})", seconds_text(options.connect_timeout));
    // The 100 ms margin absorbs the rounding to milliseconds and a timer that ends slightly early.
    // With a total of 300000 ms, an end at 299950 ms counts as the total delay, while one at 45000
    // ms is put down to the low-speed rule.
    if (milliseconds(total_us / 1000) + milliseconds(100) >= options.total_timeout)
        return fmt::format("délai total dépassé ({})", seconds_text(options.total_timeout));
    return fmt::format("le serveur ne répond plus (moins de {} octets/s pendant {} s)",
                       options.low_speed_bytes, options.low_speed_window.count());
}

std::string failure_text(CURLcode code, CURL* handle, const Transfer& transfer, const char* detail) {
    const HttpOptions& options = *transfer.options;
    // The callbacks' notes come before the switch, since their stops reach it as general write or
    // abort codes that would hide the real reason. The second test covers a reply refused by
    // libcurl for its size before on_body could set the flag.
    if (transfer.over_cap || code == CURLE_FILESIZE_EXCEEDED)
        return fmt::format("réponse trop volumineuse (plus de {})", size_text(options.max_body_bytes));
    if (transfer.cancelled) return "téléchargement annulé";
    if (transfer.sink_error) return *transfer.sink_error;
    switch (code) {
    case CURLE_HTTP_RETURNED_ERROR: {
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        return fmt::format("le serveur a répondu HTTP {}", status);
    }
    case CURLE_OPERATION_TIMEDOUT:
        return timeout_text(handle, options);
    case CURLE_COULDNT_RESOLVE_HOST:
        return "serveur introuvable (nom inconnu ou pas de réseau)";
    case CURLE_COULDNT_CONNECT:
        return "connexion au serveur impossible";
    case CURLE_PARTIAL_FILE:
        return "réponse incomplète (connexion interrompue)";
    case CURLE_PEER_FAILED_VERIFICATION:
        return "certificat du serveur refusé";
    case CURLE_UNSUPPORTED_PROTOCOL:
        return "adresse refusée (protocole non permis)";
    case CURLE_BAD_CONTENT_ENCODING:
        return "réponse compressée illisible";
    case CURLE_GOT_NOTHING:
        return "le serveur a fermé la connexion sans répondre";
    case CURLE_TOO_MANY_REDIRECTS:
        return "trop de redirections";
    default:
        break;
    }
    // The request's error buffer is more precise but may be empty; the general text for the code
    // then stands in.
    const char* text = detail != nullptr && detail[0] != '\0' ? detail : curl_easy_strerror(code);
    return fmt::format("échec de la requête ({})", text);
}

// The options every request carries; false when libcurl refuses one of them.
bool configure(CURL* handle, std::string_view url, Transfer& transfer, char* error_buffer) {
    const HttpOptions& options = *transfer.options;
    static const std::string user_agent = fmt::format("Tavirex/{}", version_text());
    // A string_view need not end with a null byte, which libcurl requires. libcurl copies string
    // options, so this local may go when the function returns; the error buffer and the Transfer
    // are kept by address and must outlive the request.
    const std::string address(url);
    const char* protocols = options.https_only ? "https" : "http,https";
    const auto max_body = static_cast<curl_off_t>(options.max_body_bytes);
    bool ok = true;
    // Once an option is refused, `ok` stays false and the later calls are skipped.
    // curl_easy_setopt takes variable arguments without conversion, so each value must already
    // have the exact type expected, hence the 1L literals and the casts.
    const auto set = [&](CURLoption option, auto value) {
        ok = ok && curl_easy_setopt(handle, option, value) == CURLE_OK;
    };
    set(CURLOPT_URL, address.c_str());
    set(CURLOPT_ERRORBUFFER, error_buffer);
    set(CURLOPT_NOSIGNAL, 1L); // no SIGALRM on a thread that may not own the process's signals
    set(CURLOPT_PROTOCOLS_STR, protocols);
    set(CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, 5L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.ca_file.empty()) set(CURLOPT_CAINFO, options.ca_file.c_str());
    set(CURLOPT_ACCEPT_ENCODING, "gzip");
    set(CURLOPT_USERAGENT, user_agent.c_str());
    set(CURLOPT_FAILONERROR, 1L);
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connect_timeout.count()));
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(options.total_timeout.count()));
    set(CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(options.low_speed_bytes));
    set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.low_speed_window.count()));
    set(CURLOPT_MAXFILESIZE_LARGE, max_body);
    set(CURLOPT_WRITEFUNCTION, on_body);
    set(CURLOPT_WRITEDATA, &transfer);
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, on_progress);
    set(CURLOPT_XFERINFODATA, &transfer);
    return ok;
}

} // namespace

HttpReply http_get(std::string_view url, const HttpOptions& options) {
    init_curl_once();
    HttpReply reply;
    EasyHandle handle(curl_easy_init());
    if (!handle) {
        reply.failure = HttpFailure{HttpStage::Request, "client HTTP indisponible"};
        return reply;
    }
    Transfer transfer;
    transfer.options = &options;
    char error_buffer[CURL_ERROR_SIZE] = {};
    if (!configure(handle.get(), url, transfer, error_buffer)) {
        reply.failure = HttpFailure{HttpStage::Request, "requête HTTP impossible à préparer"};
        return reply;
    }
    const CURLcode code = curl_easy_perform(handle.get());
    // Read for failed transfers as well, and while the handle that holds the reply's headers still
    // exists.
    reply.framed = reply_is_framed(handle.get());
    if (code == CURLE_OK) {
        // Handed over only on success, so a failed reply carries no partial body.
        reply.body = std::move(transfer.body);
        return reply;
    }
    // `received` alone is not enough: a first piece over the cap is refused without being counted,
    // and a body can be cut before any piece is delivered.
    const bool body_began = transfer.received > 0 || transfer.over_cap || code == CURLE_PARTIAL_FILE;
    reply.failure = HttpFailure{body_began ? HttpStage::Body : HttpStage::Request,
                                failure_text(code, handle.get(), transfer, error_buffer)};
    return reply;
}

} // namespace tavirex
