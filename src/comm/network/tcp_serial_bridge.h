#pragma once
// The byte hub of the Server mode: one TCP client at a time, the radio's serial port (reopened when it goes
// away) and the proxy ports. The client's and the CAT programs' bytes reach the radio as they are, the
// radio's reach the client as they are; a CAT program gets, of what the radio sends, the answers to its own
// requests and the radio's transceive reports only, never the answers to the client's polls or to another
// port's requests. Beyond that and following the transmit key of the client and of each CAT program, nothing
// is parsed. Only peers of the allow-list are served; a client that
// leaves the transmitter keyed (gone, or silent for 3 s) gets it unkeyed, and one silent for 10 s gives its
// place to a new client. A CAT program that keyed through a proxy port gets the radio unkeyed when its port
// fails (the program closed it, or went), as at the stop and the program's end. A proxy port whose CAT
// program does not read loses what it cannot take at once: nothing here ever waits for it.

#include "comm/keying_safety.h"
#include "comm/network/keying_watch.h"
#include "comm/network/peer_allow_list.h"
#include "comm/network/reply_router.h"
#include "comm/network/socket_stream.h"
#include "comm/serial_link.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/descriptor_wait.h"
#include "platform/ending_notice.h"
#include "platform/file_descriptor.h"
#include "platform/serial_port.h"
#include "platform/tcp_socket.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace tavirex {

inline constexpr milliseconds kBridgeRadioRetry{2000};
// The longest sleep of a pass with nothing to do: the stop flag is seen this late.
inline constexpr milliseconds kBridgeLongestWait{250};
inline constexpr std::size_t kBridgeChunkSize = 4096;
// A served client silent this long gives its place to a new client from the allowed peers.
inline constexpr milliseconds kBridgeClientSilence{10000};
// After an accept error (no descriptor left, ...) the listener is left alone this long.
inline constexpr milliseconds kBridgeAcceptBackoff{1000};
// A new bridge waits at most this long for the one before it (same process) to let go of its ports.
inline constexpr milliseconds kBridgeTurnWait{2000};
// Keep-alive on the served connection: a client whose network vanished is dropped within about 11 s.
inline constexpr std::chrono::seconds kBridgeKeepAliveIdle{5};
inline constexpr std::chrono::seconds kBridgeKeepAliveInterval{2};
inline constexpr int kBridgeKeepAliveCount = 3;

inline constexpr std::string_view kBridgeBindFailedFormat =
    "⚠️ [Pont TCP-Série] Impossible de démarrer sur {}: {}\n";
inline constexpr std::string_view kBridgeListeningFormat =
    "🟢 [Pont TCP-Série] Serveur brut démarré et à l'écoute sur {}\n";
inline constexpr std::string_view kBridgeProxyOpenedFormat =
    "🟢 [Pont TCP-Série] Port proxy virtuel local {} ouvert sur le serveur.\n";
inline constexpr std::string_view kBridgeProxyFailedFormat =
    "⚠️ [Pont TCP-Série] Impossible d'ouvrir le port proxy {} sur le serveur : {}\n";
inline constexpr std::string_view kTooManyProxiesText = "plus de 63 ports proxy";
inline constexpr std::string_view kBridgeClientConnectedFormat =
    "👤 [Pont TCP-Série] Client réseau connecté : {}\n";
inline constexpr std::string_view kBridgeClientRefusedFormat =
    "⚠️ [Pont TCP-Série] Client réseau refusé (adresse hors de network_allowed_peers) : {}\n";
inline constexpr std::string_view kBridgeAllowListEntryFormat =
    "⚠️ [Pont TCP-Série] Entrée illisible ignorée dans network_allowed_peers : {}\n";
inline constexpr std::string_view kBridgeAcceptErrorFormat =
    "⚠️ [Pont TCP-Série] Erreur d'écoute réseau : {}\n";
inline constexpr std::string_view kBridgeRadioOpenedFormat =
    "🟢 [Pont TCP-Série] Port série physique {} ouvert.\n";
inline constexpr std::string_view kBridgeClientEofLine =
    "👤 [Pont TCP-Série] Client réseau déconnecté (EOF).\n";
inline constexpr std::string_view kBridgeClientReadErrorFormat =
    "⚠️ [Pont TCP-Série] Erreur de lecture client TCP : {}\n";
inline constexpr std::string_view kBridgeRadioWriteErrorFormat =
    "⚠️ [Pont TCP-Série] Échec d'écriture série (radio), libération : {}\n";
inline constexpr std::string_view kBridgeRadioEofLine =
    "⚠️ [Pont TCP-Série] Port série physique déconnecté (EOF).\n";
inline constexpr std::string_view kBridgeRadioReadErrorFormat =
    "⚠️ [Pont TCP-Série] Erreur de lecture port série physique : {}\n";
inline constexpr std::string_view kBridgeClientWriteErrorFormat =
    "⚠️ [Pont TCP-Série] Erreur d'écriture client TCP : {}\n";
inline constexpr std::string_view kBridgeProxyToRadioErrorFormat =
    "⚠️ [Pont TCP-Série] Échec d'écriture radio depuis proxy : {}\n";
inline constexpr std::string_view kBridgeUnkeyEndingLine =
    "⚠️ [Pont TCP-Série] Fin du programme pendant l'émission : retour en réception (1C 00 00).\n";
inline constexpr std::string_view kBridgeUnkeyLostLine =
    "⚠️ [Pont TCP-Série] Client perdu pendant l'émission : retour en réception (1C 00 00).\n";
// {} is the proxy port's name.
inline constexpr std::string_view kBridgeUnkeyProxyGoneFormat =
    "⚠️ [Pont TCP-Série] Programme CAT parti pendant l'émission (port proxy {}) : retour en réception "
    "(1C "
    "00 "
    "00).\n";
inline constexpr std::string_view kBridgeResumedClientLine =
    "⚠️ [Pont TCP-Série] Programme suspendu pendant l'émission du client réseau : "
    "la garde PTT a remis la radio en réception (1C 00 00).\n";
// {} is the proxy port's name.
inline constexpr std::string_view kBridgeResumedProxyFormat =
    "⚠️ [Pont TCP-Série] Programme suspendu pendant l'émission du programme CAT (port proxy {}) : "
    "la garde PTT a remis la radio en réception (1C 00 00).\n";
inline constexpr std::string_view kBridgeUnkeyStopLine =
    "⚠️ [Pont TCP-Série] Arrêt du serveur pendant l'émission : retour en réception (1C 00 00).\n";
inline constexpr std::string_view kBridgeUnkeySilentLine =
    "⚠️ [Pont TCP-Série] Client muet depuis 3 s pendant l'émission : retour en réception (1C 00 "
    "00).\n";
inline constexpr std::string_view kBridgeSilentClientReplacedLine =
    "⚠️ [Pont TCP-Série] Client réseau muet depuis 10 s : connexion fermée, place au nouveau "
    "client.\n";
inline constexpr std::string_view kBridgeStoppedLine =
    "🔴 [Pont TCP-Série] Serveur et ponts proxies arrêtés.\n";
// The GUI's status when the sharing cannot start: the address, then the system's text.
inline constexpr std::string_view kBridgeBindFailedStatusFormat = "Serveur réseau impossible sur {} : {}";

using RadioPortOpener = std::function<Result<std::unique_ptr<SerialIo>>()>;
// Sleeps until one of the descriptors has something, or for the given time.
using DescriptorWaiter = std::function<void(std::span<const WaitedDescriptor>, Duration)>;

struct TcpSerialBridgeIo {
    const Clock& clock;
    Console& console;
    RadioPortOpener open_radio; // the radio's port at the configured speed; reads take what is there
    DescriptorWaiter wait = wait_for_descriptors;
    // The process's ending and stops, read at each pass.
    std::function<ProcessNotices()> notices = current_process_notices;
};

class TcpSerialBridge {
  public:
    TcpSerialBridge(TcpSerialBridgeArgs args, TcpSerialBridgeIo io);

    // Binds the listener and opens the proxy ports; false (with the console line and a Status to the GUI)
    // when it cannot listen.
    bool start();
    // Relays what is there, then sleeps until a socket or port has something, the radio is due another
    // open attempt, a keyed client's silence runs out, or the stop flag is due a look.
    void run_pass();
    // Unkeys the radio when a client or a CAT program keyed it, writes the stop line and closes everything.
    void stop();
    bool keyed() const { return safety_.keyed(); }
    bool guard_armed() const { return safety_.guard_armed(); }

    SocketAddress listening_address() const {
        return listener_ ? listener_->local_address() : SocketAddress{};
    }
    bool has_client() const { return client_.has_value(); }
    bool radio_open() const { return radio_ != nullptr; }
    // The served connection's keep-alive settings; none without a client or with keep-alive off.
    std::optional<TcpStream::KeepAlive> client_keep_alive() const;
    // Writes to proxy ports dropped because their CAT program did not read, since the start.
    std::size_t proxy_writes_dropped() const;

  private:
    void accept_client(Instant now);
    void accept_failed(Instant now, std::string_view error);
    bool client_silent(Instant now) const { return client_ && now - client_heard_ >= kBridgeClientSilence; }
    bool listening(Instant now) const { return now >= accept_retry_at_ && (!client_ || client_silent(now)); }
    void open_radio_if_due(Instant now);
    void relay_client(Instant now);
    void relay_radio();
    void relay_proxies();
    void watch_keying(Instant now);
    void take_notices();
    // Bytes a source sends towards the radio, read by its `watch`: the guard is armed before a key goes on,
    // and a key refused (the program ends, no guard runs) is taken out. Returns what is relayed.
    std::span<const std::uint8_t> screen(KeyingWatch& watch, std::span<const std::uint8_t> bytes,
                                         Instant now);
    // After the relay: the key `holder` set is noted, and the guard disarmed once nobody keys.
    void note_key(KeyHolder holder);
    void close_radio();
    void drop_client();
    // Writes the release for everyone; `line` (none when already said) tells why.
    void unkey(std::string_view line);
    bool write_radio(std::span<const std::uint8_t> bytes, std::string_view error_format);
    // The requests completed by `bytes`, which `source` wrote to the radio, are noted for their answers.
    void note_requests(std::vector<std::uint8_t>& pending, std::span<const std::uint8_t> bytes,
                       RequestSource source, Instant now);
    // Each whole frame of the radio's bytes goes to the proxy port that asked for it, or to all of them.
    void route_to_proxies(std::span<const std::uint8_t> bytes);
    void send_status(std::string text);
    void wait_for_work();

    TcpSerialBridgeArgs args_;
    TcpSerialBridgeIo io_;
    PeerAllowList allowed_;
    std::optional<TcpListener> listener_;
    std::optional<SocketStream> client_;
    std::unique_ptr<SerialIo> radio_;
    KeyingSafety safety_; // after the radio's port: its guard lets go before the port closes
    struct ProxyPort {
        SerialPort port;
        KeyingWatch watch;
        // Its last read failed (a pair whose other end is closed reads as hung up at once): it is read on
        // every pass but left out of the wait, which it would end at once.
        bool failing = false;
        std::size_t dropped = 0;        // writes it could not take at once
        std::vector<std::uint8_t> sent; // its bytes towards the radio not yet a whole frame
    };
    std::vector<ProxyPort> proxies_;
    Instant last_radio_attempt_;
    Instant client_heard_{};    // the served client's last bytes, or its arrival
    Instant accept_retry_at_{}; // after an accept error, the listener is not looked at before this
    bool accept_failing_ = false;
    // Kept for the moment no descriptor is left: closing it lets the connection that could not be accepted
    // be accepted and closed, instead of waiting in the queue and keeping the listener readable.
    FileDescriptor spare_;
    KeyingWatch keying_;          // the client's 1C 00 sets; the proxy ports' are with each port
    WatchedBytes screened_;       // the last bytes screened
    std::optional<bool> key_set_; // the key they set, allowed
    bool unkey_pending_ = false;  // the radio was absent when the unkey was due: written once it is back
    ReplyRouter router_;
    std::vector<std::uint8_t> client_sent_; // the client's bytes not yet a whole frame
    std::vector<std::uint8_t> radio_sent_;  // the radio's bytes not yet a whole frame
    std::array<std::uint8_t, kBridgeChunkSize> from_client_{};
    std::array<std::uint8_t, kBridgeChunkSize> from_radio_{};
    std::array<std::uint8_t, kBridgeChunkSize> from_proxy_{};
};

// The bridge thread's body: runs until the stop flag, or returns at once when it cannot listen.
void run_tcp_serial_bridge(TcpSerialBridgeArgs args);
void run_tcp_serial_bridge(TcpSerialBridgeArgs args, Console& console);

} // namespace tavirex
