#pragma once
// The link thread of the Client mode: connects to a server's TCP-serial bridge, then runs the serial link's
// own engine over that connection (pacing, polls, watchdog, parser, events) with one virtual transceiver per
// proxy port. It never reconnects once a connection is lost; the GUI may start a new one.

#include "comm/radio_link_config.h"
#include "comm/serial_link_engine.h"
#include "platform/clock.h"
#include "platform/console.h"

#include <chrono>
#include <string_view>

namespace tavirex {

inline constexpr milliseconds kServerConnectTimeout{2000};
inline constexpr milliseconds kServerRetryPause{1500};
// Keep-alive on the connection, as the server has it: a path that died without a word (no reset, no end of
// stream) ends the connection once what was sent stays unanswered for idle + interval x count, 10 s: the
// operator hears of the lost server within about 10.5 s, not after the system's 15 minutes of retries.
inline constexpr std::chrono::seconds kClientKeepAliveIdle{4};
inline constexpr std::chrono::seconds kClientKeepAliveInterval{2};
inline constexpr int kClientKeepAliveCount = 3;

inline constexpr std::string_view kConnectingLineFormat = "⏳ Connexion en cours vers le serveur {}...\n";
inline constexpr std::string_view kConnectedLineFormat = "🟢 Liaison TCP brute établie vers : {}\n";
// No guard on this side: the server releases a client silent for 3 s, and this link releases on its return.
inline constexpr std::string_view kClientResumedLine =
    "⚠️ [Client] Programme suspendu pendant l'émission : PTT relâché, retour en réception.\n";
inline constexpr std::string_view kClientWatchdogLine =
    "⚠️ [Client] Pas de réponse de la radio distante. Veille série active.\n";
inline constexpr std::string_view kClientActiveLine =
    "🟢 [Client] Radio distante détectée ACTIVE. Sortie de veille.\n";
inline constexpr std::string_view kClientClosedLine =
    "⚠️ [Client] Connexion interrompue par le serveur.\n";
inline constexpr std::string_view kClientReadErrorFormat = "⚠️ [Client] Erreur de lecture TCP : {}\n";
inline constexpr std::string_view kClientWriteErrorFormat = "⚠️ [Client] Erreur d'écriture TCP : {}\n";
inline constexpr std::string_view kClientStoppedLine = "🔴 Client TCP arrêté.\n";
// {} is the address text, then why it does not read.
inline constexpr std::string_view kClientBadAddressLineFormat =
    "⚠️ [Client] Adresse du serveur {} illisible : {}\n";
// {} is the address text, then the system's text for the first failure.
inline constexpr std::string_view kClientUnreachableLineFormat =
    "⚠️ [Client] Serveur {} injoignable ({}), nouvel essai toutes les 1,5 s.\n";

inline constexpr std::string_view kServerLostStatus = "Liaison serveur perdue.";
// {} is the address text.
inline constexpr std::string_view kServerUnreachableStatusFormat = "Serveur {} injoignable, nouvel essai…";
inline constexpr std::string_view kBadServerAddressStatusFormat = "Adresse du serveur illisible : {}";

// The serial link's engine as the client runs it over the connection (the differences are in LinkRules).
LinkRules network_client_link_rules();

struct NetworkClientHooks {
    Console* console = nullptr; // the standard streams when none
};

// The body `connect` hands to the thread spawner in mode Client.
void network_client_entry(LinkConfig config);

// The whole life of one connection on the calling thread; returns when the thread is to end.
void run_network_client(ClientLinkConfig config);
void run_network_client(ClientLinkConfig config, const NetworkClientHooks& hooks);

} // namespace tavirex
