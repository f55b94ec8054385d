#include "comm/network/tcp_serial_bridge.h"

#include "comm/civ_stream.h"
#include "comm/port_list.h"
#include "comm/radio_event.h"
#include "comm/serial_link_engine.h"

#include <algorithm>
#include <condition_variable>
#include <fcntl.h>
#include <fmt/format.h>
#include <mutex>

namespace tavirex {
namespace {

bool stop_requested(const StopFlag& flag) {
    return flag && flag->load();
}

std::string line(std::string_view format, std::string_view value) {
    return fmt::format(fmt::runtime(format), value);
}

std::span<const std::uint8_t> head(const std::array<std::uint8_t, kBridgeChunkSize>& chunk, std::size_t n) {
    return std::span<const std::uint8_t>(chunk.data(), n);
}

FileDescriptor open_spare_descriptor() {
    return FileDescriptor(::open("/dev/null", O_RDONLY | O_CLOEXEC));
}

// One bridge at a time in the process: a Connect right after a Disconnect starts a new bridge while the old
// one may not yet have seen its stop flag; the new one waits (bounded) until the old one has let go of the
// listening port and the radio port, instead of failing to bind.
class BridgeTurn {
  public:
    explicit BridgeTurn(Duration limit) {
        std::unique_lock lock(mutex());
        owned_ = released().wait_for(lock, limit, [] { return !busy(); });
        if (owned_) busy() = true;
    }
    BridgeTurn(const BridgeTurn&) = delete;
    BridgeTurn& operator=(const BridgeTurn&) = delete;
    ~BridgeTurn() {
        if (!owned_) return;
        {
            std::lock_guard lock(mutex());
            busy() = false;
        }
        released().notify_all();
    }

  private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::condition_variable& released() {
        static std::condition_variable cv;
        return cv;
    }
    static bool& busy() {
        static bool b = false;
        return b;
    }
    bool owned_ = false;
};

} // namespace

TcpSerialBridge::TcpSerialBridge(TcpSerialBridgeArgs args, TcpSerialBridgeIo io)
    : args_(std::move(args)), io_(std::move(io)), allowed_(parse_peer_allow_list(args_.allowed_peers)),
      safety_(io_.console), last_radio_attempt_(io_.clock.now() - std::chrono::seconds(5)),
      spare_(open_spare_descriptor()), keying_(args_.civ_address), router_(args_.civ_address) {
    safety_.guard_with(args_.start_guard, args_.port_name);
}

bool TcpSerialBridge::start() {
    const std::string address = fmt::format("0.0.0.0:{}", args_.network_server_port);
    auto bound = TcpListener::bind(SocketAddress::ipv4_any(args_.network_server_port));
    if (!bound) {
        io_.console.err(fmt::format(fmt::runtime(kBridgeBindFailedFormat), address, bound.error()));
        send_status(fmt::format(fmt::runtime(kBridgeBindFailedStatusFormat), address, bound.error()));
        return false;
    }
    listener_.emplace(std::move(*bound));
    io_.console.out(line(kBridgeListeningFormat, address));
    for (const auto& entry : allowed_.unreadable)
        io_.console.err(line(kBridgeAllowListEntryFormat, entry));
    if (args_.proxy_port_name) {
        for (const auto& name : split_port_list(*args_.proxy_port_name)) {
            // Each proxy port's key is followed apart: their number is bounded.
            if (proxies_.size() + 1 >= kMaxKeyHolders) {
                io_.console.err(
                    fmt::format(fmt::runtime(kBridgeProxyFailedFormat), name, kTooManyProxiesText));
                continue;
            }
            // A write takes what the port can hold now: a CAT program that stops reading loses its bytes, and
            // never holds up the client's traffic.
            auto port =
                SerialPort::open(name, SerialSettings{args_.baud_rate, kRadioReadTimeout, milliseconds(0)});
            if (!port) {
                io_.console.err(fmt::format(fmt::runtime(kBridgeProxyFailedFormat), name, port.error()));
                continue;
            }
            io_.console.out(line(kBridgeProxyOpenedFormat, name));
            proxies_.push_back({std::move(*port), KeyingWatch(args_.civ_address), false, 0, {}});
        }
    }
    last_radio_attempt_ = io_.clock.now() - std::chrono::seconds(5);
    return true;
}

void TcpSerialBridge::run_pass() {
    take_notices();
    const Instant now = io_.clock.now();
    if (listening(now)) accept_client(now);
    if (!radio_) open_radio_if_due(now);
    if (client_) relay_client(now);
    if (radio_) relay_radio();
    relay_proxies();
    watch_keying(io_.clock.now());
    take_notices();
    safety_.pass(io_.clock.now());
    if (io_.wait) wait_for_work();
}

// The program is ending (a signal): the radio is unkeyed now, before the window thread's close; once it
// ends, no key goes on from anyone. Back from a stop while keyed: the guard released the radio meanwhile, so
// whoever keyed (the client, each CAT program) is told, nobody holds the key, and the release is written
// again for everyone to hear.
void TcpSerialBridge::take_notices() {
    const NoticeOutcome outcome = safety_.take_notices(io_.notices());
    if (!outcome.release) return;
    if (!outcome.resumed) return unkey(kBridgeUnkeyEndingLine);
    if (safety_.keyed_by(kLinkKeyHolder)) io_.console.err(kBridgeResumedClientLine);
    for (std::size_t i = 0; i < proxies_.size(); ++i)
        if (safety_.keyed_by(kLinkKeyHolder + 1 + i))
            io_.console.err(line(kBridgeResumedProxyFormat, proxies_[i].port.name()));
    unkey({});
}

void TcpSerialBridge::wait_for_work() {
    const Instant now = io_.clock.now();
    Instant wake = now + kBridgeLongestWait;
    if (!radio_) wake = std::min(wake, last_radio_attempt_ + kBridgeRadioRetry);
    if (client_ && safety_.keyed_by(kLinkKeyHolder)) wake = std::min(wake, keying_.silence_deadline());
    if (const auto beat = safety_.next_wake(now)) wake = std::min(wake, *beat);
    if (now < accept_retry_at_) wake = std::min(wake, accept_retry_at_);
    if (client_ && !client_silent(now)) wake = std::min(wake, client_heard_ + kBridgeClientSilence);
    std::vector<WaitedDescriptor> waited;
    waited.reserve(proxies_.size() + 4);
    // While a client is served and talks, the next one waits in the listen queue without waking the bridge.
    if (listening(now)) waited.push_back({listener_->fd()});
    if (!safety_.ending() && ending_descriptor() >= 0) waited.push_back({ending_descriptor()});
    if (args_.stop_wake) waited.push_back({args_.stop_wake->descriptor()});
    if (client_) waited.push_back({client_->wait_descriptor(), client_->pending_bytes() > 0});
    if (radio_) waited.push_back({radio_->wait_descriptor()});
    for (const auto& proxy : proxies_)
        if (!proxy.failing) waited.push_back({proxy.port.wait_descriptor()});
    io_.wait(waited, wake - now);
}

void TcpSerialBridge::stop() {
    if (safety_.keyed()) unkey(kBridgeUnkeyStopLine);
    io_.console.out(kBridgeStoppedLine);
    client_.reset();
    close_radio();
    proxies_.clear();
    listener_.reset();
}

void TcpSerialBridge::accept_client(Instant now) {
    auto accepted = listener_->accept();
    if (!accepted) return accept_failed(now, accepted.error());
    accept_failing_ = false;
    if (!accepted->has_value()) return;
    AcceptedStream& incoming = **accepted;
    if (!allowed_.allows(incoming.peer)) {
        // Closed at once: whoever reaches the port does not get the transmitter.
        io_.console.err(line(kBridgeClientRefusedFormat, incoming.peer.text()));
        return;
    }
    if (client_) {
        // The served client has said nothing for 10 s (its network gone without a close, or a program that
        // connected and said nothing): the operator's new client takes its place, unkeyed first if keyed.
        io_.console.err(kBridgeSilentClientReplacedLine);
        drop_client();
    }
    (void)incoming.stream.set_no_delay();
    (void)incoming.stream.set_keep_alive(kBridgeKeepAliveIdle, kBridgeKeepAliveInterval,
                                         kBridgeKeepAliveCount);
    io_.console.out(line(kBridgeClientConnectedFormat, incoming.peer.text()));
    client_.emplace(std::move(incoming.stream));
    client_heard_ = now;
    keying_.reset();
    client_sent_.clear();
}

// The waiting connection stays in the queue and keeps the listener readable: with the spare descriptor let
// go it can be accepted and closed. The line is written once per run of failures, and the listener is left
// alone for a second, so nothing spins.
void TcpSerialBridge::accept_failed(Instant now, std::string_view error) {
    if (!accept_failing_) io_.console.err(line(kBridgeAcceptErrorFormat, error));
    accept_failing_ = true;
    accept_retry_at_ = now + kBridgeAcceptBackoff;
    spare_ = FileDescriptor{};
    { auto closed_at_once = listener_->accept(); }
    spare_ = open_spare_descriptor();
}

std::optional<TcpStream::KeepAlive> TcpSerialBridge::client_keep_alive() const {
    if (!client_) return std::nullopt;
    return client_->socket().keep_alive();
}

std::size_t TcpSerialBridge::proxy_writes_dropped() const {
    std::size_t dropped = 0;
    for (const auto& proxy : proxies_)
        dropped += proxy.dropped;
    return dropped;
}

void TcpSerialBridge::open_radio_if_due(Instant now) {
    if (now - last_radio_attempt_ < kBridgeRadioRetry) return;
    last_radio_attempt_ = now;
    auto opened = io_.open_radio();
    if (!opened) return;
    radio_ = std::move(*opened);
    safety_.port_opened(radio_->wait_descriptor(), now);
    io_.console.out(line(kBridgeRadioOpenedFormat, args_.port_name));
    if (unkey_pending_) {
        unkey_pending_ = false;
        (void)write_radio(unkey_frame(args_.civ_address), kBridgeRadioWriteErrorFormat);
    }
}

void TcpSerialBridge::relay_client(Instant now) {
    if (Status flushed = client_->flush_pending(); !flushed) {
        io_.console.err(line(kBridgeClientWriteErrorFormat, flushed.error()));
        drop_client();
        return;
    }
    const SocketRead got = client_->socket().receive(from_client_);
    switch (got.outcome) {
    case SocketReadOutcome::Nothing:
        return;
    case SocketReadOutcome::Closed:
        io_.console.out(kBridgeClientEofLine);
        drop_client();
        return;
    case SocketReadOutcome::Error:
        io_.console.err(line(kBridgeClientReadErrorFormat, got.error));
        drop_client();
        return;
    case SocketReadOutcome::Data:
        break;
    }
    client_heard_ = now;
    const auto bytes = screen(keying_, head(from_client_, got.count), now);
    if (radio_) (void)write_radio(bytes, kBridgeRadioWriteErrorFormat);
    note_key(kLinkKeyHolder);
    note_requests(client_sent_, bytes, kClientSource, now);
}

std::span<const std::uint8_t> TcpSerialBridge::screen(KeyingWatch& watch, std::span<const std::uint8_t> bytes,
                                                      Instant now) {
    screened_ = watch.take(bytes, now);
    key_set_ = screened_.key;
    if (!screened_.key_on) return bytes;
    take_notices(); // an ending announced since the pass began counts already
    if (safety_.may_key(now) != KeyVerdict::Allowed) {
        if (key_set_ == true) key_set_.reset();
        return screened_.without_keys_on;
    }
    safety_.arm(unkey_frame(args_.civ_address), now);
    return bytes;
}

void TcpSerialBridge::note_key(KeyHolder holder) {
    if (key_set_) safety_.key_written(holder, *key_set_);
    key_set_.reset();
}

void TcpSerialBridge::relay_radio() {
    const PortRead read = radio_->read(from_radio_);
    if (read.outcome == ReadOutcome::Timeout) return;
    if (read.outcome == ReadOutcome::Error) {
        io_.console.err(read.end_of_stream ? std::string(kBridgeRadioEofLine)
                                           : line(kBridgeRadioReadErrorFormat, read.error));
        close_radio();
        return;
    }
    const auto bytes = head(from_radio_, read.count);
    if (client_) {
        if (Status sent = client_->write_all(bytes); !sent) {
            io_.console.err(line(kBridgeClientWriteErrorFormat, sent.error()));
            drop_client();
        }
    }
    route_to_proxies(bytes);
}

void TcpSerialBridge::relay_proxies() {
    for (std::size_t i = 0; i < proxies_.size(); ++i) {
        ProxyPort& proxy = proxies_[i];
        const KeyHolder holder = kLinkKeyHolder + 1 + i;
        const PortRead read = proxy.port.read(from_proxy_);
        const bool was_failing = proxy.failing;
        proxy.failing = read.outcome == ReadOutcome::Error;
        if (proxy.failing) {
            // Its CAT program closed the port or went, or the port failed: whatever it keyed is released.
            if (!was_failing) {
                proxy.watch.reset();
                proxy.sent.clear();
            }
            if (!was_failing && safety_.keyed_by(holder))
                unkey(line(kBridgeUnkeyProxyGoneFormat, proxy.port.name()));
            continue;
        }
        if (read.outcome != ReadOutcome::Data || read.count == 0) continue;
        const Instant now = io_.clock.now();
        const auto bytes = screen(proxy.watch, head(from_proxy_, read.count), now);
        if (radio_) (void)write_radio(bytes, kBridgeProxyToRadioErrorFormat);
        note_key(holder);
        note_requests(proxy.sent, bytes, kClientSource + 1 + i, now);
        // A client that cannot take a CAT program's bytes stays connected: its own traffic decides.
        if (client_) (void)client_->write_all(bytes);
    }
}

void TcpSerialBridge::watch_keying(Instant now) {
    if (client_ && safety_.keyed_by(kLinkKeyHolder) && keying_.silent(now)) unkey(kBridgeUnkeySilentLine);
}

void TcpSerialBridge::drop_client() {
    client_.reset();
    if (safety_.keyed_by(kLinkKeyHolder)) unkey(kBridgeUnkeyLostLine);
    keying_.reset();
}

// The radio has one key: whoever's key is released, the radio goes back to receive for all. The guard is let
// go only once the release is written (or the port is gone).
void TcpSerialBridge::unkey(std::string_view why) {
    if (!why.empty()) io_.console.err(why);
    if (!radio_ || !write_radio(unkey_frame(args_.civ_address), kBridgeRadioWriteErrorFormat))
        unkey_pending_ = true;
    safety_.released();
}

void TcpSerialBridge::close_radio() {
    safety_.port_closing();
    radio_.reset();
}

bool TcpSerialBridge::write_radio(std::span<const std::uint8_t> bytes, std::string_view error_format) {
    if (Status written = radio_->write_all(bytes); !written) {
        io_.console.err(line(error_format, written.error()));
        close_radio();
        return false;
    }
    return true;
}

void TcpSerialBridge::note_requests(std::vector<std::uint8_t>& pending, std::span<const std::uint8_t> bytes,
                                    RequestSource source, Instant now) {
    pending.insert(pending.end(), bytes.begin(), bytes.end());
    CivFrameCutter cutter(pending);
    while (const auto frame = cutter.next())
        router_.requested(*frame, source, now);
    cutter.finish();
}

void TcpSerialBridge::route_to_proxies(std::span<const std::uint8_t> bytes) {
    radio_sent_.insert(radio_sent_.end(), bytes.begin(), bytes.end());
    const Instant now = io_.clock.now();
    CivFrameCutter cutter(radio_sent_);
    while (const auto cut = cutter.next()) {
        const auto frame = *cut; // from its preamble: noise ahead of it is nobody's answer
        const ReplyRoute route = router_.route(frame, now);
        for (std::size_t i = 0; i < proxies_.size(); ++i) {
            if (!route.everyone && route.source != kClientSource + 1 + i) continue;
            if (!proxies_[i].port.write_all(frame)) ++proxies_[i].dropped;
        }
    }
    cutter.finish();
}

void TcpSerialBridge::send_status(std::string text) {
    if (!args_.status_tx) return;
    if (args_.status_tx->send(status_event(std::move(text), LinkStatusKind::SharingFailed)) && args_.repaint)
        args_.repaint->request_repaint();
}

void run_tcp_serial_bridge(TcpSerialBridgeArgs args) {
    run_tcp_serial_bridge(std::move(args), StdConsole::instance());
}

void run_tcp_serial_bridge(TcpSerialBridgeArgs args, Console& console) {
    const StopFlag stop = args.stop_flag;
    const BridgeTurn turn(kBridgeTurnWait);
    RadioPortOpener opener = serial_port_text_opener(args.port_name, args.baud_rate);
    TcpSerialBridge bridge(std::move(args),
                           TcpSerialBridgeIo{SystemClock::instance(), console, std::move(opener)});
    if (!bridge.start()) return;
    while (!stop_requested(stop))
        bridge.run_pass();
    bridge.stop();
}

} // namespace tavirex
