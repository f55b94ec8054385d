#pragma once
// The EiBi download thread: fetches the public schedule file, checks it, replaces the `eibi` table with it
// and reports each step as a French status text on a channel, asking the GUI for a repaint after each.

#include "platform/channel.h"
#include "platform/http_fetch.h"
#include "platform/repaint.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tavirex {

// No line of the schedule is this long; a longer one is not a schedule.
inline constexpr std::size_t kEibiLineLimit = 64u * 1024u;

// The public EiBi schedule server and the file of the current season.
inline constexpr std::string_view kEibiServer = "http://www.eibispace.de";
inline constexpr std::string_view kEibiSchedulePath = "/dx/sked-a26.csv";
// Names another server (scheme, host and port, as "http://127.0.0.1:8080") in place of kEibiServer.
inline constexpr const char* kEibiServerVariable = "TAVIREX_EIBI_SERVER";

struct EibiDownloadSettings {
    std::string url;            // the schedule file's whole address
    HttpOptions http;           // waits and body cap
    std::string repaint_window; // the window to repaint after each text; empty: the current one
};

// The schedule's address on kEibiServer (or the server of TAVIREX_EIBI_SERVER, read once), 10 s to connect,
// 30 s under 100 bytes/s or 5 minutes in all ending the request, and a body of at most 64 MiB.
EibiDownloadSettings default_eibi_download_settings();

// The status texts the thread sends.
namespace eibi_status {
inline constexpr std::string_view kStarting = "Téléchargement de la base EiBi (A26)...";
inline constexpr std::string_view kReadFailed = "Erreur lors de la lecture des données réseau.";
inline constexpr std::string_view kImporting = "Importation dans SQLite (Transaction)...";
inline constexpr std::string_view kLocked = "Erreur : memories.db verrouillé.";
inline constexpr std::string_view kTransactionFailed = "Erreur de transaction SQLite.";
inline constexpr std::string_view kCommitFailed = "Erreur lors du commit final.";
std::string network_error(std::string_view description); // "Erreur réseau : {}"
// "Erreur lors de la lecture des données réseau : {}.": the body could not be read whole, and why.
std::string read_failed(std::string_view reason);
std::string progress(unsigned percent);                  // kStarting followed by " {} %"
std::string too_few_rows(std::size_t rows);              // the table is kept
std::string write_failed(std::string_view engine_error); // a DELETE or INSERT failed; the table is kept
std::string success(std::size_t stored);                 // "Succès ! {} stations enregistrées."
} // namespace eibi_status

// Puts `text` on the channel without waiting and, when the GUI still listens, asks it for a repaint.
void send_eibi_status(Sender<std::string>& status, RepaintHandle& repaint, std::string_view window,
                      std::string text);

// The thread's body: runs the whole download and import, then drops the channel's sending end (which tells
// the GUI the download has ended).
void download_eibi_schedule(Sender<std::string> status, std::shared_ptr<RepaintHandle> repaint,
                            EibiDownloadSettings settings = default_eibi_download_settings());

} // namespace tavirex
