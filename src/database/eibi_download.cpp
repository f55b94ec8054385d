/*
 * Fetches the schedule over HTTP and feeds it to the database while the body is still arriving.
 * Body pieces pass through a line splitter, usable lines become entries in a staging table, and
 * the real table is replaced once the transfer has ended and enough rows were kept. An error along
 * the way ends the run early with a status text of its own. The progress reporter, the import
 * stage and the final outcome send their texts through one shared function, which also asks for
 * the repaint.
 */
#include "database/eibi_download.h"

#include "database/eibi_import.h"
#include "database/eibi_schedule.h"
#include "platform/line_splitter.h"
#include "platform/utf8.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <functional>
#include <new>

namespace tavirex {

namespace eibi_status {
std::string network_error(std::string_view description) {
    return fmt::format("Erreur réseau : {}", description);
}
// kReadFailed ends in a one-byte full stop, which is cut off so that the reason fits before a new
// one: "mémoire insuffisante" gives "... données réseau : mémoire insuffisante."
std::string read_failed(std::string_view reason) {
    return fmt::format("{} : {}.", kReadFailed.substr(0, kReadFailed.size() - 1), reason);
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
    // The static is initialised on the first call, so a later change of the environment variable
    // has no effect in this process. A variable set to empty text counts as unset.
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
    // Leaves the switch for the return below it, which also gives the function a value on the path
    // the compiler sees after the switch.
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
        // An announced length of zero is skipped too, since it would be the divisor below.
        if (!progress.expected || *progress.expected == 0) return;
        // Whole percent, rounded down: 512 bytes of 2000 give 51200 / 2000 = 25. The cap keeps a
        // body longer than announced at 100.
        const auto percent =
            static_cast<unsigned>(std::min<std::uint64_t>(100, progress.received * 100 / *progress.expected));
        if (percent == last_) return;
        last_ = percent;
        send_(eibi_status::progress(percent));
    }

  private:
    std::function<void(std::string)> send_;
    // The percentage is capped at 100, so 101 can't equal a real one and even a first 0 % is sent.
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
    // The text is already on the channel when the repaint is requested, so the frame it causes can
    // find it.
    if (window.empty())
        repaint.request_repaint();
    else
        repaint.request_repaint_of(window);
}

namespace {

// The schedule's usable lines, kept one at a time as the body arrives.
class ScheduleIntake {
  public:
    explicit ScheduleIntake(EibiStaging& staging) : staging_(staging), lines_(kEibiLineLimit) {}

    Status feed(std::string_view piece) {
        return lines_.feed(piece, [&](std::string_view line) { return take_line(line); });
    }

    // Once the body has ended: its last line when it has no line break. Without the server's framing a cut
    // transfer looks complete, so a last line with fewer fields than the record before it is refused.
    Status finish(bool framed) {
        // Call once the transfer has succeeded and before the rows are counted: a last line
        // without a line break becomes a row only here.
        const auto last = lines_.unfinished();
        if (!last) return {};
        // If the last record had 8 fields, a final line of 7 is refused although the parser would
        // accept it. With no record taken yet the stored count is 0, so nothing is refused here.
        if (!framed && field_count(*last) < last_record_fields_)
            return make_error("réponse incomplète (dernière ligne coupée en plein enregistrement)");
        return take_line(*last);
    }

  private:
    // Counts separators plus one, so empty fields count: "a;;b" has 3 and an empty line has 1.
    static std::size_t field_count(std::string_view line) {
        return static_cast<std::size_t>(std::count(line.begin(), line.end(), ';')) + 1;
    }

    Status take_line(std::string_view line) {
        // The parser expects well-formed UTF-8, so bad bytes are replaced first. A line it
        // rejects, such as the header, is skipped as a success so that reading goes on, and it
        // leaves the field count alone.
        const auto entry = parse_eibi_line(replace_invalid_utf8(line));
        if (!entry) return {};
        // Takes in the fields after the seventh, which the parser ignores, so a cut in those is
        // noticed as well.
        last_record_fields_ = field_count(line);
        return staging_.add(*entry);
    }

    // Held by reference: the staging object must outlive the intake.
    EibiStaging& staging_;
    LineSplitter lines_;
    std::size_t last_record_fields_ = 0;
};

std::string failure_report(const HttpFailure& failure) {
    if (failure.stage == HttpStage::Request) return eibi_status::network_error(failure.text);
    return eibi_status::read_failed(failure.text);
}

// The download and import, after the first text; returns the last text to show.
std::string fetch_and_import(const EibiDownloadSettings& settings,
                             const std::function<void(std::string)>& send) {
    // The staging table is opened before the request, so a store that can't be opened is reported
    // without downloading anything.
    auto staging = EibiStaging::open();
    if (!staging) return std::string(eibi_status::kLocked);
    ScheduleIntake intake(*staging);
    // A copy, because the settings are const and the callbacks set on it refer to locals of this
    // call.
    HttpOptions http = settings.http;
    http.on_progress = ProgressReporter(send);
    http.on_body_piece = [&](std::string_view piece) { return intake.feed(piece); };
    const HttpReply reply = http_get(settings.url, http);
    if (!reply.ok()) return failure_report(*reply.failure);
    if (Status finished = intake.finish(reply.framed); !finished)
        return eibi_status::read_failed(finished.error());
    send(std::string(eibi_status::kImporting));
    // The count includes the line added by finish(). 99 rows keep the old table, 100 go on to
    // replace it.
    if (staging->rows() < kMinimumEibiScheduleRows) return eibi_status::too_few_rows(staging->rows());
    return import_report(staging->replace_table());
}

} // namespace

void download_eibi_schedule(Sender<std::string> status, std::shared_ptr<RepaintHandle> repaint,
                            EibiDownloadSettings settings) {
    // Captures the parameters by reference, so it must not be used after this function returns.
    const std::function<void(std::string)> send = [&](std::string text) {
        send_eibi_status(status, *repaint, settings.repaint_window, std::move(text));
    };
    send(std::string(eibi_status::kStarting));
    std::string outcome;
    try {
        outcome = fetch_and_import(settings, send);
    } catch (const std::bad_alloc&) {
        outcome = eibi_status::read_failed("mémoire insuffisante");
    }
    send(std::move(outcome));
}

} // namespace tavirex
