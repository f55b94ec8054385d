#include "database/eibi_download.h"

#include "database/eibi_import.h"
#include "database/eibi_schedule.h"
#include "platform/utf8.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <functional>

namespace tavirex {

namespace eibi_status {
std::string network_error(std::string_view description) {
    return fmt::format("Erreur réseau : {}", description);
}
std::string progress(unsigned percent) {
    return fmt::format("{} {} %", kStarting, percent);
}
std::string too_few_rows(std::size_t rows) {
    return fmt::format("Erreur : seulement {} lignes valides reçues, base EiBi conservée.", rows);
}
std::string write_failed(std::string_view engine_error) {
    return fmt::format("Erreur SQLite pendant l'importation ({}), base EiBi conservée.", engine_error);
}
std::string success(std::size_t stored) {
    return fmt::format("Succès ! {} stations enregistrées.", stored);
}
} // namespace eibi_status

namespace {

std::string server_address() {
    static const std::string server = [] {
        const char* chosen = std::getenv(kEibiServerVariable);
        return std::string(chosen != nullptr && chosen[0] != '\0' ? chosen : kEibiServer);
    }();
    return server;
}

// The status line after an import attempt.
std::string import_report(const EibiImportOutcome& outcome) {
    if (outcome.ok()) return eibi_status::success(outcome.stored);
    switch (outcome.error->step) {
    case EibiImportStep::Open:
        return std::string(eibi_status::kLocked);
    case EibiImportStep::Begin:
        return std::string(eibi_status::kTransactionFailed);
    case EibiImportStep::Write:
        return eibi_status::write_failed(outcome.error->text);
    case EibiImportStep::Commit:
        break;
    }
    return std::string(eibi_status::kCommitFailed);
}

// Sends the percentage each time it moves, when the server announced the length.
class ProgressReporter {
  public:
    explicit ProgressReporter(std::function<void(std::string)> send) : send_(std::move(send)) {}
    void operator()(const HttpProgress& progress) {
        if (!progress.expected || *progress.expected == 0) return;
        const auto percent =
            static_cast<unsigned>(std::min<std::uint64_t>(100, progress.received * 100 / *progress.expected));
        if (percent == last_) return;
        last_ = percent;
        send_(eibi_status::progress(percent));
    }

  private:
    std::function<void(std::string)> send_;
    unsigned last_ = 101; // nothing sent yet
};

} // namespace

EibiDownloadSettings default_eibi_download_settings() {
    EibiDownloadSettings settings;
    settings.url = server_address() + std::string(kEibiSchedulePath);
    return settings;
}

void send_eibi_status(Sender<std::string>& status, RepaintHandle& repaint, std::string_view window,
                      std::string text) {
    if (status.try_send(std::move(text))) return; // the GUI no longer listens: nothing to repaint
    if (window.empty())
        repaint.request_repaint();
    else
        repaint.request_repaint_of(window);
}

void download_eibi_schedule(Sender<std::string> status, std::shared_ptr<RepaintHandle> repaint,
                            EibiDownloadSettings settings) {
    const auto send = [&](std::string text) {
        send_eibi_status(status, *repaint, settings.repaint_window, std::move(text));
    };
    send(std::string(eibi_status::kStarting));
    settings.http.on_progress = ProgressReporter(send);
    HttpReply reply = http_get(settings.url, settings.http);
    if (!reply.ok()) {
        if (reply.failure->stage == HttpStage::Request) {
            send(eibi_status::network_error(reply.failure->text));
        } else {
            fmt::print(stderr, "⚠️ [EiBi] Téléchargement interrompu : {}\n", reply.failure->text);
            send(std::string(eibi_status::kReadFailed));
        }
        return;
    }
    const std::string text = replace_invalid_utf8(reply.body);
    reply.body = std::string(); // the raw bytes are no longer needed
    send(std::string(eibi_status::kImporting));
    const auto entries = parse_eibi_schedule(text);
    if (entries.size() < kMinimumEibiScheduleRows) {
        send(eibi_status::too_few_rows(entries.size()));
        return;
    }
    send(import_report(replace_eibi_table(entries)));
}

} // namespace tavirex
